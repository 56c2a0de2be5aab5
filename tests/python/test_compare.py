import io
import pathlib

import numpy as np
import pytest

import quavelin

# The README's example: semicolons, decimal commas, centimetres at 5 px per cm.
SEMICOLON = "x;y;V\n2;2;99,1\n15;0,4;98,5\n"
COMMA = "# tank A\nx,y,V\n10,10,99\n75,2,98.5\n12.5,40.25,95\n0.6,1,97\n"


def cli_comparison(quavelin_map, text, *args, tank=None):
    """The table's columns as floats and the summary's numbers, from quavelin-map."""
    run = quavelin_map("--compare", "-", *args, tank=tank, stdin=text)
    assert run.returncode == 0, run.stderr
    separator, decimal = (";", ",") if ";" in run.stdout.splitlines()[0] else (",", ".")
    rows = [line.replace(decimal, "_").split(separator)
            for line in run.stdout.splitlines()[1:]]
    columns = np.array([[float(field.replace("_", ".")) for field in row] for row in rows]).T
    summary = run.stderr.replace(decimal, "_").replace(",", "").replace("_", ".").split()
    return columns, summary


@pytest.mark.parametrize("text, scale, tank", [
    (SEMICOLON, 5, (150, 150, 100, 0, 0, 100)),
    (COMMA, 1, (150, 150, 100, 0, 0, 100)),
    (COMMA, 2.5, (200, 120, 10, 20, 30, 40)),
])
def test_the_table_and_summary_are_the_clis(quavelin_map, text, scale, tank):
    result = quavelin.compare(*[None, *tank], text=text, scale=scale)
    columns, summary = cli_comparison(quavelin_map, text, "--scale", scale, tank=tank)
    for name, column in zip(["x", "y", "measured", "theory", "difference"], columns):
        array = getattr(result, name)
        assert array.dtype == np.float64
        assert array.tolist() == column.tolist(), name
    # "N points, mean difference M V, RMS difference R V, largest |difference| L V at (x, y)"
    assert result.count == int(summary[0])
    assert result.mean == pytest.approx(float(summary[4]), rel=1e-14, abs=1e-300)
    assert result.rms == pytest.approx(float(summary[8]), rel=1e-14)
    assert result.largest == pytest.approx(float(summary[12]), rel=1e-14)
    assert result.largest == np.max(np.abs(result.difference))
    assert result.largest_at == (float(summary[15].strip("(")), float(summary[16].strip(")")))


def test_a_path_a_file_object_and_the_text_give_the_same(tmp_path):
    path = tmp_path / "lab.csv"
    path.write_bytes(("\ufeff" + SEMICOLON.replace("\n", "\r\n")).encode())
    results = [quavelin.compare(text=SEMICOLON), quavelin.compare(path),
               quavelin.compare(str(path)), quavelin.compare(bytes(path))]
    with open(path, "rb") as binary, open(path, encoding="utf-8") as text:
        results += [quavelin.compare(binary), quavelin.compare(text)]
    results.append(quavelin.compare(io.StringIO(SEMICOLON)))
    for result in results[1:]:
        assert result.theory.tolist() == results[0].theory.tolist()
        assert result.x.tolist() == [2.0, 15.0] and result.count == 2


def test_rows_copied_from_a_spreadsheet_read_as_the_file_of_either_dialect():
    tabbed = [quavelin.compare(text="x\ty\tV\n2\t2\t99,1\n15\t0,4\t98,5\n", scale=5),
              quavelin.compare(text="2\t2\t99.1\r\n15\t0.4\t98.5", scale=5)]
    semicolon = quavelin.compare(text=SEMICOLON, scale=5)
    for result in tabbed:
        for name in ["x", "y", "measured", "theory", "difference"]:
            assert getattr(result, name).tolist() == getattr(semicolon, name).tolist(), name
        assert (result.mean, result.rms, result.largest_at) == (
            semicolon.mean, semicolon.rms, semicolon.largest_at)


def test_a_point_at_a_whole_pixel_is_the_maps_value():
    result = quavelin.compare(text="x;y;V\n0,6;1;97\n", scale=25)  # 0.6 cm is pixel 15
    assert result.theory[0] == quavelin.potential_map(150, 150, 100, 0, 0, 100)[25, 15]


@pytest.mark.parametrize("text, options, message", [
    ("x,y,V\n1,2,3\n1,2\n", {}, "<text>:3: 2 fields where x, y and measured make 3"),
    ("", {}, "<text>: holds no measured point"),
    ("151,3,0\n", {}, "<text>:1: the point (151, 3) lies outside the tank (0 to 150 by 0 to "
                      "150 pixels)"),
    ("x,y,V\n1,0,0\n", {"length": 3, "height": 0},
     "<text>:2: Floating point division by zero at (1, 0)"),
    ("x;y;V\n10;10;99\n", {"scale": 40.5},
     "<text>:2: the point (10, 10) lies outside the tank (0 to 3,7037037037037 by 0 to "
     "3,7037037037037 in the file's unit at a scale of 40,5 pixels to the unit)"),
])
def test_a_bad_file_raises_value_error_as_the_cli_reports_it(quavelin_map, text, options,
                                                            message):
    with pytest.raises(ValueError) as raised:
        quavelin.compare(text=text, **options)
    assert str(raised.value) == message
    tank = [options.get("length", 150), options.get("height", 150), 100, 0, 0, 100]
    scale = ["--scale", str(options["scale"])] if "scale" in options else []
    run = quavelin_map("--compare", "-", *scale, tank=tank, stdin=text)
    assert run.stderr == "quavelin-map: " + message.replace("<text>", "standard input") + "\n"


def test_a_file_is_named_in_its_errors_and_read_only_up_to_the_limit(tmp_path):
    bad = tmp_path / "bad.csv"
    bad.write_text("1,2\n")
    with pytest.raises(ValueError, match=f"^{bad}:1: "):
        quavelin.compare(bad)
    huge = tmp_path / "huge.csv"
    with open(huge, "wb") as file:
        file.truncate(quavelin.MEASUREMENT_FILE_LIMIT + 1)  # sparse: no disk used
    message = f"{huge}: larger than 64 MiB, the most a measurements file may hold"
    with pytest.raises(ValueError) as raised:
        quavelin.compare(huge)
    assert str(raised.value) == message
    with open(huge, "rb") as file, pytest.raises(ValueError):
        quavelin.compare(file)
    with pytest.raises(FileNotFoundError):
        quavelin.compare(tmp_path / "missing.csv")


@pytest.mark.parametrize("call, kind, message", [
    (lambda: quavelin.compare(), TypeError, "compare needs the measurements"),
    (lambda: quavelin.compare("a.csv", text="1,1,1"), TypeError, "not both"),
    (lambda: quavelin.compare(42), TypeError, "measurements must be a path or a file object"),
    (lambda: quavelin.compare(text="1,1,1", scale=0), ValueError, "scale must be above 0"),
    (lambda: quavelin.compare(text="1,1,1", scale=float("inf")), ValueError,
     "scale must be a finite number"),
    (lambda: quavelin.compare(text="1,1,1", terms=0), ValueError, "terms must lie between"),
])
def test_wrong_arguments_are_refused(call, kind, message):
    with pytest.raises(kind, match=message):
        call()
