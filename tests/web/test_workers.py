"""The map and the lines shared among several engine workers in headless Chromium: the same
pixels, the same first fault and the same lines' files as one worker gives.

Run by tests/web/run_page_tests.sh, as test_page.py."""

import csv
import io
import os
import re
import subprocess
import urllib.parse

import pytest

from test_lab import assert_same_lines, downloaded, wait_for_lines
from test_page import canvas_pixels, desktop, element, open_page, tank_arguments

# The WebAssembly core's quavelin-map --csv, beside the site: the page's own arithmetic.
MAP_CSV = os.path.join(os.path.dirname(os.path.abspath(os.environ["QUAVELIN_SITE"])), "mapcsv.js")
# More workers than this machine's cores, and a number that does not halve the columns.
SEVERAL = 3


@pytest.fixture
def sharing(browser, server):
    """share(count, query) opens the page with its work shared among `count` workers, as the
    tests' own setting asks, checks that its map was, and returns the map's state."""
    def share(count, query=""):
        browser.get(server)
        browser.execute_script("localStorage.setItem('quavelin.workers', arguments[0])", str(count))
        state = open_page(browser, server, query)
        workers = browser.execute_script(
            "const maps = performance.getEntriesByName('map');"
            "return maps.length ? maps[maps.length - 1].detail.workers : null;")
        assert workers == count
        return state

    yield share
    browser.execute_script("localStorage.removeItem('quavelin.workers')")


def wasm_map_colours(texts):
    """The band colours, row by row, and the fault, of the WebAssembly core's sweep."""
    done = subprocess.run(["node", "--no-experimental-fetch", MAP_CSV, *tank_arguments(texts)],
                          capture_output=True, text=True)
    rows = list(csv.DictReader(io.StringIO(done.stdout)))
    columns = 1 + max(int(row["x"]) for row in rows)
    by_point = {(int(row["x"]), int(row["y"])): row["colour"] for row in rows}
    lines = 1 + max(y for _, y in by_point)
    return [by_point[(x, y)] for y in range(lines) for x in range(columns)]


@pytest.mark.parametrize("texts", [
    {},
    {"length": "61", "height": "40", "v2": "-30", "v3": "55"},
    {"length": "1", "height": "40", "vmax": "50"},  # fewer columns than workers
    {"length": "300", "height": "7"},
])
def test_a_map_shared_among_workers_has_the_pixels_of_one(browser, sharing, texts):
    expected = wasm_map_colours(texts)
    query = "?" + urllib.parse.urlencode(texts)
    for count in (1, SEVERAL):
        assert sharing(count, query) == "ready"
        _, _, colours = canvas_pixels(browser)
        assert colours == expected, f"{count} workers"


@pytest.mark.parametrize("texts", [
    {"height": "0"},                                    # every share faults at its first point
    {"length": "30", "height": "10", "v1": "1,5e308"},  # the later columns overflow too
    {"length": "723", "height": "10"},
])
def test_a_map_shared_among_workers_shows_the_first_fault_in_sweep_order(browser, sharing, texts):
    _, err = desktop(*tank_arguments(texts), "--quiet", "--csv", "-")
    x, y = re.search(r"at \((-?\d+), (-?\d+)\)$", err.strip()).groups()
    messages = []
    for count in (1, SEVERAL):
        assert sharing(count, "?" + urllib.parse.urlencode(texts)) == "fault"
        messages.append(element(browser, "message").text)
    assert messages[0] == messages[1]
    assert messages[1].endswith(f" em ({x}; {y})")


def test_lines_shared_among_workers_give_the_files_of_one(browser, sharing):
    query = "?" + urllib.parse.urlencode({"length": "40", "height": "30", "v3": "40",
                                          "equipotentials": "1", "fieldlines": "1"})
    files = []
    for count in (1, SEVERAL):
        sharing(count, query)
        assert wait_for_lines(browser) == "ready"
        assert browser.execute_script(
            "const lines = performance.getEntriesByName('lines');"
            "return lines[lines.length - 1].detail.workers;") == count
        files.append((downloaded(browser, "download-lines-csv", "linhas.csv"),
                      downloaded(browser, "download-figure-svg", "figura.svg")))
    assert files[0] == files[1]
    desktop_csv, _ = desktop("--length", "40", "--height", "30", "--v3", "40", "--quiet",
                             "--lines", "-")
    assert_same_lines(files[1][0].decode(), desktop_csv)
