#!/usr/bin/env python3
"""quavelin-map's and the Python module's outputs against digests recorded once.

Each case runs quavelin-map (its standard output and error, its exit status and every
file it writes) or evaluates a Python call (its result or its exception), and reduces what
came out to a SHA-256 digest. The digests in outputs.json were recorded from the program
as it stood before its core was reorganised, and are never recorded again: a change of any
output here is a change of the program's behaviour, not of its code's shape.

    check_outputs.py QUAVELIN_MAP PYTHON_MODULE_DIR            compare
    check_outputs.py QUAVELIN_MAP PYTHON_MODULE_DIR --record   write outputs.json
"""

import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = os.path.join(HERE, "outputs.json")

MEASURED = "x,y,V\n2,2,99.1\n15,0.4,98.5\n75,75,50\n"
MEASURED_SEMICOLON = "x;y;V\n2;2;99,1\n15;0,4;98,5\n"
MEASURED_OUTSIDE = "x,y,V\n2,2,99\n400,3,1\n"
MEASURED_BAD = "x,y,V\n2,2,99\nabc,1,2\n"

# Command lines: (name, arguments, standard input). Files are named out.* in a fresh
# folder; every file there afterwards is part of the output.
MAP_CASES = [
    ("default summary", [], None),
    ("default probes", ["--probe", "10,10", "--probe", "75,2", "--probe", "-3,400"], None),
    ("terms probes", ["--terms", "400", "--probe", "75,2", "--probe", "0,0"], None),
    ("literal probe", ["--engine", "literal", "--probe", "1,149"], None),
    ("small png csv", ["--length", "40", "--height", "30", "--v1", "10", "--v2", "-25.5",
                       "--v3", "7", "--v4", "0", "--vmax", "12", "--png", "out.png",
                       "--csv", "out.csv"], None),
    ("empty map", ["--length", "-1", "--png", "out.png", "--csv", "out.csv"], None),
    ("long tank overflow", ["--length", "8000", "--height", "100", "--csv", "out.csv"], None),
    ("overflow probe", ["--length", "8000", "--height", "100", "--probe", "10,10"], None),
    ("zero vmax summary", ["--length", "20", "--height", "20", "--vmax", "0"], None),
    ("default lines", ["--lines", "out.csv"], None),
    ("levels and field lines", ["--length", "300", "--height", "120", "--v1", "0", "--v2",
                                "50", "--v3", "100", "--v4", "-20", "--levels", "25,50,75",
                                "--field-lines", "20", "--lines", "out.csv"], None),
    ("few terms lines", ["--terms", "3", "--levels", "99", "--lines", "out.csv"], None),
    ("default svg", ["--svg", "out.svg"], None),
    ("svg with comparison", ["--compare", "-", "--svg", "out.svg", "--pdf", "out.pdf"],
     MEASURED),
    ("figure png", ["--length", "60", "--height", "40", "--figure-png", "out.png"], None),
    ("compare comma", ["--compare", "-"], MEASURED),
    ("compare semicolon scaled", ["--compare", "-", "--scale", "5"], MEASURED_SEMICOLON),
    ("compare bad row", ["--compare", "-"], MEASURED_BAD),
    ("compare outside", ["--compare", "-"], MEASURED_OUTSIDE),
    ("usage: bad number", ["--v1", "1,5"], None),
    ("usage: bad levels", ["--levels", "1;2"], None),
    ("usage: terms range", ["--terms", "0"], None),
    ("usage: two stdouts", ["--csv", "-", "--png", "-"], None),
    ("csv to stdout", ["--length", "5", "--height", "4", "--csv", "-"], None),
    ("version", ["--version"], None),
]

