import io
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


# The presets with a map: "blank" is an empty tray, which nothing fixes yet.
MAPPED_PRESETS = [name for name in quavelin.PRESETS if name != "blank"]


def cli_reads_layouts(quavelin_map):
    return "--layout" in quavelin_map("--help").stdout


@pytest.mark.parametrize("name", MAPPED_PRESETS)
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
        "blank", "parallel-bars", "opposite-dipole", "like-dipole", "point-and-bar", "coaxial",
        "line-and-point", "floating-disc", "insulating-disc", "four-plates")


def test_the_blank_tray_reads_and_has_no_map_until_something_fixes_it():
    layout = quavelin.Layout.preset("blank")
    assert json.loads(layout.to_json())["electrodes"] == []
    with pytest.raises(ValueError, match="no wall or electrode fixes the potential"):
        quavelin.solve(layout)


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


def cli_or_skip(quavelin_map):
    if not cli_reads_layouts(quavelin_map):
        pytest.skip("this quavelin-map reads no layouts")


# Layouts that do not read, and the reason after the layout's name.
UNREADABLE = [
    ('{"tank": [10, 10],', ":1:19: JSON syntax error"),
    (json.dumps({"tank": [10, 10], "walls": {"top": 0, "right": 0, "bottom": 0}}),
     ": walls: the left wall is missing"),
    (layout_text(electrodes=[{"shape": "star", "centre": [5, 5], "volts": 1}]), None),
    (layout_text(electrodes=[{"shape": "disc", "centre": [5, 5], "radius": 0.5, "volts": 1}]),
     ": electrode 1 (disc): radius 0.5 is under 1 px"),
    (layout_text(electrodes=[{"shape": "ring", "centre": [50, 40], "inner": 9, "outer": 9,
                              "volts": 1}]), None),
    (layout_text(electrodes=[{"shape": "point", "centre": [5, 5], "volts": 2e6}]), None),
    (layout_text(tank=(0, 80)), None),
    (layout_text(electrodes=[{"shape": "disc", "centre": [50, 40], "radius": 5, "volts": 1,
                              "colour": "red"}]), None),
    ("{}" + " " * (quavelin.LAYOUT_FILE_LIMIT - 1), None),
]

# Layouts that read but have no solution.
UNSOLVABLE = [
    (layout_text(walls=TRAY), ": no wall or electrode fixes the potential"),
    (layout_text(walls={**TRAY, "left": 0},
                 electrodes=[{"shape": "bar", "from": [0, 10], "to": [20, 10], "width": 2,
                              "volts": 5}]),
     ": a short circuit: electrode 1 (bar) at 5 V and the left wall at 0 V are one conductor"),
    (layout_text(electrodes=[{"shape": "disc", "centre": [30, 30], "radius": 5, "volts": 1},
                             {"shape": "disc", "centre": [38, 30], "radius": 5, "volts": 2}]),
     ": a short circuit: electrode 1 (disc) at 1 V and electrode 2 (disc) at 2 V are one "
     "conductor"),
]


UNREADABLE_IDS = ["syntax", "wall-missing", "unknown-shape", "under-a-pixel", "ring-not-hollow",
                  "volts-beyond-limit", "tank-side", "unknown-key", "oversized"]
UNSOLVABLE_IDS = ["nothing-fixes", "short-to-a-wall", "short-between-electrodes"]


@pytest.mark.parametrize("text, reason", UNREADABLE, ids=UNREADABLE_IDS)
def test_a_layout_that_does_not_read_raises_value_error(text, reason):
    with pytest.raises(ValueError) as raised:
        quavelin.Layout(text)
    assert str(raised.value).startswith("<text>:")
    if reason is not None:
        assert str(raised.value) == "<text>" + reason


@pytest.mark.parametrize("text, reason", UNSOLVABLE, ids=UNSOLVABLE_IDS)
def test_a_layout_without_a_solution_raises_value_error(text, reason):
    layout = quavelin.Layout(text)
    with pytest.raises(ValueError) as raised:
        quavelin.solve(layout)
    assert str(raised.value) == "<text>" + reason


