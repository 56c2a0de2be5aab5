"""axe-core's WCAG 2.0 and 2.1 checks (A and AA) on the page in headless Chromium, in
every language, with the lab on: a map, its lines and measured points in the table, on a
desktop's screen and a phone's. axe-core comes from npm for the tests alone
(tests/web/tools), and is never served with the site.

Run by tests/web/run_page_tests.sh, as test_page.py."""

import os
import urllib.parse

import pytest
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

from test_lab import paste_into, wait_for_lines, wait_for_summary
from test_page import PATIENCE, element, open_page

AXE = os.environ["QUAVELIN_AXE"]
TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]
LAB = {"length": "60", "height": "40", "equipotentials": "1", "fieldlines": "1"}

RUN_AXE = """
const done = arguments[arguments.length - 1];
axe.run(document, {runOnly: {type: "tag", values: arguments[0]}})
    .then((results) => done(results.violations.map((violation) => ({
        id: violation.id,
        nodes: violation.nodes.map((node) => `${node.target.join(" ")}: ${node.failureSummary}`),
    }))))
    .catch((error) => done([{id: "axe failed", nodes: [String(error)]}]));
"""


def violations(browser):
    with open(AXE, encoding="utf-8") as script:
        browser.execute_script(script.read())
    browser.set_script_timeout(120)
    return browser.execute_async_script(RUN_AXE, TAGS)


@pytest.mark.parametrize("width, height", [(1280, 800), (360, 740)], ids=["desktop", "phone"])
def test_axe_finds_no_violation_in_any_language_with_the_lab_on(browser, server, width, height):
    size = browser.get_window_size()
    browser.set_window_size(width, height)
    try:
        open_page(browser, server, "?" + urllib.parse.urlencode(LAB))
        element(browser, "clear-measurements").click()
        paste_into(browser, element(browser, "measurements").find_element(By.CSS_SELECTOR, "tbody input"),
                   "5\t5\t80\n10\t7,5\t20\n30\t20\t55\nabc\t1\t2\n")
        wait_for_summary(browser, "3 medidas")
        layer = element(browser, "lines-layer")
        WebDriverWait(browser, PATIENCE, poll_frequency=0.05).until(
            lambda driver: layer.find_elements(By.CSS_SELECTOR, "[data-part=measurement]"))
        for language in ("pt", "en", "es"):
            Select(element(browser, "language")).select_by_value(language)
            assert wait_for_lines(browser) == "ready"
            element(browser, "map").click()  # the probe's text, and its mark on the map
            assert violations(browser) == [], language
    finally:
        Select(element(browser, "language")).select_by_value("pt")
        element(browser, "clear-measurements").click()
        browser.set_window_size(size["width"], size["height"])
