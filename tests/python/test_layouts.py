import json
import math

import numpy as np
import pytest

import quavelin

# Left plate at 10 V, the other walls insulating; an insulating strip from wall to wall
# closes off the right part, where a floating disc has nothing to take its voltage from.
CLOSED_OFF = {
    "tank": [40, 20],
    "walls": {"top": "insulating", "right": "insulating", "bottom": "insulating", "left": 10},
    "electrodes": [
        {"shape": "disc", "centre": [8, 10], "radius": 2, "volts": 0},
        {"shape": "disc", "centre": [30, 10], "radius": 3, "volts": "floating"},
    ],
    "insulators": [{"shape": "rectangle", "from": [15, -1], "to": [20, 21]}],
}

TRAY = {"top": "insulating", "right": "insulating", "bottom": "insulating", "left": "insulating"}


def layout_text(walls=None, electrodes=(), tank=(100, 80)):
    return json.dumps({"tank": list(tank), "walls": walls or {**TRAY, "left": 10},
                       "electrodes": list(electrodes)})


def cli_reads_layouts(quavelin_map):
    return "--layout" in quavelin_map("--help").stdout


@pytest.mark.parametrize("name", quavelin.PRESETS)
def test_each_preset_solves_to_a_map_between_its_voltages(name):
    layout = quavelin.Layout.preset(name)
    solution = quavelin.solve(layout)
    values = solution.potential_map()
    assert values.dtype == np.float64
    assert values.shape == (layout.height + 1, layout.length + 1)
    described = json.loads(layout.to_json())
    # NaN inside the insulators only: every preset's water reaches a fixed voltage.
    assert np.isnan(values).any() == bool(described.get("insulators"))
    fixed = [e["volts"] for e in described.get("electrodes", []) if e["volts"] != "floating"]
    fixed += [v for v in described["walls"].values() if v != "insulating"]
    assert np.nanmin(values) >= min(fixed) - 1e-9 and np.nanmax(values) <= max(fixed) + 1e-9
    assert np.nanmax(values) - np.nanmin(values) > 1


def test_the_presets_are_the_kits_trays():
    assert quavelin.PRESETS == (
        "parallel-bars", "opposite-dipole", "like-dipole", "point-and-bar", "coaxial",
        "line-and-point", "floating-disc", "insulating-disc", "four-plates")


@pytest.mark.parametrize("name", quavelin.PRESETS)
def test_a_layout_reads_back_from_its_json_and_its_file(name, tmp_path):
    text = quavelin.Layout.preset(name).to_json()
    assert quavelin.Layout(text).to_json() == text
    path = tmp_path / f"{name}.json"
    path.write_text(text)
    for source in (path, str(path), bytes(path)):
        read = quavelin.Layout.from_file(source)
        assert read.to_json() == text
        assert read.name == str(path)


def test_print_layout_is_to_json(quavelin_map):
    if not cli_reads_layouts(quavelin_map):
        pytest.skip("this quavelin-map reads no layouts")
    for name in quavelin.PRESETS:
        run = quavelin_map("--preset", name, "--print-layout")
        assert run.returncode == 0, run.stderr
        assert run.stdout == quavelin.Layout.preset(name).to_json()


def test_the_map_is_indexed_y_then_x():
    # The point electrode at (150, 70) holds 10 V, the bar along y = 150 holds 0 V.
    values = quavelin.solve(quavelin.Layout.preset("line-and-point")).potential_map()
    assert values[70, 150] == 10
    assert (values[150, 20:281] == 0).all()
    assert values[150, 70] == 0


def test_the_coax_map_follows_the_logarithm():
    # A disc of radius 10 px at 10 V inside a ring from 80 px at 0 V, centred at (100, 100).
    values = quavelin.solve(quavelin.Layout.preset("coaxial")).potential_map()
    y, x = np.indices(values.shape)
    r = np.hypot(x - 100, y - 100)
    between = (r > 10) & (r < 80)
    exact = 10 * np.log(r[between] / 80) / math.log(10 / 80)
    assert np.abs(values[between] - exact).max() < 0.02


def test_undefined_points_and_insulators_are_nan():
    solution = quavelin.solve(quavelin.Layout(json.dumps(CLOSED_OFF)))
    values = solution.potential_map()
    assert np.isnan(values[:, 15:21]).all()  # the insulating strip
    assert np.isnan(values[:, 21:]).all()    # closed off, the floating disc too
    assert not np.isnan(values[:, :15]).any()
    assert solution.electrode_volts[0] == 0
    assert np.isnan(solution.electrode_volts[1])


def test_floating_electrodes_take_their_solved_voltage():
    solution = quavelin.solve(quavelin.Layout.preset("floating-disc"))
    layout = json.loads(solution.layout.to_json())
    volts = solution.electrode_volts
    assert len(volts) == len(layout["electrodes"])
    for solved, electrode in zip(volts, layout["electrodes"]):
        if electrode["volts"] == "floating":
            # Between the bars' voltages, and the map holds it on the disc.
            assert 0 < solved < 10
            x, y = electrode["centre"]
            assert solution.potential_map()[round(y), round(x)] == solved
        else:
            assert solved == electrode["volts"]


def test_a_floating_electrode_touching_a_fixed_one_takes_its_voltage():
    text = layout_text(electrodes=[
        {"shape": "disc", "centre": [50, 40], "radius": 5, "volts": 3},
        {"shape": "disc", "centre": [58, 40], "radius": 5, "volts": "floating"},
    ])
    assert list(quavelin.solve(quavelin.Layout(text)).electrode_volts) == [3, 3]


BAD_LAYOUTS = [
    ('{"tank": [10, 10],', "<text>:1:19: JSON syntax error"),
    (layout_text(electrodes=[{"shape": "star", "centre": [5, 5], "volts": 1}]), None),
    (layout_text(electrodes=[{"shape": "disc", "centre": [5, 5], "radius": 0.5, "volts": 1}]),
     None),
    (layout_text(electrodes=[{"shape": "ring", "centre": [50, 40], "inner": 9, "outer": 9,
                              "volts": 1}]), None),
    (layout_text(electrodes=[{"shape": "point", "centre": [5, 5], "volts": 2e6}]), None),
    (layout_text(tank=(0, 80)), None),
    (json.dumps({"tank": [10, 10], "walls": {"top": 0, "right": 0, "bottom": 0}}), None),
    (layout_text(electrodes=[{"shape": "disc", "centre": [50, 40], "radius": 5, "volts": 1,
                              "colour": "red"}]), None),
]


@pytest.mark.parametrize("text, message", BAD_LAYOUTS)
def test_a_layout_that_does_not_read_raises_value_error(text, message):
    with pytest.raises(ValueError) as raised:
        quavelin.Layout(text)
    assert str(raised.value).startswith("<text>")
    if message is not None:
        assert str(raised.value) == message