@pytest.mark.parametrize("text", [text for text, _ in UNREADABLE + UNSOLVABLE],
                         ids=UNREADABLE_IDS + UNSOLVABLE_IDS)
def test_the_messages_are_those_of_quavelin_map(quavelin_map, tmp_path, text):
    cli_or_skip(quavelin_map)
    path = tmp_path / "layout.json"
    path.write_text(text)
    with pytest.raises(ValueError) as raised:
        quavelin.solve(quavelin.Layout.from_file(path))
    run = quavelin_map("--layout", path, "--probe", "0,0")
    assert run.returncode == 1
    assert run.stderr == f"quavelin-map: {raised.value}\n"


def test_unknown_presets_and_missing_files_raise():
    with pytest.raises(ValueError, match="coaxial"):
        quavelin.Layout.preset("coax")
    with pytest.raises(FileNotFoundError):
        quavelin.Layout.from_file("/nonexistent/layout.json")


@pytest.mark.parametrize("point, message", [
    ((30, 10), "No potential is defined at (30, 10)"),
    ((30.5, 10.25), "No potential is defined at (30.5, 10.25)"),
    ((17, 10), "No potential inside an insulator at (17, 10)"),
    ((17.5, 10.5), "No potential inside an insulator at (17.5, 10.5)"),
])
def test_a_point_without_a_potential_raises_naming_it(quavelin_map, tmp_path, point, message):
    solution = quavelin.solve(quavelin.Layout(json.dumps(CLOSED_OFF)))
    for answer in (solution.potential, solution.probe_text):
        with pytest.raises(ValueError) as raised:
            answer(*point)
        assert str(raised.value) == message
    if cli_reads_layouts(quavelin_map):
        path = tmp_path / "closed-off.json"
        path.write_text(json.dumps(CLOSED_OFF))
        run = quavelin_map("--layout", path, "--probe", "%s,%s" % point)
        assert run.returncode == 1 and run.stderr == f"quavelin-map: {message}\n"


def test_inside_an_electrode_the_potential_is_its_voltage():
    solution = quavelin.solve(quavelin.Layout.preset("floating-disc"))
    floating = solution.electrode_volts[-1]
    assert solution.potential(150, 100) == floating
    assert solution.potential(150.5, 112.25) == floating
    assert float(solution.probe_text(150, 100)) == pytest.approx(floating, rel=1e-14)


def test_the_coax_probe_is_that_of_quavelin_map(quavelin_map):
    solution = quavelin.solve(quavelin.Layout.preset("coaxial"))
    points = [(75, 40), (75.5, 40.25), (100, 100), (3, 3)]
    if not cli_reads_layouts(quavelin_map):
        pytest.skip("this quavelin-map reads no layouts")
    run = quavelin_map("--preset", "coaxial",
                       *[a for x, y in points for a in ("--probe", f"{x},{y}")])
    assert run.returncode == 0, run.stderr
    assert [line.split(": ")[1] for line in run.stdout.splitlines()] == \
        [solution.probe_text(x, y) for x, y in points]


