#!/usr/bin/env bash
# The core in WebAssembly, built with Debian's emscripten, and the web page over it.
#   bash scripts/web.sh                builds the site and serves it on 127.0.0.1
#                                      (PORT=8000 by default), printing its address
#   bash scripts/web.sh build          builds it; the last line is the site's folder
#   bash scripts/web.sh probe ARGS...  quavelin-map's probes from it, under Node:
#                                      the tank, --terms, --layout, --preset and --probe arguments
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
    # The folder holds the page and nothing else, so that any static host can serve it.
    rm -rf "$site"
    mkdir -p "$site"
    cp "$root"/web/site/*.js "$root"/web/site/*.css "$root"/web/site/*.webmanifest "$site/"
    # The fields start at the core's defaults.
    node --no-experimental-fetch "$build/filldefaults.js" <"$root/web/site/index.html.in" \
        >"$site/index.html"
    cp "$build/engine.js" "$build/engine.wasm" "$site/"
    # The figure's labels are set in DejaVu Sans, whose widths placed them.
    cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$site/"
    # The installed page's icons: the window's, its pixels kept square.
    for size in 192 512; do
        convert "$root/resources/quavelin.xpm" -filter point -resize "${size}x$size" -strip \
            -define png:exclude-chunks=date,time \
            "PNG8:$site/icon-$size.png"
    done
    bash "$root/scripts/site_files.sh" "$site"
    echo "$site"
}

case "${1:-serve}" in
    serve)
        build_site >/dev/null
        port="${PORT:-8000}"
        echo "http://127.0.0.1:$port/"
        exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
        ;;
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
        echo "usage: $0 [serve] | build | probe ARGS... | bench" >&2
        exit 2
        ;;
esac
