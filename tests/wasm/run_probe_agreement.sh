#!/usr/bin/env bash
# The WebAssembly core against the desktop: quavelin-map's probes from both, on the
# reference points, every fault case, the harmonics' table and random points on random
# tanks, must print the same lines and errors, character for character, with the same
# exit status.
#   tests/wasm/run_probe_agreement.sh [BUILD_DIR] [RANDOM_TANKS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="${1:-$root/build}/quavelin-map"
random_tanks="${2:-120}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! bash "$root/scripts/web.sh" build >/dev/null 2>"$work/build.log"; then
    cat "$work/build.log" >&2
    exit 1
fi

# One command line per line: fixed cases first, then random tanks of 25 points each.
python3 - "$random_tanks" "$root" >"$work/cases" <<'PY'
import random, sys
root = sys.argv[2]
fixed = [
    "--probe 10,10 --probe 30,30 --probe 40,20 --probe 5,75 --probe 75,5 --probe 0,0",
    "--probe 75,0 --probe 0,75 --probe 140,20 --probe 20,140 --probe 50,120 --probe 120,100 --probe 144,120",
    "--length 100 --height 50 --v1 100 --v4 0 --probe 50,0 --probe 50,5 --probe 25,5 --probe 50,10 --probe 80,10 --probe 10,10 --probe 50,25 --probe 20,20 --probe 50,45 --probe 90,40",
    # Faults: division by zero, invalid operation, overflow, and a probe far outside.
    "--height 0 --probe 1,1", "--length 0 --height 0 --probe 0,0", "--length 0 --probe 0,80",
    "--length 723 --height 10 --probe 0,0", "--length 10 --height 723 --probe 0,0",
    "--length 506 --height 7 --probe 3,3 --probe 253,3",
    "--probe 1000000,10 --probe 10,1000000 --probe -1000000,10 --probe 10,10",
    "--v1 1.7e308 --v2 1.7e308 --v3 1.7e308 --v4 1.7e308 --probe 75,75",
    # Usage errors.
    "--height x --probe 1,1", "--probe 1", "--terms 0 --probe 1,1", "--terms 1001 --probe 1,1",
]
# The harmonics: 1, 2, 50, 51, 256, 257, 1000, and either side of the overflow limit.
for terms in (1, 2, 50, 51, 256, 257, 1000):
    fixed.append(f"--terms {terms} --probe 75,2 --probe 10,140 --probe 149,149")
fixed += ["--terms 1000 --length 65 --height 18 --probe 30,9", "--terms 1000 --length 47 --height 13 --probe 30,9",
          "--terms 50 --length 506 --height 7 --probe 250,3", "--terms 50 --length 723 --height 10 --probe 250,3"]
# Layouts: every preset and two files (a floating ring; plates, a bar, a point, a floating
# disc and insulators), at whole and real points, inside electrodes and insulators too.
layouts = [f"--preset {name}" for name in (
    "parallel-bars", "opposite-dipole", "like-dipole", "point-and-bar", "coaxial",
    "line-and-point", "floating-disc", "insulating-disc", "four-plates")]
layouts += [f"--layout {root}/tests/wasm/layouts/{name}.json" for name in ("floating-ring", "mixed")]
rng = random.Random(20261216)
for layout in layouts:
    points = ["75,40", "100,100", "150,100", "120,60", "0,0"]
    points += [f"{rng.uniform(0, 216):.3f},{rng.uniform(0, 130):.4f}" for _ in range(12)]
    fixed.append(layout + "".join(f" --probe {point}" for point in points))
fixed.append("--preset coaxial --vmax 5 --probe 75,40 --probe 100.5,63.25")
for line in fixed:
    print(line)
