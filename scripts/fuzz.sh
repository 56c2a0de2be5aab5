#!/usr/bin/env bash
# A fuzzing campaign: builds the fuzzers (build-fuzz/, clang, ASan and UBSan), runs each
# for SECONDS (default 600), as many at once as there are cores, and prints a table of
# their rates, memory and findings. Each fuzzer's corpus stays in
# build-fuzz/fuzz/corpus/NAME and grows from one campaign to the next; findings are
# written to build-fuzz/fuzz/findings/NAME, logs to build-fuzz/fuzz/logs/NAME.log.
# Fails when any fuzzer found something or stopped early.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/fuzz.sh [SECONDS]" >&2
    exit 2
fi
bash scripts/deps.sh test  # clang and its libFuzzer are in the test list
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUAVELIN_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"

# Absolute: the command-line fuzzer runs each input inside a scratch folder.
work=$PWD/build-fuzz/fuzz
mapfile -t fuzzers < <(find build-fuzz -maxdepth 1 -type f -name '*_fuzzer' -printf '%f\n' | sort)
if [ ${#fuzzers[@]} -eq 0 ]; then
    echo "fuzz.sh: no fuzzer in build-fuzz/" >&2
    exit 1
fi

# Runs in a subshell of its own, so that `times` gives the fuzzer's processor time.
run() {
    local name=$1
    mkdir -p "$work/corpus/$name" "$work/findings/$name" "$work/logs"
    local dictionary=()
    [ -f "fuzz/$name.dict" ] && dictionary=(-dict="fuzz/$name.dict")
    build-fuzz/"$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 \
        -artifact_prefix="$work/findings/$name/" "${dictionary[@]}" \
        "$work/corpus/$name" "$PWD/fuzz/seeds/$name" >"$work/logs/$name.log" 2>&1 &
    local pid=$! status=0 waited=0
    # The resident memory after the first minute, against the peak: flat memory keeps
    # the two close.
    while [ $waited -lt 60 ] && kill -0 "$pid" 2>/dev/null; do
        sleep 1
        waited=$((waited + 1))
    done
    awk '/^VmRSS/ { print int($2 / 1024) }' "/proc/$pid/status" >"$work/logs/$name.rss" \
        2>/dev/null || true
    wait "$pid" || status=$?
    echo "$status" >"$work/logs/$name.status"
    # Processor time as well as wall time: on a shared machine the rate per processor
    # second is the fuzzer's own. The second line of `times` is the children's.
    times >"$work/logs/$name.time"
}

echo "fuzz.sh: ${#fuzzers[@]} fuzzers, ${seconds} s each, $(nproc) at a time"
started=$(date +%s)
mkdir -p "$work/logs"
for name in "${fuzzers[@]}"; do
    # Findings from earlier campaigns are kept, but counted apart.
    touch "$work/logs/$name.start"
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    run "$name" &
done
wait

final_stat() { sed -n "s/^stat::$1: *//p" "$work/logs/$2.log" | tail -1; }

seconds_of() { awk -F'[ms]' '{ print $1 * 60 + $2 }' <<<"$1"; }

failed=0
printf '\n%-20s %10s %10s %13s %8s %8s %9s  %s\n' fuzzer "inputs/s" "per CPU s" "inputs" \
    "MB at 1m" "peak MB" findings status
for name in "${fuzzers[@]}"; do
    status=$(cat "$work/logs/$name.status")
    findings=$(find "$work/findings/$name" -type f -newer "$work/logs/$name.start" | wc -l)
    inputs=$(final_stat number_of_executed_units "$name")
    read -r user system < <(sed -n 2p "$work/logs/$name.time")
    per_cpu=$(awk -v n="${inputs:-0}" -v u="$(seconds_of "$user")" -v s="$(seconds_of "$system")" \
        'BEGIN { if (u + s > 0) printf "%d", n / (u + s); else print "-" }')
    minute=$(cat "$work/logs/$name.rss" 2>/dev/null)
    verdict=ok
    if [ "$findings" -gt 0 ] || [ "$status" != 0 ]; then
        verdict="stopped (status $status), see $work/logs/$name.log"
        failed=1
    fi
    rate=$(final_stat average_exec_per_sec "$name")
    peak=$(final_stat peak_rss_mb "$name")
    printf '%-20s %10s %10s %13s %8s %8s %9s  %s\n' "$name" "${rate:--}" "$per_cpu" \
        "${inputs:--}" "${minute:--}" "${peak:--}" "$findings" "$verdict"
done
echo "fuzz.sh: done in $(($(date +%s) - started)) s"
exit "$failed"
