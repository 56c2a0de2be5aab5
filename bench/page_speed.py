"""The web page's speed in headless Chromium, run on demand:
    bash scripts/web.sh build && /usr/bin/python3 bench/page_speed.py build-web/site
Prints the time until the engine is compiled and running in its worker, the seconds that
the default map and a 999 x 999 map take, from the page's own marks, and how long the lines
take to be drawn after both switches are clicked on the default tank and after a field is
changed with the lines on. The map and the lines are shared among as many workers as the
browser reports cores, up to 4; WORKERS=N shares them among N instead."""

import functools
import http.server
import os
import statistics
import sys
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_and_browse(site):
    """The site served on 127.0.0.1 and a headless Chromium: (server, its address, browser)."""
    httpd = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=site))
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{httpd.server_address[1]}/"
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,900"):
        options.add_argument(argument)
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    return httpd, url, browser


# Records when the lines' layer becomes ready, from the page's clock.
WATCH_LINES = """
window.linesReadyAt = [];
const layer = document.getElementById("lines-layer");
new MutationObserver(() => {
    if (layer.dataset.state === "ready") window.linesReadyAt.push(performance.now());
}).observe(layer, { attributes: true, attributeFilter: ["data-state"] });
"""


def wait_until_drawn(browser):
    WebDriverWait(browser, 1200, poll_frequency=0.02).until(lambda driver: driver.execute_script(
        "return document.getElementById('map').dataset.state === 'ready' &&"
        " document.getElementById('lines-layer').dataset.state === 'ready';"))


def lines_seconds(browser, url, query, action, runs):
    """The seconds from `action`, a script that returns the page's time as it acts, until
    the lines are drawn: the best and the median of `runs`."""
    seconds = []
    for _ in range(runs):
        browser.get(url + query)
        wait_until_drawn(browser)
        started = browser.execute_script(WATCH_LINES + action)
        WebDriverWait(browser, 1200, poll_frequency=0.02).until(
            lambda driver: driver.execute_script("return window.linesReadyAt.length > 0;"))
        wait_until_drawn(browser)
        drawn = browser.execute_script("return window.linesReadyAt[0];")
        seconds.append((drawn - started) / 1000)
    return min(seconds), statistics.median(seconds)


CLICK_BOTH_SWITCHES = """
const clicked = performance.now();
document.getElementById("equipotentials").click();
document.getElementById("fieldlines").click();
return clicked;
"""

CHANGE_V1 = """
const field = document.getElementById("v1");
const changed = performance.now();
field.value = field.value === "90" ? "100" : "90";
field.dispatchEvent(new Event("input", { bubbles: true }));
return changed;
"""


def main(site):
    httpd, url, browser = serve_and_browse(site)
    if os.environ.get("WORKERS"):
        browser.get(url)
        browser.execute_script("localStorage.setItem('quavelin.workers', arguments[0])",
                               os.environ["WORKERS"])

    def map_seconds(query, runs):
        best = []
        for _ in range(runs):
            browser.get(url + query)
            WebDriverWait(browser, 1200, poll_frequency=0.02).until(
                lambda driver: driver.find_element(By.ID, "map").get_attribute("data-state")
                in ("ready", "fault"))
            marks = browser.execute_script(
                "const at = (name) => performance.getEntriesByName(name)[0];"
                "return [at('engine-compiled').startTime, at('engine-ready').startTime,"
                " at('map').duration, at('map').detail.workers];")
            best.append(marks)
        return min(best, key=lambda marks: marks[2]), min(m[1] for m in best)

    try:
        (compiled, ready, default, workers), fastest_ready = map_seconds("", 5)
        print(f"cores the browser reports: {browser.execute_script('return navigator.hardwareConcurrency;')};"
              f" workers sharing a map or its lines: {workers}")
        print(f"engine compiled: {compiled / 1000:.3f} s after the page's start")
        print(f"engine ready in its worker: {fastest_ready / 1000:.3f} s (best of 5 loads)")
        print(f"default map (150 x 150, 50 harmonics): {default / 1000:.3f} s (best of 5)")
        (_, _, large, _), _ = map_seconds("?length=999&height=999", 3)
        print(f"999 x 999, 50 harmonics: {large / 1000:.3f} s (best of 3)")
        best, median = lines_seconds(browser, url, "", CLICK_BOTH_SWITCHES, 5)
        print(f"both line switches on the default tank, click to lines drawn: {best:.3f} s"
              f" (best of 5; median {median:.3f} s)")
        best, median = lines_seconds(browser, url, "?equipotentials=1&fieldlines=1", CHANGE_V1, 5)
        print(f"V1 changed with the lines on, to map and lines drawn: {best:.3f} s"
              f" (best of 5; median {median:.3f} s)")
    finally:
        browser.quit()
        httpd.shutdown()


if __name__ == "__main__":
    main(sys.argv[1])
