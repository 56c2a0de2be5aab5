#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVELIN_BUILD_WINDOWS=ON \
    -DQUAVELIN_BUILD_TESTS=OFF -DQUAVELIN_BUILD_BENCHMARKS=OFF
cmake --build build -j"$(nproc)" --target quavelin quavelin-map
exec build/quavelin
