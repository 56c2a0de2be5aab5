#!/usr/bin/env python3
"""quavelin-map's and the Python module's layout outputs against values recorded once.

A layout's potential comes from an iterative solver, so reorganising it may move the last
bits of a value while leaving the solution as good as it was. These cases hold every
number that comes out within a tolerance of the recorded one: 1e-9 V for potentials, and
1e-6 px for the vertices of lines (a 1e-9 V shift moves a line by 1e-9 V over the field,
which is above 1e-3 V/px wherever lines are traced). Texts, errors and exit statuses are
held exactly. A map is held at a sample of its points, in a stride prime to its columns,
and whole through its band counts (quavelin-map's summary) and the sum of its values.

    check_layout_outputs.py QUAVELIN_MAP PYTHON_MODULE_DIR            compare
    check_layout_outputs.py QUAVELIN_MAP PYTHON_MODULE_DIR --record   write layouts.json
"""

import json
import math
import os
import re
import sys
import tempfile

from check_outputs import record_or_read, run_in_scratch

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = os.path.join(HERE, "layouts.json")

VOLTS = 1e-9
PIXELS = 1e-6
MAP_STRIDE = 127
LINE_STRIDE = 13

PRESETS = ["blank", "parallel-bars", "opposite-dipole", "like-dipole", "point-and-bar",
           "coaxial", "line-and-point", "floating-disc", "insulating-disc"]

# Every shape, a floating electrode, both kinds of insulator, plates and insulating walls,
# and a unit.
EVERY_SHAPE = json.dumps({
    "tank": [160, 120],
    "walls": {"top": 12, "right": "insulating", "bottom": 0, "left": "insulating"},
    "unit": {"name": "cm", "pixels": 10},
    "electrodes": [
        {"shape": "bar", "from": [20, 30], "to": [60, 42.5], "width": 3, "volts": 8},
        {"shape": "disc", "centre": [110.25, 40], "radius": 9.5, "volts": "floating"},
        {"shape": "ring", "centre": [50, 85], "inner": 12, "outer": 15.5, "volts": 2},
        {"shape": "point", "centre": [132, 95], "volts": 10},
    ],
    "insulators": [
        {"shape": "disc", "centre": [85, 70], "radius": 7.75},
        {"shape": "rectangle", "from": [120, 60], "to": [150.5, 72]},
    ],
})

PROBES = ["0,0", "150,100", "151,99", "100,100", "150.5,100.5", "37.25,61.75", "3.5,7.25",
          "299.999,199.5", "500,5", "-1,10"]
EVERY_SHAPE_PROBES = ["0,0", "40,36", "110,40", "110.25,40", "85,70", "86.5,70.25",
                      "50,85", "50,70", "64.75,85.5", "132,95", "131.5,95.5", "135,66",
                      "160,120", "80.125,20.0625"]

MEASURED = "x,y,V\n1,1,0.5\n3,2,4.2\n11.5,7,9.9\n"

INSULATING = '"walls": {"top": "insulating", "right": "insulating", "bottom": "insulating", ' \
             '"left": "insulating"}'
