#!/usr/bin/env bash
# The core in WebAssembly, built with Debian's emscripten.
#   bash scripts/web.sh build          builds it; the last line is the site's folder
#   bash scripts/web.sh probe ARGS...  quavelin-map's probes from it, under Node:
#                                      the tank, --terms and --probe arguments
#   bash scripts/web.sh bench          the map's speed under Node
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-web"
site="$build/site"

# emscripten's JS optimizer finds its acorn module only here.
export NODE_PATH=/usr/share/nodejs

build_site() {
    bash "$root/scripts/deps.sh" web >&2
    if [ ! -f "$build/CMakeCache.txt" ]; then
        emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >&2
    fi
    cmake --build "$build" -j"$(nproc)" >&2
    mkdir -p "$site"
    cp "$build/probe.js" "$build/probe.wasm" "$site/"
    echo "$site"
}

case "${1:-}" in
    build)
        build_site
        ;;
    probe)
        shift
        [ -f "$build/probe.js" ] || build_site >/dev/null
        # Node reads the .wasm beside the loader from its path only without its fetch.
        exec node --no-experimental-fetch "$build/probe.js" "$@"
        ;;
    bench)
        build_site >/dev/null
        cmake --build "$build" -j"$(nproc)" --target sweep_bench >&2
        exec node --no-experimental-fetch "$build/sweep_bench.js"
        ;;
    *)
        echo "usage: $0 build | probe ARGS... | bench" >&2
        exit 2
        ;;
esac
