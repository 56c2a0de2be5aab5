#!/usr/bin/env bash
# The core (model/, lab/) stays free of every face's libraries and of what WebAssembly's
# C++ library lacks; a build of the core alone finds none of the faces' packages.
#   check_core.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1 build_dir=$2
status=0

forbidden='#include *[<"](Q[A-Za-z]*|qt[a-z]*/.*|cairo[^>"]*|png\.h|pybind11/.*|cfenv|fenv\.h|fpu_control\.h|conversions\.h|exceptions\.h|floatfaults\.h)[>"]'
if hits=$(grep -nE "$forbidden" "$source_dir"/model/*.{h,cpp} "$source_dir"/lab/*.{h,cpp}); then
    echo "the core includes a face's header:"; echo "$hits"; status=1
fi
if hits=$(grep -nE 'std::(to_chars|from_chars|bit_cast|jthread)' "$source_dir"/model/*.{h,cpp} \
    "$source_dir"/lab/*.{h,cpp} | grep -vE '^[^:]*:[0-9]+: *//'); then
    echo "the core uses what emscripten's C++ library lacks:"; echo "$hits"; status=1
fi
cache="$build_dir/CMakeCache.txt"
if grep -q '^QUAVELIN_CORE_ONLY:BOOL=ON' "$cache"; then
    if hits=$(grep -E '^(Qt6_DIR|PNG_LIBRARY[A-Z_]*|pybind11_DIR|CAIRO_FOUND|Python3_EXECUTABLE):' "$cache" | grep -v 'NOTFOUND'); then
        echo "the core's own build found a face's package:"; echo "$hits"; status=1
    fi
fi
[ $status -eq 0 ] && echo "the core includes no face's library"
exit $status
