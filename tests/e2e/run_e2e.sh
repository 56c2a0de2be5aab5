#!/usr/bin/env bash
# Runs the end-to-end test: a real X server (Xvfb), a private D-Bus session for the
# accessibility bus through which the test finds the controls, and the real program.
# Usage: run_e2e.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool import dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null ||
        { echo "FAIL: $tool is missing (run scripts/deps.sh test)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "FAIL: python3-pyatspi is missing (run scripts/deps.sh test)" >&2; exit 1; }

workdir=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

# Let Xvfb pick a free display and tell us which.
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 100); do
    display=$(tr -d '[:space:]' <"$workdir/display")
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$display" ] || { echo "FAIL: the X server did not start" >&2; cat "$workdir/xvfb.log" >&2; exit 1; }

export DISPLAY=:$display XDG_RUNTIME_DIR=$workdir
dbus-run-session -- /usr/bin/python3 "$here/e2e_test.py" "$program" "$workdir" 2> >(grep -v "fd limit" >&2)
