"""The web page's speed on layouts of electrodes in headless Chromium, run on demand:
    bash scripts/web.sh build && /usr/bin/python3 bench/page_layout_speed.py build-web/site
Prints the seconds from a preset's choice to its map and lines on screen, from each step
of a drag of the dipole's disc to its new map, and from opening a 999 x 999 layout to its
map, each measured in the page from the input to the map's (and lines') state "ready"."""

import json
import os
import statistics
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(__file__))
from page_speed import serve_and_browse  # noqa: E402

# Resolves with the milliseconds from `act()` to the map ready, and the lines too when
# asked; `act` is the script's first argument's body.
UNTIL_READY = """
const [act, withLines, done] = arguments;
const map = document.getElementById("map");
const lines = document.getElementById("lines-layer");
const start = performance.now();
let seen = false;
const ready = () => map.dataset.state === "ready" && (!withLines || lines.dataset.state === "ready");
const check = () => {
    if (map.dataset.state === "computing") seen = true;
    if (seen && ready()) { observer.disconnect(); done(performance.now() - start); }
};
const observer = new MutationObserver(check);
for (const each of [map, lines]) observer.observe(each, { attributes: true });
new Function(act)();
"""


def timed(browser, act, with_lines=False):
    return browser.execute_async_script(UNTIL_READY, act, with_lines) / 1000


def wait_ready(browser, with_lines=False):
    WebDriverWait(browser, 600, poll_frequency=0.02).until(
        lambda driver: driver.find_element(By.ID, "map").get_attribute("data-state") == "ready"
        and (not with_lines
             or driver.find_element(By.ID, "lines-layer").get_attribute("data-state") == "ready"))


CHOOSE = """
const select = document.getElementById("preset");
select.value = "%s";
select.dispatchEvent(new Event("change"));
"""

# A drag of the first disc by `step` tank pixels to the right, as pointer events.
DRAG = """
const editor = document.getElementById("layout");
const disc = editor.querySelector('[data-electrode="0"]');
const box = document.getElementById("map").getBoundingClientRect();
const scale = box.width / document.getElementById("map").width;
const at = (x) => ({ clientX: box.left + (x + 0.5) * scale, clientY: box.top + 100.5 * scale,
                     pointerId: 7, bubbles: true, isPrimary: true, pointerType: "mouse" });
if (%(first)s) disc.dispatchEvent(new PointerEvent("pointerdown", at(100)));
editor.dispatchEvent(new PointerEvent("pointermove", at(100 + %(offset)s)));
"""


def main(site):
    httpd, url, browser = serve_and_browse(site)
    try:
        browser.set_script_timeout(600)
        browser.get(url + "?kind=electrodes&equipotentials=1&fieldlines=1")
        # The page at rest, its first lines drawn: a choice made while they are traced
        # ends their tracing too.
        wait_ready(browser, with_lines=True)
        print("preset chosen to map and lines on screen (equipotentials and field lines):")
        for name in ["parallel-bars", "coaxial", "like-dipole", "floating-disc", "opposite-dipole"]:
            print(f"  {name}: {timed(browser, CHOOSE % name, with_lines=True):.3f} s")

        browser.get(url + "?kind=electrodes")
        wait_ready(browser)
        steps = [timed(browser, DRAG % {"first": "true" if i == 1 else "false", "offset": i})
                 for i in range(1, 21)]
        print(f"dipole 300 x 200, a drag step to its map: median {statistics.median(steps):.3f} s, "
              f"slowest {max(steps):.3f} s, first {steps[0]:.3f} s (20 steps of 1 px)")

        layout = {"tank": [999, 999],
                  "walls": {"top": "insulating", "right": "insulating", "bottom": "insulating",
                            "left": "insulating"},
                  "electrodes": [{"shape": "disc", "centre": [333, 500], "radius": 20, "volts": 10},
                                 {"shape": "disc", "centre": [666, 500], "radius": 20, "volts": 0}]}
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as file:
            json.dump(layout, file)
        browser.get(url + "?kind=electrodes")
        wait_ready(browser)
        chooser = browser.find_element(By.ID, "layout-file")
        start = browser.execute_script(
            "const progress = document.getElementById('progress');"
            "window.progressSeen = false;"
            "new MutationObserver(() => { window.progressSeen ||= !progress.hidden; })"
            ".observe(progress, { attributes: true });"
            "return performance.now();")
        chooser.send_keys(file.name)
        WebDriverWait(browser, 600, poll_frequency=0.02).until(
            lambda driver: driver.find_element(By.ID, "map").get_attribute("data-state") == "computing")
        wait_ready(browser)
        seconds = (browser.execute_script("return performance.now()") - start) / 1000
        shown = browser.execute_script("return window.progressSeen")
        print(f"999 x 999 dipole opened to its map: {seconds:.3f} s (progress shown: {shown})")
        os.unlink(file.name)
    finally:
        browser.quit()
        httpd.shutdown()


if __name__ == "__main__":
    main(sys.argv[1])
