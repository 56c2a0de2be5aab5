#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs to list the
# program: both programs, a valid desktop entry, valid AppStream metadata and the icon in
# the hicolor theme.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build_dir=$1
app_id=org.quavelin.Quavelin
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for program in quavelin quavelin-map; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
"$prefix/bin/quavelin-map" --version >/dev/null || fail "the installed quavelin-map does not run"

for page in quavelin quavelin-map; do
    gzip -t "$prefix/share/man/man1/$page.1.gz" 2>/dev/null || fail "no manual page $page.1.gz"
done

desktop=$prefix/share/applications/$app_id.desktop
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop entry is not valid"
grep -qx "Exec=quavelin" "$desktop" || fail "desktop entry does not start quavelin"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry names another icon"

metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream metadata"
appstreamcli validate --no-net "$metainfo" || fail "AppStream metadata is not valid"

for size in 16 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    read -r width height < <(python3 - "$icon" <<'PY'
import struct, sys
with open(sys.argv[1], 'rb') as f:
    header = f.read(24)
assert header[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
print(*struct.unpack('>II', header[16:24]))
PY
    )
    [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
        fail "the ${size}x${size} icon is ${width}x${height}"
done
echo "install check passed: $prefix"
