#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVELIN_BUILD_TESTS=OFF \
    -DQUAVELIN_BUILD_BENCHMARKS=OFF
cmake --build build -j"$(nproc)"
if [ -x build/quavelin ]; then
    exec build/quavelin
fi
build/quavelin-map --png build/default-map.png
echo "The default map is in build/default-map.png"
