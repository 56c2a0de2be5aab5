#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it without installing it into
# the system: its control fields, its files, the unpacked programs and Python module, and
# lintian.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
build_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build_dir" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
version=$("$build_dir/quavelin-map" --version | awk '{print $2}')
deb=$work/out/quavelin_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quavelin ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong Architecture"
field Depends | sed 's/, /\n/g' >"$work/depends"
read -r major minor < <(/usr/bin/python3 -c 'import sys; print(*sys.version_info[:2])')
for entry in "python3 (>= $major.$minor)" "python3 (<< $major.$((minor + 1)))" python3-numpy \
    fonts-wine; do
    grep -qxF "$entry" "$work/depends" || fail "Depends lacks '$entry': $(field Depends)"
done
# From dpkg-shlibdeps, with versions.
for package in libc6 libstdc++6 libpng16-16 libqt6widgets6; do
    awk '{print $1}' "$work/depends" | grep -qxF "$package" ||
        fail "Depends lacks $package: $(field Depends)"
done

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for path in /usr/bin/quavelin /usr/bin/quavelin-map \
    /usr/share/applications/org.quavelin.Quavelin.desktop \
    /usr/share/metainfo/org.quavelin.Quavelin.metainfo.xml \
    /usr/share/icons/hicolor/48x48/apps/org.quavelin.Quavelin.png \
    /usr/share/man/man1/quavelin.1.gz /usr/share/man/man1/quavelin-map.1.gz \
    /usr/lib/python3/dist-packages/quavelin.pyi \
    /usr/share/doc/quavelin/copyright /usr/share/doc/quavelin/changelog.gz; do
    grep -qx "$path" "$work/files" || fail "the package lacks $path"
done
grep -qx '/usr/lib/python3/dist-packages/quavelin\.cpython-.*\.so' "$work/files" ||
    fail "the package lacks the Python module"

root=$work/root
dpkg -x "$deb" "$root"
probe=$("$root/usr/bin/quavelin-map" --probe 10,10) || fail "the unpacked quavelin-map fails"
[ "$probe" = "10,10: 99.0276159455423" ] || fail "the unpacked quavelin-map says '$probe'"
for page in quavelin quavelin-map; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^$page \\\\- \|^${page//-/\\\\-} \\\\- " ||
        fail "$page.1 has no NAME line for $page"
done
module=$(cd "$work" && PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
    'import quavelin; print(quavelin.__file__); print(quavelin.probe_text(150, 150, 100, 0, 0, 100, 10, 10))') ||
    fail "the unpacked module does not import"
[ "$module" = "$(printf '%s\n%s' "$root"/usr/lib/python3/dist-packages/quavelin.cpython-*.so \
    99.0276159455423)" ] || fail "the unpacked module gives: $module"

# Errors fail; any other tag is shown and explained in the README.
lintian --fail-on error --display-info --pedantic "$deb" || fail "lintian reports errors"
echo "package check passed: $(basename "$deb")"