# Python calls, evaluated with the module as q and numpy as np.
PYTHON_CASES = [
    "q.potential_map(150, 150, 100, 0, 0, 100)",
    "q.potential_map(40, 30, 10, -25.5, 7, 0, terms=7, engine='literal')",
    "q.potential_map(8000, 100, 100, 0, 0, 100)",
    "q.potential(150, 150, 100, 0, 0, 100, 10.25, 3.5)",
    "q.probe_text(150, 150, 100, 0, 0, 100, 10, 10)",
    "q.probe_text(150, 150, 100, 0, 0, 100, 310, 20)",
    "q.probe_text(8000, 100, 100, 0, 0, 100, 10, 10)",
    "q.band_colors(q.potential_map(30, 20, 100, 0, 0, 100), 100)",
    "q.lines(150, 150, 100, 0, 0, 100)",
    "q.lines(300, 120, 0, 50, 100, -20, levels=[25, 50, 75], field_lines=20)",
    "q.compare(text=" + repr(MEASURED) + ")",
    "q.compare(text=" + repr(MEASURED_SEMICOLON) + ", scale=5)",
    "q.compare(text=" + repr(MEASURED_BAD) + ")",
    "q.compare(text=" + repr(MEASURED_OUTSIDE) + ")",
    "q.figure(150, 150, 100, 0, 0, 100)",
    "q.figure(60, 40, 100, 0, 0, 100, format='png', measurements=None)",
    "q.figure(150, 150, 100, 0, 0, 100, format='pdf', measurements=" + repr(MEASURED) + ")",
    "q.potential_map(10, 10, 1, 2, 3, float('nan'))",
    "q.lines(10, 10, 1, 2, 3, 4, field_lines=5000)",
]


def without_pdf_dates(data):
    return re.sub(rb"/CreationDate \([^)]*\)", b"/CreationDate ()", data)


def digest(parts):
    sha = hashlib.sha256()
    for part in parts:
        sha.update(len(part).to_bytes(8, "little"))
        sha.update(part)
    return sha.hexdigest()


def run_in_scratch(program, arguments, stdin):
    """quavelin-map run in a fresh folder: its result, and every file it left there by name."""
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run([program, "--quiet", *arguments], cwd=folder,
                                input=None if stdin is None else stdin.encode(),
                                capture_output=True, check=False)
        files = []
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as file:
                files.append((name, file.read()))
    return result, files


def run_map(program, arguments, stdin):
    result, files = run_in_scratch(program, arguments, stdin)
    parts = [result.stdout, result.stderr, str(result.returncode).encode()]
    for name, data in files:
        parts += [name.encode(), without_pdf_dates(data)]
    return digest(parts)


def record_or_read(found, record, indent):
    """With --record, writes what was found and gives None; else gives what was recorded."""
    if "--record" in sys.argv[3:]:
        with open(record, "w", encoding="utf-8") as file:
            json.dump(found, file, indent=indent, sort_keys=True)
            file.write("\n")
        return None
    with open(record, encoding="utf-8") as file:
        return json.load(file)


def python_value(value):
    """Bytes that change whenever any bit or type of the value does."""
    import numpy as np

    if isinstance(value, np.ndarray):
        return (value.dtype.str + repr(value.shape)).encode() + value.tobytes()
    if isinstance(value, (list, tuple)):
        return b"[" + b",".join(python_value(item) for item in value) + b"]"
    if isinstance(value, bytes):
        return without_pdf_dates(value)
    if isinstance(value, float):
        return value.hex().encode()
    if hasattr(value, "__dict__") or type(value).__module__ == "quavelin":
        names = sorted(name for name in dir(value) if not name.startswith("_"))
        return b"{" + b",".join(name.encode() + b"=" + python_value(getattr(value, name))
                                for name in names) + b"}"
    return repr(value).encode()


def run_python(module_dir):
    sys.path.insert(0, module_dir)
    import numpy as np
    import quavelin as q

    digests = {}
    for call in PYTHON_CASES:
        try:
            value = eval(call, {"q": q, "np": np})
            out = b"value " + python_value(value)
        except Exception as error:  # the error's kind and words are the output
            out = b"raises " + type(error).__name__.encode() + b" " + str(error).encode()
        digests[call] = digest([out])
    return digests


def main():
    program, module_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    found = {"quavelin-map": {name: run_map(program, arguments, stdin)
                              for name, arguments, stdin in MAP_CASES},
             "python": run_python(module_dir)}
    recorded = record_or_read(found, RECORD, indent=1)
    if recorded is None:
        return 0
    changed = [f"{face}: {case}" for face in recorded for case in recorded[face]
               if found[face].get(case) != recorded[face][case]]
    missing = [f"{face}: {case}" for face in found for case in found[face]
               if case not in recorded[face]]
    for case in changed:
        print("output changed:", case)
    for case in missing:
        print("no recorded digest:", case)
    print(f"{sum(len(cases) for cases in recorded.values())} outputs compared, "
          f"{len(changed)} changed")
    return 1 if changed or missing else 0


if __name__ == "__main__":
    sys.exit(main())
