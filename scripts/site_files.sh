#!/usr/bin/env bash
# Writes the site's file list and its version, a digest of their contents, into
# SITE/site-files.js, which the service worker imports: a build whose files differ in any
# byte is a new version that browsers fetch and take over at a reload.
#   bash scripts/site_files.sh SITE
set -euo pipefail
site="$1"
cd "$site"
mapfile -t files < <(find . -maxdepth 1 -type f ! -name site-files.js ! -name service-worker.js -printf '%P\n' | LC_ALL=C sort)
# The service worker's own text counts too: a new one is a new version.
version="$(cat "${files[@]}" service-worker.js | sha256sum | cut -c1-16)"
{
    echo "// Made by scripts/site_files.sh: the files the service worker keeps, and their version."
    echo "self.SITE_VERSION = \"$version\";"
    printf 'self.SITE_FILES = [\n'
    for file in "${files[@]}"; do printf '    "%s",\n' "$file"; done
    printf '];\n'
} > site-files.js
