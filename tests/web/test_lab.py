"""The lab on the web page in headless Chromium: the lines over the map, the measured
points against the theory and the downloads, held against quavelin-map's.

Run by tests/web/run_page_tests.sh, as test_page.py."""

import csv
import glob
import io
import os
import time
import urllib.parse

import pytest
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from conftest import DOWNLOADS
from test_page import PATIENCE, desktop, element, open_page, type_into

SMALL_TANK = {"length": "40", "height": "30"}


def lines_state(browser):
    return element(browser, "lines-layer").get_attribute("data-state")


def wait_for_lines(browser):
    WebDriverWait(browser, PATIENCE, poll_frequency=0.05).until(
        lambda driver: lines_state(driver) in ("ready", "fault"))
    return lines_state(browser)


def downloaded(browser, button_id, name):
    """Clicks a download button and returns the bytes of the file it saves."""
    path = os.path.join(DOWNLOADS, name)
    if os.path.exists(path):
        os.remove(path)
    element(browser, button_id).click()
    WebDriverWait(browser, 30, poll_frequency=0.05).until(
        lambda driver: os.path.exists(path) and not glob.glob(path + "*.crdownload"))
    # Chromium renames the file once it is whole.
    with open(path, "rb") as file:
        return file.read()


def line_rows(text):
    return list(csv.reader(io.StringIO(text)))


def assert_same_lines(page_csv, desktop_csv):
    """The same lines with the same vertices. The WebAssembly core's exp, sin and cos are
    correctly rounded, the desktop's glibc ones not always: a root moves in its last bits,
    and a field line, integrated to 1e-5 px, by a little more."""
    page, desk = line_rows(page_csv), line_rows(desktop_csv)
    assert page[0] == desk[0] == ["kind", "value", "line", "x", "y"]
    assert len(page) == len(desk)
    for ours, theirs in zip(page[1:], desk[1:]):
        assert ours[:3] == theirs[:3]
        for a, b in zip(ours[3:], theirs[3:]):
            assert float(a) == pytest.approx(float(b), abs=1e-6)


def test_the_switches_draw_the_desktops_lines(browser, server):
    open_page(browser, server, "?" + urllib.parse.urlencode(SMALL_TANK))
    assert wait_for_lines(browser) == "ready"
    layer = element(browser, "lines-layer")
    assert layer.find_elements(By.CSS_SELECTOR, "polyline") == []
    args = ["--length", "40", "--height", "30", "--quiet", "--lines", "-"]

    element(browser, "equipotentials").click()
    assert wait_for_lines(browser) == "ready"
    page_csv = downloaded(browser, "download-lines-csv", "linhas.csv").decode()
    assert_same_lines(page_csv, desktop(*args, "--field-lines", "0")[0])
    assert layer.find_elements(By.CSS_SELECTOR, "[data-part=equipotential]")
    labels = {label.text for label in layer.find_elements(By.CSS_SELECTOR, "text[data-part=label]")}
    assert labels and labels <= {f"{level} V" for level in range(10, 100, 10)}

    element(browser, "fieldlines").click()
    assert wait_for_lines(browser) == "ready"
    assert_same_lines(downloaded(browser, "download-lines-csv", "linhas.csv").decode(),
                      desktop(*args)[0])
    assert layer.find_elements(By.CSS_SELECTOR, "[data-part=field-line]")
    assert layer.find_elements(By.CSS_SELECTOR, "[data-part=arrow]")

    # Other levels and another number of field lines, with a wrong value in between that
    # leaves the lines drawn.
    type_into(browser, "levels", "25;abc")
    problem = element(browser, "levels-problem")
    WebDriverWait(browser, 30).until(lambda driver: problem.text != "")
    assert lines_state(browser) == "ready"
    type_into(browser, "levels", "25; 50,5; 75")
    type_into(browser, "fieldlinecount", "3")
    WebDriverWait(browser, 30).until(lambda driver: problem.text == "")
    assert wait_for_lines(browser) == "ready"
    assert_same_lines(downloaded(browser, "download-lines-csv", "linhas.csv").decode(),
                      desktop(*args, "--levels", "25,50.5,75", "--field-lines", "3")[0])

    element(browser, "equipotentials").click()
    element(browser, "fieldlines").click()
    assert wait_for_lines(browser) == "ready"
    assert layer.find_elements(By.CSS_SELECTOR, "polyline, polygon") == []