rng = random.Random(20261215)
for _ in range(int(sys.argv[1])):
    length, height = rng.randint(1, 999), rng.randint(1, 999)
    if rng.random() < 0.3:  # flat and tall tanks, near their limits
        height = max(1, length // rng.randint(20, 90))
    volts = [rng.choice([0, 100, -20, 50, round(rng.uniform(-500, 500), rng.randint(0, 6))]) for _ in range(4)]
    terms = rng.choice([1, 5, 50, 50, 50, 51, 120])
    args = f"--length {length} --height {height} --terms {terms} " + " ".join(
        f"--v{i + 1} {v}" for i, v in enumerate(volts))
    for _ in range(25):
        args += f" --probe {rng.randint(-2, length + 2)},{rng.randint(-2, height + 2)}"
    print(args)
PY

failures=0 points=0
while read -r line; do
    read -ra args <<<"$line"
    set +e
    "$native" "${args[@]}" >"$work/native.out" 2>"$work/native.err"
    native_status=$?
    bash "$root/scripts/web.sh" probe "${args[@]}" >"$work/wasm.out" 2>"$work/wasm.err"
    wasm_status=$?
    set -e
    points=$((points + $(grep -o -- '--probe' <<<"$line" | wc -l)))
    if ! cmp -s "$work/native.out" "$work/wasm.out" || ! cmp -s "$work/native.err" "$work/wasm.err" ||
        [ "$native_status" != "$wasm_status" ]; then
        failures=$((failures + 1))
        echo "differs: $line" >&2
        diff "$work/native.out" "$work/wasm.out" | head -5 >&2 || true
        diff "$work/native.err" "$work/wasm.err" | head -5 >&2 || true
        echo "status: desktop $native_status, WebAssembly $wasm_status" >&2
    fi
done <"$work/cases"
cases=$(wc -l <"$work/cases")
echo "probe agreement: $((cases - failures)) passed, $failures failed ($points points)"

# Whole maps from the fast sweep. exp, sin and cos are correctly rounded in WebAssembly,
# the desktop's glibc ones are one unit off for a few percent of arguments, so a map's
# double may differ in its last bits at a few points in ten thousand (more bits where the
# terms cancel near 0 V): every point must lie within four units in the last place of the
# largest plate voltage, with the same colour unless its value differs, and a faulting map
# must fault at the same point with the same message. A layout's map is solved in plain
# double arithmetic, square roots the only library function: it must agree to the bit.
map_failures=0
for tank in "" "--length 300 --height 120 --v1 0 --v2 50 --v3 100 --v4 -20" \
    "--length 40 --height 30 --terms 1000 --v2 -30" "--length 506 --height 7" \
    "--length 723 --height 10" "--v1 1.5e308 --v4 0 --length 10 --height 10" \
    "--length 200 --height 999 --v1 -12.5 --v2 33 --v3 7 --v4 250 --terms 51" \
    "--preset coaxial" "--preset floating-disc" "--preset insulating-disc" \
    "--layout $root/tests/wasm/layouts/mixed.json"; do
    read -ra args <<<"$tank"
    set +e
    node --no-experimental-fetch "$root/build-web/mapcsv.js" "${args[@]}" >"$work/wasm.csv" 2>"$work/wasm.err"
    wasm_status=$?
    rm -f "$work/native.csv"
    "$native" "${args[@]}" --quiet --csv "$work/native.csv" >/dev/null 2>"$work/native.err"
    native_status=$?
    set -e
    if [ "$native_status" != "$wasm_status" ] || ! cmp -s "$work/native.err" "$work/wasm.err"; then
        echo "map differs ($tank): status desktop $native_status, WebAssembly $wasm_status" >&2
        cat "$work/native.err" "$work/wasm.err" >&2
        map_failures=$((map_failures + 1))
    elif [ "$native_status" = 0 ] && ! python3 - "$work/native.csv" "$work/wasm.csv" "$tank" <<'PY'; then
import math, sys
volts = {"--v1": 100.0, "--v2": 0.0, "--v3": 0.0, "--v4": 100.0}
words = sys.argv[3].split()
for name, value in zip(words, words[1:]):
    if name in volts:
        volts[name] = float(value)
unit = math.ulp(max(abs(v) for v in volts.values()))
native, wasm = (open(f).read().splitlines() for f in sys.argv[1:3])
assert len(native) == len(wasm) and native[0] == wasm[0], "different rows"
differ = worst = 0
for n, w in zip(native[1:], wasm[1:]):
    nx, ny, nv, nc = n.split(","); wx, wy, wv, wc = w.split(",")
    assert (nx, ny) == (wx, wy), f"different points {n} / {w}"
    if nv != wv:
        differ += 1
        worst = max(worst, abs(float(nv) - float(wv)) / unit)
        assert worst <= 4, f"({nx}, {ny}): {nv} / {wv}"
    else:
        assert nc == wc, f"different colour at ({nx}, {ny})"
assert differ == 0 or not ({"--preset", "--layout"} & set(words)), f"{differ} points differ"
print(f"map ({sys.argv[3] or 'default'}): {len(native) - 1} points, {differ} differ, "
      f"by at most {worst:g} units in the last place of the largest plate voltage")
PY
        map_failures=$((map_failures + 1))
    fi
done
echo "map agreement: $map_failures failed"
[ "$failures" -eq 0 ] && [ "$map_failures" -eq 0 ]