BROKEN = {
    "bad json": '{"tank": [100, 80], "walls": ',
    "unknown key": '{"tank": [100, 80], "electrodes": [], "color": 1}',
    "nothing fixes": '{"tank": [100, 80], ' + INSULATING + ', "electrodes": [{"shape": "disc", '
                     '"centre": [50, 40], "radius": 5, "volts": "floating"}]}',
    "short circuit": '{"tank": [100, 80], ' + INSULATING + ', "electrodes": [{"shape": "disc", '
                     '"centre": [50, 40], "radius": 10, "volts": 10}, {"shape": "bar", "from": '
                     '[50, 20], "to": [50, 60], "width": 2, "volts": 0}]}',
    "tiny bar": '{"tank": [100, 80], ' + INSULATING + ', "electrodes": [{"shape": "bar", '
                '"from": [10, 10], "to": [10.5, 10], "width": 2, "volts": 1}]}',
    "outside tank": '{"tank": [100, 80], ' + INSULATING + ', "electrodes": [{"shape": "disc", '
                    '"centre": [150, 40], "radius": 5, "volts": 1}]}',
    "too many": '{"tank": [100, 80], ' + INSULATING + ', "electrodes": [' + ", ".join(
        '{"shape": "point", "centre": [%d, %d], "volts": 1}' % (1 + i % 98, 1 + i // 98)
        for i in range(1001)) + ']}',
}

NUMBER = re.compile(r"[-+]?(?:\d+\.\d*|\.\d+|\d+)(?:[eE][-+]?\d+)?")


def tokens(text):
    """Words and numbers in order; a number as a float, the rest as text between them."""
    found, at = [], 0
    for match in NUMBER.finditer(text):
        if match.start() > at:
            found.append(text[at:match.start()])
        found.append(float(match.group()))
        at = match.end()
    if at < len(text):
        found.append(text[at:])
    return found


def sampled_rows(text, stride):
    rows = text.splitlines()
    return {"rows": len(rows), "sample": tokens("\n".join(rows[::stride]))}


def map_csv(text):
    """Sampled rows, and the count and sum of the potentials of all the map's points."""
    values = [float(row.split(",")[2]) for row in text.splitlines()[1:] if row.split(",")[2]]
    return {**sampled_rows(text, MAP_STRIDE), "count": len(values), "sum": math.fsum(values)}


def run_map(program, arguments, stdin=None):
    result, files = run_in_scratch(program, arguments, stdin)
    out = {"stdout": tokens(result.stdout.decode()), "stderr": tokens(result.stderr.decode()),
           "status": result.returncode}
    for name, data in files:
        text = data.decode()
        out[name] = map_csv(text) if name == "map.csv" else sampled_rows(text, LINE_STRIDE)
    return out


def map_cases(program):
    layout_file = os.path.join(tempfile.mkdtemp(), "every-shape.json")
    with open(layout_file, "w", encoding="utf-8") as file:
        file.write(EVERY_SHAPE)
    sources = [(f"preset {name}", ["--preset", name], PROBES) for name in PRESETS]
    sources.append(("every shape", ["--layout", layout_file], EVERY_SHAPE_PROBES))
    cases = {}
    for name, source, probes in sources:
        cases[f"{name}: summary and map"] = run_map(program, [*source, "--csv", "map.csv"])
        cases[f"{name}: lines"] = run_map(program, [*source, "--lines", "lines.csv"])
        cases[f"{name}: probes"] = run_map(
            program, [*source, *[arg for probe in probes for arg in ("--probe", probe)]])
        cases[f"{name}: compare"] = run_map(program, [*source, "--compare", "-"], MEASURED)
    cases["every shape: printed"] = run_map(program, ["--layout", layout_file,
                                                      "--print-layout"])
    cases["floating-disc: levels and field lines"] = run_map(
        program, ["--preset", "floating-disc", "--levels", "2.5,5,7.5", "--field-lines", "9",
                  "--lines", "lines.csv"])
    for name, text in BROKEN.items():
        cases[f"error: {name}"] = run_map(program, ["--layout", "-"], text)
    os.remove(layout_file)
    return cases


def python_cases(module_dir):
    sys.path.insert(0, module_dir)
    import numpy as np
    import quavelin as q

    def value(result):
        if isinstance(result, np.ndarray):
            if result.size <= 64:
                return result.tolist()
            finite = result[np.isfinite(result)]
            sample = result[::13, ::17] if result.ndim == 2 else result[::LINE_STRIDE]
            return {"shape": list(result.shape), "sample": sample.ravel().tolist(),
                    "count": int(finite.size), "sum": math.fsum(finite.tolist())}
        if isinstance(result, list):
            return [value(item) for item in result]
        if isinstance(result, tuple):
            return {name: value(getattr(result, name)) for name in result._fields} \
                if hasattr(result, "_fields") else [value(item) for item in result]
        if isinstance(result, (str, bytes)):
            return {"text": tokens(result if isinstance(result, str) else result.decode())}
        if isinstance(result, (float, int)):
            return float(result)
        return {name: value(getattr(result, name)) for name in dir(result)
                if not name.startswith("_") and not callable(getattr(result, name))}

    def answer(call):
        try:
            return value(call())
        except Exception as error:  # the error's kind and words are the output
            return {"raises": type(error).__name__, "words": tokens(str(error))}

    cases = {}
    cases["preset blank: solve"] = answer(lambda: q.solve(q.Layout.preset("blank")))
    for name in PRESETS[1:]:
        solution = q.solve(q.Layout.preset(name))
        cases[f"preset {name}: potential_map"] = answer(solution.potential_map)
        cases[f"preset {name}: potential"] = answer(lambda: solution.potential(150.5, 100.25))
        cases[f"preset {name}: probe_text"] = answer(lambda: solution.probe_text(37.25, 61.75))
    every = q.solve(q.Layout(EVERY_SHAPE))
    cases["every shape: potential_map"] = answer(every.potential_map)
    cases["every shape: potential in the floating disc"] = answer(lambda: every.potential(110, 40))
    cases["every shape: potential in an insulator"] = answer(lambda: every.potential(85, 70))
    cases["every shape: compare"] = answer(lambda: every.compare(text=MEASURED))
    cases["every shape: lines"] = answer(every.lines)
    cases["error: nothing fixes"] = answer(lambda: q.solve(q.Layout(BROKEN["nothing fixes"])))
    cases["error: bad json"] = answer(lambda: q.Layout(BROKEN["bad json"]))
    return cases


def differences(recorded, found, where, tolerance):
    """Each place where found leaves recorded: a text, a length or a number off by more
    than the tolerance."""
    if isinstance(recorded, dict) and isinstance(found, dict):
        if recorded.keys() != found.keys():
            return [f"{where}: parts {sorted(recorded)} became {sorted(found)}"]
        return [d for key in recorded
                for d in differences(recorded[key], found[key], f"{where}/{key}",
                                     PIXELS if key == "lines.csv" else tolerance)]
    if isinstance(recorded, list) and isinstance(found, list):
        if len(recorded) != len(found):
            return [f"{where}: {len(recorded)} items became {len(found)}"]
        return [d for i, (r, f) in enumerate(zip(recorded, found))
                for d in differences(r, f, f"{where}[{i}]", tolerance)]
    if isinstance(recorded, float) and isinstance(found, float):
        if math.isnan(recorded) and math.isnan(found):
            return []
        size = abs(recorded) if where.endswith("/sum") else 1.0
        if abs(recorded - found) <= tolerance * max(1.0, size):
            return []
        return [f"{where}: {recorded!r} became {found!r}"]
    return [] if recorded == found else [f"{where}: {recorded!r} became {found!r}"]


def main():
    program, module_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    found = {"quavelin-map": map_cases(program), "python": python_cases(module_dir)}
    recorded = record_or_read(found, RECORD, indent=0)
    if recorded is None:
        return 0
    changed = differences(recorded, found, "", VOLTS)
    for line in changed[:50]:
        print("layout output changed:", line)
    print(f"{sum(len(cases) for cases in recorded.values())} layout outputs compared, "
          f"{len(changed)} differences")
    return 1 if changed else 0


if __name__ == "__main__":
    sys.exit(main())
