#!/usr/bin/env bash
# Builds the SoftExtended probe natively and with emscripten, runs both, and fails unless
# they print the same bits. With --time, prints each build's costs as well.
#   tests/wasm/run_softextended.sh [--time]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

flags=(-std=c++20 -O2 -Wall -Wextra -ffp-contract=off -fno-fast-math -I "$root/model")
probe="$here/softextended_probe.cpp"

g++ "${flags[@]}" "$probe" -o "$work/probe-native"
# The optimizer finds its acorn module only through NODE_PATH; Node reads the .wasm from a
# path only without its experimental fetch.
# Boost's headers alone, not the rest of the host's /usr/include, for emscripten's libc.
mkdir "$work/include"
ln -s /usr/include/boost "$work/include/boost"
NODE_PATH=/usr/share/nodejs em++ "${flags[@]}" -isystem "$work/include" -fwasm-exceptions \
    "$probe" -o "$work/probe.js"
run_wasm() { node --no-experimental-fetch "$work/probe.js" "$@"; }

"$work/probe-native" >"$work/native.txt"
run_wasm >"$work/wasm.txt"
if ! diff -q "$work/native.txt" "$work/wasm.txt" >/dev/null; then
    echo "run_softextended: WebAssembly differs from native:" >&2
    diff "$work/native.txt" "$work/wasm.txt" | head -20 >&2
    exit 1
fi
echo "run_softextended: $(wc -l <"$work/native.txt") results identical natively and under Node"

if [ "${1:-}" = "--time" ]; then
    echo "native:"
    "$work/probe-native" --time
    echo "WebAssembly under Node $(node --version):"
    run_wasm --time
fi