@pytest.mark.parametrize("name", MAPPED_PRESETS)
def test_each_presets_probes_are_those_of_quavelin_map(quavelin_map, name):
    cli_or_skip(quavelin_map)
    solution = quavelin.solve(quavelin.Layout.preset(name))
    values = solution.potential_map()
    rows, columns = values.shape
    corners = [(3, 3), (columns // 4, rows // 3), (columns // 2 + 7, rows // 2 - 5),
               (columns - 20, rows - 10)]
    points = [(x, y) for x, y in corners if not np.isnan(values[y, x])]
    points += [(x + 0.5, y + 0.25) for x, y in points
               if not np.isnan(values[y:y + 2, x:x + 2]).any()]
    run = quavelin_map("--preset", name, *[a for x, y in points for a in ("--probe", f"{x},{y}")])
    assert run.returncode == 0, run.stderr
    assert [line.split(": ")[1] for line in run.stdout.splitlines()] == \
        [solution.probe_text(x, y) for x, y in points]


def test_real_points_of_the_coax_follow_the_logarithm():
    solution = quavelin.solve(quavelin.Layout.preset("coaxial"))
    worst = 0
    for r in np.linspace(11, 79, 25):
        for angle in np.linspace(0, 2 * math.pi, 13)[:-1] + 0.1:
            x, y = 100 + r * math.cos(angle), 100 + r * math.sin(angle)
            exact = 10 * math.log(r / 80) / math.log(10 / 80)
            worst = max(worst, abs(solution.potential(x, y) - exact))
    assert worst < 0.05


def test_the_map_is_quavelin_maps_csv(quavelin_map, tmp_path):
    cli_or_skip(quavelin_map)
    path = tmp_path / "map.csv"
    run = quavelin_map("--preset", "insulating-disc", "--csv", path)
    assert run.returncode == 0, run.stderr
    expected = np.genfromtxt(path, delimiter=",", skip_header=1, filling_values=np.nan)
    values = quavelin.solve(quavelin.Layout.preset("insulating-disc")).potential_map()
    assert np.array_equal(values.T.ravel(), expected[:, 2], equal_nan=True)


def test_the_coax_lines_are_its_circles_and_radii():
    solution = quavelin.solve(quavelin.Layout.preset("coaxial"))
    found = solution.lines(field_lines=8)
    equipotentials = [line for line in found if line.kind == "equipotential"]
    field = [line for line in found if line.kind == "field"]
    # vmax defaults to the highest fixed voltage, 10 V: the levels 1, 2, ..., 9 V.
    assert sorted({line.value for line in equipotentials}) == pytest.approx(range(1, 10))
    for line in equipotentials:
        r = np.hypot(line.points[:, 0] - 100, line.points[:, 1] - 100)
        assert np.abs(r - 80 * 8 ** (-line.value / 10)).max() < 0.2
    assert len(field) == 8
    for line in field:
        r = np.hypot(line.points[:, 0] - 100, line.points[:, 1] - 100)
        # From 1 px outside the disc at 10 V out to the ring at 0 V, along a radius.
        assert r[0] == pytest.approx(11, abs=0.5) and r[-1] == pytest.approx(80, abs=1)
        angles = np.arctan2(line.points[:, 1] - 100, line.points[:, 0] - 100)
        assert np.ptp(np.unwrap(angles)) < 0.02


def test_lines_take_levels_vmax_and_no_field_lines():
    solution = quavelin.solve(quavelin.Layout.preset("point-and-bar"))
    found = solution.lines(levels=[2.5, 7.5], field_lines=0)
    assert {line.value for line in found} == {2.5, 7.5}
    for line in found:
        values = [solution.potential(x, y) for x, y in line.points]
        assert np.abs(np.array(values) - line.value).max() < 1e-3
    halves = {line.value for line in solution.lines(vmax=20, field_lines=0)}
    assert halves == {2.0, 4.0, 6.0, 8.0}
    with pytest.raises(ValueError, match="field_lines"):
        solution.lines(field_lines=1001)


@pytest.mark.parametrize("name", MAPPED_PRESETS)
def test_the_lines_are_those_of_quavelin_map(quavelin_map, tmp_path, name):
    cli_or_skip(quavelin_map)
    import test_lines
    expected = test_lines.csv_lines(quavelin_map, tmp_path, None, "--preset", name,
                                    "--field-lines", "6")
    found = quavelin.solve(quavelin.Layout.preset(name)).lines(field_lines=6)
    assert [(line.kind, line.value, line.number) for line in found] == \
        [(kind, value, number) for kind, value, number, _ in expected]
    for line, (*_, points) in zip(found, expected):
        assert np.array_equal(line.points, points)


MEASURED_IN_THE_COAX = "x,y,V\n75,40,1.1\n100.5,130.25,3.5\n# by the ring\n150,100,0.4\n"


def test_compare_takes_the_solution_as_theory(tmp_path):
    solution = quavelin.solve(quavelin.Layout.preset("coaxial"))
    result = solution.compare(text=MEASURED_IN_THE_COAX)
    assert result.count == 3
    assert list(result.theory) == [solution.potential(75, 40),
                                   solution.potential(100.5, 130.25),
                                   solution.potential(150, 100)]
    assert np.array_equal(result.difference, result.measured - result.theory)
    path = tmp_path / "measured.csv"
    path.write_text(MEASURED_IN_THE_COAX.replace("75,40", "15,8").replace("100.5,130.25", "20.1,26.05")
                    .replace("150,100", "30,20"))
    scaled = solution.compare(path, scale=5)
    assert np.array_equal(scaled.theory, result.theory)


def test_compare_names_a_point_without_a_potential():
    solution = quavelin.solve(quavelin.Layout(json.dumps(CLOSED_OFF)))
    with pytest.raises(ValueError, match=r"^<text>:3: "):
        solution.compare(text="x,y,V\n5,5,9\n30,10,1\n")


def test_compare_is_that_of_quavelin_map(quavelin_map):
    cli_or_skip(quavelin_map)
    import test_compare
    columns, _ = test_compare.cli_comparison(quavelin_map, MEASURED_IN_THE_COAX,
                                             "--preset", "coaxial")
    result = quavelin.solve(quavelin.Layout.preset("coaxial")).compare(
        text=MEASURED_IN_THE_COAX)
    for name, column in zip(["x", "y", "measured", "theory", "difference"], columns):
        assert getattr(result, name).tolist() == column.tolist(), name


def test_the_figure_draws_the_layout():
    import test_figure
    solution = quavelin.solve(quavelin.Layout.preset("floating-disc"))
    svg = solution.figure()
    assert svg.startswith(b"<?xml") and svg.rstrip().endswith(b"</svg>")
    assert solution.figure(format="pdf").startswith(b"%PDF")
    header, _, _ = test_figure.png_picture(solution.figure(format="png"))
    assert len(header) == 13
    plain = solution.figure(field_lines=0)
    marked = solution.figure(measurements=io.StringIO("x,y,V\n60,100,3\n"), field_lines=0)
    assert test_figure.normalised_svg(marked) != test_figure.normalised_svg(plain)
    other = quavelin.solve(quavelin.Layout.preset("coaxial")).figure(field_lines=0)
    assert test_figure.normalised_svg(other) != test_figure.normalised_svg(plain)
    with pytest.raises(ValueError, match="format"):
        solution.figure(format="gif")


def test_the_figure_is_that_of_quavelin_map(quavelin_map, tmp_path):
    cli_or_skip(quavelin_map)
    import test_figure
    path = tmp_path / "figure.svg"
    run = quavelin_map("--preset", "floating-disc", "--svg", path, "--field-lines", "4")
    assert run.returncode == 0, run.stderr
    svg = quavelin.solve(quavelin.Layout.preset("floating-disc")).figure(field_lines=4)
    assert test_figure.normalised_svg(svg) == test_figure.normalised_svg(path.read_bytes())


def test_a_files_figure_is_captioned_as_quavelin_maps(quavelin_map, tmp_path):
    cli_or_skip(quavelin_map)
    import test_figure
    folder = tmp_path / "trays"
    folder.mkdir()
    path = folder / "my tray.json"
    path.write_text(quavelin.Layout.preset("opposite-dipole").to_json())
    figure = tmp_path / "figure.svg"
    run = quavelin_map("--layout", path, "--svg", figure, "--field-lines", "2")
    assert run.returncode == 0, run.stderr
    solution = quavelin.solve(quavelin.Layout.from_file(path))
    assert solution.layout.name == str(path)
    svg = solution.figure(field_lines=2)
    assert test_figure.normalised_svg(svg) == test_figure.normalised_svg(figure.read_bytes())
    # The text's caption differs: it names no file.
    from_text = quavelin.solve(quavelin.Layout(path.read_text())).figure(field_lines=2)
    assert test_figure.normalised_svg(from_text) != test_figure.normalised_svg(svg)
