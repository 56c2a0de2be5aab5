#!/usr/bin/env bash
# A scripted session of many maps, clearings and probes on the real main window under
# valgrind's memcheck: fails on any invalid access and on any definite leak.
# Usage: scripts/memcheck.sh [ACTIONS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
actions=${1:-150}
seed=${2:-20261215}
bash scripts/deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVELIN_BUILD_WINDOWS=ON \
    -DQUAVELIN_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)" --target random_session_test
QT_QPA_PLATFORM=offscreen QUAVELIN_SESSION_ACTIONS=$actions QUAVELIN_SESSION_SEED=$seed \
    valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
    --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --suppressions=tests/memcheck/system.supp \
    build/random_session_test
