import csv
import math

import numpy as np
import pytest

import quavelin

DEFAULT_TANK = (150, 150, 100, 0, 0, 100)


def csv_lines(quavelin_map, tmp_path, tank, *options):
    """quavelin-map's --lines CSV as (kind, value, number, points) per line, in order."""
    path = tmp_path / "lines.csv"
    run = quavelin_map("--lines", path, *options, tank=tank)
    assert run.returncode == 0, run.stderr
    found = []
    with open(path, newline="") as table:
        for row in csv.DictReader(table):
            key = (row["kind"], float(row["value"]), int(row["line"]))
            if not found or found[-1][0] != key:
                found.append((key, []))
            found[-1][1].append((float(row["x"]), float(row["y"])))
    return [(*key, np.array(points)) for key, points in found]


@pytest.mark.parametrize("tank, keywords, options", [
    (DEFAULT_TANK, {}, []),
    ((80, 60, -20, 35, 0, 60), {"levels": [-5, 0.5, 30], "field_lines": 5, "terms": 120},
     ["--levels", "-5,0.5,30", "--field-lines", 5, "--terms", 120]),
    ((40, 40, 10, 10, 10, 10), {"vmax": 40, "engine": "literal"},
     ["--vmax", 40, "--engine", "literal"]),
    # One thread here against two there: the lines do not depend on the threads.
    ((300, 120, 0, 50, 100, -20), {"threads": 1}, ["--threads", 2]),
    ((300, 120, 0, 50, 100, -20), {"threads": 2}, ["--threads", 1]),
])
def test_the_lines_are_those_of_quavelin_map(quavelin_map, tmp_path, tank, keywords, options):
    expected = csv_lines(quavelin_map, tmp_path, tank, *[str(o) for o in options])
    found = quavelin.lines(*tank, **keywords)
    assert [(line.kind, line.value, line.number) for line in found] == \
        [(kind, value, number) for kind, value, number, _ in expected]
    for line, (*_, points) in zip(found, expected):
        assert line.points.dtype == np.float64 and line.points.shape == points.shape
        assert np.array_equal(line.points, points)


def test_equipotentials_come_first_then_the_field_lines_numbered_on():
    found = quavelin.lines(*DEFAULT_TANK, field_lines=4)
    kinds = [line.kind for line in found]
    equipotentials = kinds.count("equipotential")
    assert equipotentials > 0 and kinds == ["equipotential"] * equipotentials + ["field"] * 4
    assert [line.number for line in found] == list(range(1, len(found) + 1))
    # The default levels are the band edges 10, 20, ..., 90 between 0 and 100 V.
    assert {line.value for line in found[:equipotentials]} == {10.0 * k for k in range(1, 10)}
    assert found[0] == quavelin.Line(*found[0])  # a named tuple


def test_no_level_and_no_field_line_give_no_line():
    assert quavelin.lines(*DEFAULT_TANK, levels=[], field_lines=0) == []
    assert quavelin.lines(-1, 20, 1, 2, 3, 4) == []


@pytest.mark.parametrize("tank, kind, message", [
    ((150, 0, 100, 0, 0, 100), ZeroDivisionError, "Floating point division by zero at (0, 0)"),
    ((723, 10, 100, 0, 0, 100), OverflowError, "Floating point overflow at (0, 0)"),
])
def test_a_fault_of_the_map_raises_with_its_point(tank, kind, message):
    with pytest.raises(kind, match=message.replace("(", r"\(").replace(")", r"\)")):
        quavelin.lines(*tank)


@pytest.mark.parametrize("keywords, kind", [
    ({"field_lines": -1}, ValueError),
    ({"field_lines": 1001}, ValueError),
    ({"levels": [10, math.nan]}, ValueError),
    ({"vmax": math.inf}, ValueError),
    ({"terms": 0}, ValueError),
    ({"engine": "exact"}, ValueError),
    ({"threads": 0}, ValueError),
    ({"threads": 257}, ValueError),
    ({"levels": "10,20"}, TypeError),
    ({"levels": 10}, TypeError),
])
def test_wrong_arguments_raise(keywords, kind):
    with pytest.raises(kind):
        quavelin.lines(*DEFAULT_TANK, **keywords)
