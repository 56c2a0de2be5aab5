#!/usr/bin/env bash
# The web page in headless Chromium (Selenium), against the desktop's quavelin-map.
# Builds the site first (scripts/web.sh build); screenshots go to build-web/screenshots.
#   tests/web/run_page_tests.sh [BUILD_DIR] [PYTEST_ARGS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="${1:-$root/build}/quavelin-map"
shift || true
site="$root/build-web/site"

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! bash "$root/scripts/web.sh" build >/dev/null 2>"$log"; then
    cat "$log" >&2
    exit 1
fi

# The tests' own tools from npm (axe-core), as their lock file pins and checks them, kept
# beside the build and never in the site.
tools="$root/build-web/test-tools"
if ! cmp -s "$root/tests/web/tools/package-lock.json" "$tools/package-lock.json" ||
    [ ! -f "$tools/node_modules/axe-core/axe.min.js" ]; then
    rm -rf "$tools"
    mkdir -p "$tools"
    cp "$root/tests/web/tools/package.json" "$root/tests/web/tools/package-lock.json" "$tools/"
    if ! npm ci --prefix "$tools" --no-audit --no-fund >/dev/null 2>"$log"; then
        cat "$log" >&2
        rm -f "$tools/package-lock.json"
        exit 1
    fi
fi

# Debian's selenium is in Debian's interpreter.
QUAVELIN_SITE="$site" QUAVELIN_MAP="$native" QUAVELIN_SCREENSHOTS="$root/build-web/screenshots" \
    QUAVELIN_AXE="$tools/node_modules/axe-core/axe.min.js" \
    /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/web" "$@"
