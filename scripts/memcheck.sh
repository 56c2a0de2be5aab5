#!/usr/bin/env bash
# A scripted session of many maps, clearings and probes on the real main window under
# valgrind's memcheck: fails on any invalid access and on any definite leak, and on a
# broken invariant of the session. A short session may miss a path (no failed command,
# say): it reports that shortfall and does not fail for it.
# Usage: scripts/memcheck.sh [ACTIONS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
actions=${1:-150}
seed=${2:-20261215}
bash scripts/deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVELIN_BUILD_WINDOWS=ON \
    -DQUAVELIN_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)" --target random_session_test
# Memcheck's own verdict has an exit status of its own, apart from the session's checks.
memory_errors=99
status=0
QT_QPA_PLATFORM=offscreen QUAVELIN_SESSION_ACTIONS=$actions QUAVELIN_SESSION_SEED=$seed \
    valgrind --tool=memcheck --error-exitcode=$memory_errors --leak-check=full \
    --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --suppressions=tests/memcheck/system.supp \
    build/random_session_test || status=$?
case $status in
    0) echo "memcheck: no invalid access and no definite leak in $actions actions (seed $seed)" ;;
    "$memory_errors") echo "memcheck: invalid accesses or definite leaks, listed above" >&2 ;;
    *) echo "memcheck: the session's own checks failed (status $status), listed above" >&2 ;;
esac
exit "$status"
