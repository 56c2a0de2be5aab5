import csv
import os
import signal
import subprocess
import sys
import time

import numpy as np
import pytest

import quavelin

DEFAULT_TANK = (150, 150, 100, 0, 0, 100)


def csv_map(quavelin_map, tmp_path, tank, *options):
    """quavelin-map's CSV of a tank as an array of potentials [y, x] and one of colours."""
    length, height = tank[:2]
    path = tmp_path / "map.csv"
    run = quavelin_map("--csv", path, *options, tank=tank)
    assert run.returncode == 0, run.stderr
    potentials = np.full((height + 1, length + 1), np.nan)
    colours = np.zeros((height + 1, length + 1, 3), np.uint8)
    with open(path, newline="") as table:
        for row in csv.DictReader(table):
            x, y = int(row["x"]), int(row["y"])
            potentials[y, x] = float(row["potential"])  # the shortest text of the double
            colours[y, x] = list(bytes.fromhex(row["colour"][1:]))
    return potentials, colours


@pytest.mark.parametrize("tank, engine", [
    (DEFAULT_TANK, "fast"),
    ((37, 12, -3.5, 250, 1e-3, 7), "fast"),
    ((12, 37, -3.5, 250, 1e-3, 7), "literal"),
    ((30, 20, 100, 0, 0, 100), "literal"),
    ((506, 7, 100, 0, 0, 100), "fast"),
])
def test_the_map_holds_exactly_the_doubles_of_the_csv(quavelin_map, tmp_path, tank, engine):
    expected, _ = csv_map(quavelin_map, tmp_path, tank, "--engine", engine)
    potentials = quavelin.potential_map(*tank, engine=engine)
    assert potentials.dtype == np.float64 and potentials.shape == expected.shape
    assert np.array_equal(potentials, expected)


def test_the_map_is_indexed_y_then_x_and_agrees_with_potential():
    tank = (100, 50, 100, 0, 0, 0)
    potentials = quavelin.potential_map(*tank)
    assert potentials.shape == (51, 101)
    for x, y in [(50, 5), (80, 10), (90, 40), (0, 25), (100, 50)]:
        assert potentials[y, x] == quavelin.potential(*tank, x, y)


def test_both_engines_agree_for_any_number_of_terms():
    tank = (24, 18, 100, -20, 5, 60)
    for terms in (1, 7, 120):
        fast = quavelin.potential_map(*tank, terms=terms)
        literal = quavelin.potential_map(*tank, terms=terms, engine="literal")
        assert np.array_equal(fast, literal)
        assert fast[12, 17] == quavelin.potential(*tank, 17, 12, terms=terms)


@pytest.mark.parametrize("length, height, shape", [(-1, 5, (6, 0)), (4, -7, (0, 5)),
                                                   (-3, -3, (0, 0)), (0, -1, (0, 1))])
def test_a_negative_side_gives_an_empty_map(length, height, shape):
    assert quavelin.potential_map(length, height, 1, 2, 3, 4).shape == shape


@pytest.mark.parametrize("tank, kind, message", [
    ((150, 0, 100, 0, 0, 100), ZeroDivisionError, "Floating point division by zero at (0, 0)"),
    ((0, 150, 100, 0, 0, 100), ZeroDivisionError, "Floating point division by zero at (0, 0)"),
    ((0, 0, 100, 0, 0, 100), FloatingPointError, "Invalid floating point operation at (0, 0)"),
    ((723, 10, 100, 0, 0, 100), OverflowError, "Floating point overflow at (0, 0)"),
    ((10, 723, 100, 0, 0, 100), OverflowError, "Floating point overflow at (0, 0)"),
    # (0, 0) is 0; the left plate's sum is beyond a double from (0, 1) on.
    ((10, 10, 0, 0, 0, 1.7e308), OverflowError, "Floating point overflow at (0, 1)"),
])
@pytest.mark.parametrize("engine", ["fast", "literal"])
def test_a_fault_raises_with_the_message_of_quavelin_map(quavelin_map, tank, kind, message,
                                                         engine):
    with pytest.raises(kind) as raised:
        quavelin.potential_map(*tank, engine=engine)
    assert str(raised.value) == message
    run = quavelin_map("--engine", engine, tank=tank)
    assert run.returncode == 1 and run.stderr == f"quavelin-map: {message}\n"


def test_band_colors_are_the_colours_of_the_csv(quavelin_map, tmp_path):
    tank = (60, 45, 100, 30, -10, 70)
    _, expected = csv_map(quavelin_map, tmp_path, tank)  # --vmax 100 by default
    assert np.array_equal(quavelin.band_colors(quavelin.potential_map(*tank), 100), expected)


def test_ctrl_c_interrupts_a_long_map(run_python):
    # Hours of work: only an interrupt ends it within the time allowed.
    script = ("import quavelin; print('sweeping', flush=True); "
              "quavelin.potential_map(1000, 1000, 1, 2, 3, 4, terms=1000, engine='literal')")
    process = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    try:
        assert process.stdout.readline() == "sweeping\n"
        time.sleep(0.5)
        process.send_signal(signal.SIGINT)
        _, stderr = process.communicate(timeout=60)
    finally:
        process.kill()
    assert process.returncode != 0
    assert stderr.rstrip().endswith("KeyboardInterrupt"), stderr


# Work of hours, or of far longer than this thread's few sleeps, in another thread: this
# one only gets on if the GIL is released.
LONG_WORK = {
    "sweep": ("import quavelin",
              'quavelin.potential_map(1000, 1000, 1, 2, 3, 4, terms=1000, engine="literal")', 50),
    "solve": ("import json, quavelin\n"
              "layout = quavelin.Layout(json.dumps({\n"
              '    "tank": [999, 999],\n'
              '    "walls": {"top": "insulating", "right": 0, "bottom": "insulating", "left": 10},\n'
              '    "electrodes": [{"shape": "disc", "centre": [500.3, 500.6], "radius": 40,\n'
              '                    "volts": "floating"}]}))',
              "quavelin.solve(layout)", 5),
}


@pytest.mark.parametrize("work", sorted(LONG_WORK))
def test_long_work_lets_other_threads_run(run_python, work):
    setup, call, sleeps = LONG_WORK[work]
    script = f"""{setup}
import os, threading, time
worker = threading.Thread(target=lambda: {call}, daemon=True)
worker.start()
for _ in range({sleeps}):
    time.sleep(0.01)
print("ran alongside" if worker.is_alive() else "work ended", flush=True)
os._exit(0)
"""
    run = run_python(script, timeout=120)
    assert run.stdout == "ran alongside\n", run.stderr


def test_threads_give_the_same_bits():
    # Large enough for the fast engine to spread the map over threads.
    serial = quavelin.potential_map(400, 300, 100, -7.5, 20, 100, threads=1)
    for threads in (2, 3, None):
        assert np.array_equal(
            quavelin.potential_map(400, 300, 100, -7.5, 20, 100, threads=threads), serial)


@pytest.mark.parametrize("threads", [0, 257, -1])
def test_threads_out_of_range_are_refused(threads):
    with pytest.raises(ValueError, match="threads"):
        quavelin.potential_map(10, 10, 100, 0, 0, 100, threads=threads)
