import io
import re
import struct
import subprocess
import zlib

import pytest

import quavelin

DEFAULT_TANK = (150, 150, 100, 0, 0, 100)
WIDE_TANK = (300, 120, 0, 50, 100, -20)
MEASURED = "x;y;measured\n# cm, at 5 px per cm\n2;3,5;61,5\n14,5;20;42\n25;9;7,25\n"


def normalised_svg(svg):
    """The SVG with the identifiers that cairo numbers per process renumbered in the order
    they first appear, kind by kind."""
    seen = {}

    def renumber(match):
        kind, number = match.groups()
        return kind + b"%d" % seen.setdefault((kind, number), sum(k == kind for k, _ in seen))

    return re.sub(rb"\b(glyph|clip|surface|image|pattern|source|mask|filter)-?(\d+(?:-\d+)?)\b",
                  renumber, svg)


def png_picture(png):
    """A PNG's header, resolution and decompressed pixel rows."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    chunks, at = {}, 8
    while at < len(png):
        (size,), kind = struct.unpack(">I", png[at:at + 4]), png[at + 4:at + 8]
        chunks[kind] = chunks.get(kind, b"") + png[at + 8:at + 8 + size]
        at += 12 + size
    return chunks[b"IHDR"], chunks.get(b"pHYs"), zlib.decompress(chunks[b"IDAT"])


def cli_figure(quavelin_map, tmp_path, tank, option, *options):
    path = tmp_path / "cli-figure"
    run = quavelin_map(option, path, *options, tank=tank)
    assert run.returncode == 0, run.stderr
    return path.read_bytes()


@pytest.fixture
def measurements(tmp_path):
    path = tmp_path / "measured.csv"
    path.write_text(MEASURED)
    return path


CASES = [
    (DEFAULT_TANK, {}, []),
    (WIDE_TANK, {"levels": [-10, 25.5, 50, 99], "field_lines": 5, "terms": 120, "vmax": 120},
     ["--levels", "-10,25.5,50,99", "--field-lines", 5, "--terms", 120, "--vmax", 120]),
    ((40, 40, 10, 10, 10, 10), {"field_lines": 0}, ["--field-lines", 0]),
]


@pytest.mark.parametrize("tank, keywords, options", CASES)
def test_the_svg_is_that_of_quavelin_map(quavelin_map, tmp_path, tank, keywords, options):
    expected = cli_figure(quavelin_map, tmp_path, tank, "--svg", *options)
    svg = quavelin.figure(*tank, **keywords)
    assert isinstance(svg, bytes) and svg.startswith(b"<?xml")
    assert normalised_svg(svg) == normalised_svg(expected)


def test_a_second_figure_in_the_process_differs_only_in_cairos_identifiers():
    first, second = quavelin.figure(*DEFAULT_TANK), quavelin.figure(*DEFAULT_TANK)
    assert normalised_svg(first) == normalised_svg(second)


@pytest.mark.parametrize("tank, keywords, options", CASES[:2])
def test_the_pdf_is_that_of_quavelin_map(quavelin_map, tmp_path, tank, keywords, options):
    expected = tmp_path / "cli.pdf"
    expected.write_bytes(cli_figure(quavelin_map, tmp_path, tank, "--pdf", *options))
    found = tmp_path / "module.pdf"
    found.write_bytes(quavelin.figure(*tank, format="pdf", **keywords))

    def described(path):
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True)
        text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True,
                              text=True, check=True)
        pages = re.search(r"^Page size:.*$", info.stdout, re.M).group()
        return pages, text.stdout

    assert described(found) == described(expected)
    assert "A4" in described(found)[0]

    def without_dates(pdf):
        return re.sub(rb"/CreationDate \([^)]*\)", b"", pdf)

    assert without_dates(found.read_bytes()) == without_dates(expected.read_bytes())


def test_the_png_is_that_of_quavelin_map_at_300_dpi(quavelin_map, tmp_path):
    expected = png_picture(cli_figure(quavelin_map, tmp_path, WIDE_TANK, "--figure-png"))
    header, resolution, pixels = png_picture(quavelin.figure(*WIDE_TANK, format="png"))
    assert (header, resolution, pixels) == expected
    assert resolution == struct.pack(">IIB", 11811, 11811, 1)  # 300 dpi in pixels per metre


def test_measurements_read_from_a_path_or_a_file_as_compare_reads_them(
        quavelin_map, tmp_path, measurements):
    expected = normalised_svg(cli_figure(quavelin_map, tmp_path, DEFAULT_TANK, "--svg",
                                         "--compare", measurements, "--scale", 5))
    assert expected != normalised_svg(quavelin.figure(*DEFAULT_TANK))
    with open(measurements, "rb") as binary, open(measurements, newline="") as text:
        for source in (measurements, str(measurements), binary, text,
                       io.BytesIO(MEASURED.encode())):
            found = quavelin.figure(*DEFAULT_TANK, measurements=source, scale=5)
            assert normalised_svg(found) == expected, source


@pytest.mark.parametrize("keywords, kind, message", [
    ({"format": "jpeg"}, ValueError, "format must be 'svg', 'pdf' or 'png', not 'jpeg'"),
    ({"scale": 0}, ValueError, "scale must be above 0, not 0.0"),
    ({"scale": float("nan")}, ValueError, "scale must be a finite number, not nan"),
    ({"vmax": float("inf")}, ValueError, "vmax must be a finite number, not inf"),
    ({"levels": [10, float("nan")]}, ValueError, "a level must be a finite number, not nan"),
    ({"field_lines": 1001}, ValueError, "field_lines must lie between 0 and 1000, not 1001"),
    ({"terms": 0}, ValueError, "terms must lie between 1 and 1000, not 0"),
    ({"measurements": 3}, TypeError, "measurements must be a path or a file object, not int"),
    ({"format": None}, TypeError, "incompatible function arguments"),
])
def test_arguments_are_checked(keywords, kind, message):
    with pytest.raises(kind, match=re.escape(message)):
        quavelin.figure(*DEFAULT_TANK, **keywords)


def test_a_tank_without_points_has_no_figure():
    with pytest.raises(ValueError, match="the map has no points and a figure cannot be empty"):
        quavelin.figure(-1, 20, 1, 2, 3, 4)


def test_a_fault_of_the_series_names_its_point():
    with pytest.raises(ZeroDivisionError, match=re.escape("Floating point division by zero at (0, 0)")):
        quavelin.figure(10, 0, 100, 0, 0, 100)


def test_bad_measurements_raise_with_their_file_and_line(tmp_path):
    with pytest.raises(FileNotFoundError):
        quavelin.figure(*DEFAULT_TANK, measurements=tmp_path / "missing.csv")
    bad = tmp_path / "bad.csv"
    bad.write_text("x,y,measured\n1,2,3\n4,five,6\n")
    with pytest.raises(ValueError, match=re.escape(f"{bad}:3: ")):
        quavelin.figure(*DEFAULT_TANK, measurements=bad)
    outside = io.StringIO("x,y,measured\n1,2,3\n40,2,3\n")
    with pytest.raises(ValueError, match=r"^<file>:3: the point \(40, 2\) lies outside"):
        quavelin.figure(*DEFAULT_TANK, measurements=outside, scale=5)
