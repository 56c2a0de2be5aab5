import numpy as np
import pytest

import quavelin

DEFAULT_TANK = (150, 150, 100, 0, 0, 100)
FLAT_TANK = (100, 50, 100, 0, 0, 0)


@pytest.mark.parametrize("tank, point, value", [
    (DEFAULT_TANK, (0, 0), 0.0),
    (DEFAULT_TANK, (10, 10), 99.0276159),
    (DEFAULT_TANK, (75, 0), 101.2727313),
    (DEFAULT_TANK, (0, 75), 101.2727313),
    (DEFAULT_TANK, (140, 20), 29.5078072),
    (DEFAULT_TANK, (144, 120), 1.7536287),
    (FLAT_TANK, (50, 5), 88.2306336),
    (FLAT_TANK, (90, 40), 6.1791555),
])
def test_potential_gives_the_worked_values(tank, point, value):
    assert quavelin.potential(*tank, *point) == pytest.approx(value, abs=5e-8)


def test_probe_text_is_the_window_probe_with_a_point_separator():
    assert quavelin.probe_text(*DEFAULT_TANK, 10, 10) == "99.0276159455423"
    assert quavelin.probe_text(*DEFAULT_TANK, 0, 0) == "0"
    assert quavelin.probe_text(10, 10, 0, 1e308, 1e308, 1e308, 5, 5) == "7.5000000000323E307"


def test_probe_text_reads_the_same_as_quavelin_map(quavelin_map):
    points = [(10, 10), (75, 5), (-40, 300), (151, 0)]
    args = [a for x, y in points for a in ("--probe", f"{x},{y}")]
    run = quavelin_map(*args, tank=DEFAULT_TANK)
    assert run.returncode == 0, run.stderr
    expected = [line.split(": ")[1] for line in run.stdout.splitlines()]
    assert [quavelin.probe_text(*DEFAULT_TANK, x, y) for x, y in points] == expected


def test_terms_sets_the_number_of_harmonics():
    one = quavelin.potential(*DEFAULT_TANK, 30, 30, terms=1)
    default = quavelin.potential(*DEFAULT_TANK, 30, 30)
    assert default == quavelin.potential(*DEFAULT_TANK, 30, 30, terms=quavelin.DEFAULT_TERMS)
    assert one != default
    # Even harmonics add nothing, so two terms give the first one's value.
    assert quavelin.potential(*DEFAULT_TANK, 30, 30, terms=2) == one
    assert quavelin.potential(*DEFAULT_TANK, 30, 30, terms=1000) == pytest.approx(default, abs=1e-3)


@pytest.mark.parametrize("tank, point, kind, message", [
    ((150, 0, 100, 0, 0, 100), (0, 0), ZeroDivisionError, "Floating point division by zero"),
    ((0, 150, 100, 0, 0, 100), (3, 4), ZeroDivisionError, "Floating point division by zero"),
    ((0, 0, 100, 0, 0, 100), (3, 4), FloatingPointError, "Invalid floating point operation"),
    ((723, 10, 100, 0, 0, 100), (0, 5), OverflowError, "Floating point overflow"),
    # Far outside the tank sinh overflows.
    (DEFAULT_TANK, (200000, 10), OverflowError, "Floating point overflow"),
    # A partial sum beyond a double when it is stored.
    ((10, 10, 0, 0, 0, 1.7e308), (0, 1), OverflowError, "Floating point overflow"),
])
def test_a_fault_raises_pythons_kind_with_the_message_and_the_point(tank, point, kind, message):
    text = f"{message} at ({point[0]}, {point[1]})"
    with pytest.raises(kind) as raised:
        quavelin.potential(*tank, *point)
    assert str(raised.value) == text
    with pytest.raises(kind) as raised:
        quavelin.probe_text(*tank, *point)
    assert str(raised.value) == text


@pytest.mark.parametrize("x, y", [(72.5, 3.25), (0.1, 0.2), (149.99, 75), (1e-300, 7.5), (10, 10)])
def test_a_real_point_gives_the_theory_of_compare_at_it(quavelin_map, x, y):
    run = quavelin_map("--compare", "-", tank=DEFAULT_TANK, stdin=f"x,y,V\n{x},{y},0\n")
    assert run.returncode == 0, run.stderr
    theory = run.stdout.splitlines()[1].split(",")[3]
    assert quavelin.potential(*DEFAULT_TANK, x, y) == float(theory)


def test_a_whole_float_gives_the_maps_bits():
    v = quavelin.potential_map(*FLAT_TANK)
    for x, y in [(0, 0), (37, 12), (100, 50)]:
        assert quavelin.potential(*FLAT_TANK, float(x), float(y)) == v[y, x]
        assert quavelin.potential(*FLAT_TANK, np.float32(x), y) == v[y, x]
        assert quavelin.probe_text(*FLAT_TANK, float(x), y) == quavelin.probe_text(*FLAT_TANK, x, y)


@pytest.mark.parametrize("tank, point, kind, text", [
    ((150, 0, 100, 0, 0, 100), (0.5, 0.0), ZeroDivisionError,
     "Floating point division by zero at (0.5, 0)"),
    ((0, 0, 100, 0, 0, 100), (3, 4.125), FloatingPointError,
     "Invalid floating point operation at (3, 4.125)"),
    (DEFAULT_TANK, (200000.5, 1e-05), OverflowError, "Floating point overflow at (200000.5, 1e-05)"),
])
def test_a_fault_at_a_real_point_names_it_by_its_shortest_text(tank, point, kind, text):
    for function in (quavelin.potential, quavelin.probe_text):
        with pytest.raises(kind) as raised:
            function(*tank, *point)
        assert str(raised.value) == text
