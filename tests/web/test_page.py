"""The web page in headless Chromium, driven as a person would: typing into the fields,
pointing at the map, opening a link; its numbers held against quavelin-map's.

Run by tests/web/run_page_tests.sh, which builds the site and passes
QUAVELIN_SITE (the site's folder), QUAVELIN_MAP (the desktop's quavelin-map) and
QUAVELIN_SCREENSHOTS (a folder in the build tree)."""

import csv
import io
import json
import os
import re
import subprocess
import urllib.parse

import pytest
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

QUAVELIN_MAP = os.environ["QUAVELIN_MAP"]
SCREENSHOTS = os.environ["QUAVELIN_SCREENSHOTS"]
FIELDS = ["v1", "v2", "v3", "v4", "length", "height", "vmax", "terms"]
# Long enough for a 999 x 999 map on a busy machine; no test measures speed.
PATIENCE = 600


def desktop(*args):
    """quavelin-map's standard output and standard error for these arguments."""
    done = subprocess.run([QUAVELIN_MAP, *args], capture_output=True, text=True)
    return done.stdout, done.stderr


def desktop_probe(tank_args, x, y):
    """The desktop's probe text of (x, y), with the page's "," for its decimal point."""
    out, err = desktop(*tank_args, "--probe", f"{x},{y}")
    assert out.startswith(f"{x},{y}: "), err
    return out.split(": ", 1)[1].strip().replace(".", ",")


def tank_arguments(texts):
    """quavelin-map's arguments for the page's field texts."""
    args = []
    for name, text in texts.items():
        args += [f"--{name}", text.replace(",", ".")]
    return args


def element(browser, id_):
    return browser.find_element(By.ID, id_)


def map_state(browser):
    return element(browser, "map").get_attribute("data-state")


def wait_for_map(browser, *states):
    WebDriverWait(browser, PATIENCE, poll_frequency=0.05).until(
        lambda driver: map_state(driver) in states)
    return map_state(browser)


def open_page(browser, server, query=""):
    browser.get(server + query)
    return wait_for_map(browser, "ready", "fault")


def type_into(browser, id_, text):
    """Selects what the field holds and types over it, as a person does."""
    field = element(browser, id_)
    field.click()
    field.send_keys(Keys.CONTROL, "a")
    field.send_keys(text if text else Keys.DELETE)


def paste_into(browser, id_, text):
    """Replaces what the field holds in one edit, as pasting does: the page sees the whole
    text at once, not each keystroke's valid beginning ("1" of "12,5")."""
    field = element(browser, id_)
    field.click()
    browser.execute_script(
        "arguments[0].select();"
        "if (arguments[1]) document.execCommand('insertText', false, arguments[1]);"
        "else document.execCommand('delete');", field, text)


def set_fields(browser, texts):
    for id_, text in texts.items():
        type_into(browser, id_, text)


def point_at(browser, x, y):
    """Moves the pointer to the middle of grid point (x, y)'s cell, and returns the probe's
    text once it names that point."""
    canvas = element(browser, "map")
    box = browser.execute_script(
        "const r = arguments[0].getBoundingClientRect();"
        "return [r.left, r.top, r.width, r.height, arguments[0].width, arguments[0].height];",
        canvas)
    left, top, width, height, columns, rows = box
    actions = ActionBuilder(browser)
    # The whole pixel nearest the cell's middle: the map may start part way into a pixel.
    actions.pointer_action.move_to_location(round(left + (x + 0.5) * width / columns),
                                            round(top + (y + 0.5) * height / rows))
    actions.perform()
    prefix = f"x = {x}, y = {y}: "
    probe = element(browser, "probe")
    WebDriverWait(browser, 30, poll_frequency=0.05).until(
        lambda driver: probe.text.startswith(prefix) or
        any(f"({x}{separator} {y})" in probe.text for separator in ",;"))
    return probe.text.removeprefix(prefix)


def canvas_pixels(browser):
    """The map's pixels as the canvas holds them: (width, height, list of "#RRGGBB")."""
    width, height, data = browser.execute_script(
        "const c = arguments[0];"
        "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
        "return [c.width, c.height, Array.from(d)];", element(browser, "map"))
    colours = ["#%02X%02X%02X" % tuple(data[i:i + 3]) for i in range(0, len(data), 4)]
    return width, height, colours


def save_screenshot(browser, name):
    os.makedirs(SCREENSHOTS, exist_ok=True)
    browser.save_screenshot(os.path.join(SCREENSHOTS, name))


DEFAULT_TANK = {"v1": "100", "v2": "0", "v3": "0", "v4": "100", "length": "150",
                "height": "150", "vmax": "100", "terms": "50"}


def test_default_map_probe_reads_the_desktops_values(browser, server):
    assert open_page(browser, server) == "ready"
    for x, y in [(0, 0), (75, 0), (140, 20), (144, 120), (150, 150)]:
        assert point_at(browser, x, y) == desktop_probe([], x, y)
    assert point_at(browser, 10, 10) == "99,0276159455423"
    save_screenshot(browser, "desktop.png")


def test_default_map_has_the_band_colours_of_the_worked_points(browser, server):
    open_page(browser, server)
    width, height, colours = canvas_pixels(browser)
    assert (width, height) == (151, 151)
    worked = {(0, 0): "#FFFFFF", (10, 10): "#008080", (140, 20): "#0000FF",
              (50, 120): "#00FFFF", (120, 100): "#FF0000", (144, 120): "#008000"}
    for (x, y), colour in worked.items():
        assert colours[y * width + x] == colour, (x, y)


def test_typed_values_with_commas_and_minus_signs_give_the_desktops_map(browser, server):
    open_page(browser, server)
    typed = {"v1": "-12,5", "v2": "33.25", "v3": "7", "v4": "250", "length": "40",
             "height": "30", "vmax": "200", "terms": "51"}
    set_fields(browser, typed)
    assert wait_for_map(browser, "ready", "fault") == "ready"
    args = tank_arguments(typed)
    for x, y in [(3, 4), (20, 15), (39, 1)]:
        assert point_at(browser, x, y) == desktop_probe(args, x, y)

    out, err = desktop(*args, "--quiet", "--csv", "-")
    rows = list(csv.DictReader(io.StringIO(out)))
    width, height, colours = canvas_pixels(browser)
    assert (width, height) == (41, 31)
    # The WebAssembly core's exp, sin and cos are correctly rounded, the desktop's glibc
    # ones not always: a point may change band only where its value lies on an edge.
    band = 200 / 10
    for row in rows:
        x, y, potential = int(row["x"]), int(row["y"]), float(row["potential"])
        on_edge = abs(potential / band - round(potential / band)) < 1e-12
        assert colours[y * width + x] == row["colour"] or on_edge, row


@pytest.mark.parametrize("field, text, problem", [
    ("length", "1000", "Escreva um número inteiro de 0 a 999"),
    ("height", "-5", "Escreva um número inteiro de 0 a 999"),
    ("height", "12,5", "Escreva um número inteiro de 0 a 999"),
    ("terms", "0", "Escreva um número inteiro de 1 a 1000"),
    ("terms", "1001", "Escreva um número inteiro de 1 a 1000"),
    ("v1", "abc", "Não é um número: escreva, por exemplo, -12,5 ou 100"),
    ("v2", "1,2.5", "Não é um número: escreva, por exemplo, -12,5 ou 100"),
    ("vmax", "1e999", "Número fora do alcance"),
    ("vmax", "0", "Escreva um número maior que 0"),
    ("vmax", "-100", "Escreva um número maior que 0"),
    ("v4", "", "Valores imcompletos"),
])
def test_a_wrong_value_is_named_beside_its_field_and_the_map_stays(browser, server, field, text,
                                                                    problem):
    open_page(browser, server)
    before = canvas_pixels(browser)
    paste_into(browser, field, text)
    problem_text = element(browser, f"{field}-problem")
    WebDriverWait(browser, 30).until(lambda driver: problem_text.text == problem)
    assert element(browser, field).get_attribute("aria-invalid") == "true"
    assert map_state(browser) == "ready"
    assert canvas_pixels(browser) == before

    type_into(browser, field, DEFAULT_TANK[field])
    WebDriverWait(browser, 30).until(lambda driver: problem_text.text == "")
    assert element(browser, field).get_attribute("aria-invalid") is None
    assert wait_for_map(browser, "ready") == "ready"


@pytest.mark.parametrize("sides", [
    {"height": "0"},                  # division by zero
    {"length": "0", "height": "0"},   # invalid operation
    {"length": "0"},                  # division by zero in the first term
    {"length": "723", "height": "10"},  # overflow
])
def test_a_fault_shows_its_message_and_the_page_goes_on(browser, server, sides):
    open_page(browser, server)
    set_fields(browser, sides)
    assert wait_for_map(browser, "fault") == "fault"
    _, err = desktop(*tank_arguments(sides), "--quiet", "--csv", "-")
    # The command line's point, in the page's words (test_words.py holds them to it).
    x, y = re.search(r"at \((-?\d+), (-?\d+)\)$", err.strip()).groups()
    assert element(browser, "message").text.endswith(f" em ({x}; {y})")

    set_fields(browser, {"length": "150", "height": "150"})
    assert wait_for_map(browser, "ready", "fault") == "ready"
    assert element(browser, "message").text == ""
    assert point_at(browser, 10, 10) == "99,0276159455423"


def test_a_link_restores_the_tank(browser, server):
    query = "?" + urllib.parse.urlencode({"length": "100", "height": "50", "v1": "100",
                                          "v4": "0", "terms": "50"})
    assert open_page(browser, server, query) == "ready"
    assert element(browser, "length").get_attribute("value") == "100"
    assert point_at(browser, 50, 5) == desktop_probe(
        ["--length", "100", "--height", "50", "--v4", "0"], 50, 5)

    # What a person types goes into the address; a copy of it opens the same tank.
    set_fields(browser, {"v2": "-20,5", "height": "60"})
    wait_for_map(browser, "ready")
    link = browser.current_url
    browser.get(server)
    wait_for_map(browser, "ready")
    assert element(browser, "v2").get_attribute("value") == "0"
    assert open_page(browser, link) == "ready"
    values = {id_: element(browser, id_).get_attribute("value") for id_ in FIELDS}
    assert values == {"v1": "100", "v2": "-20,5", "v3": "0", "v4": "0", "length": "100",
                      "height": "60", "vmax": "100", "terms": "50"}
    args = ["--length", "100", "--height", "60", "--v2", "-20.5", "--v4", "0"]
    assert point_at(browser, 90, 30) == desktop_probe(args, 90, 30)


def test_a_newer_input_cancels_a_long_map_that_shows_its_progress(browser, server):
    open_page(browser, server)
    set_fields(browser, {"length": "999", "height": "999"})
    progress = element(browser, "progress")
    WebDriverWait(browser, 60, poll_frequency=0.05).until(lambda driver: progress.is_displayed())
    WebDriverWait(browser, PATIENCE, poll_frequency=0.05).until(
        lambda driver: float(progress.get_attribute("value")) > 0)
    assert map_state(browser) == "computing"

    type_into(browser, "length", "150")
    type_into(browser, "height", "150")
    assert wait_for_map(browser, "ready") == "ready"
    assert not progress.is_displayed()
    assert point_at(browser, 10, 10) == "99,0276159455423"


def test_limpar_clears_the_map_and_iniciar_draws_it_again(browser, server):
    open_page(browser, server)
    element(browser, "clear").click()
    assert map_state(browser) == "empty"
    _, _, colours = canvas_pixels(browser)
    assert set(colours) == {"#000000"}  # transparent: nothing drawn
    element(browser, "start").click()
    assert wait_for_map(browser, "ready") == "ready"
    assert point_at(browser, 10, 10) == "99,0276159455423"


def test_keyboard_alone_reaches_every_control_and_the_probe(browser, server):
    open_page(browser, server)
    for id_ in FIELDS:
        labels = browser.execute_script("return arguments[0].labels.length", element(browser, id_))
        assert labels == 1, id_
    # From V1, Tab leads through the fields, the lines' switches and fields and the buttons
    # to the map.
    element(browser, "v1").click()
    expected = FIELDS[1:] + ["equipotentials", "levels", "fieldlines", "fieldlinecount",
                             "start", "clear", "map"]
    order = []
    for _ in expected:
        ActionChains(browser).send_keys(Keys.TAB).perform()
        order.append(browser.switch_to.active_element.get_attribute("id"))
    assert order == expected
    ActionChains(browser).send_keys(Keys.RIGHT).perform()
    probe = element(browser, "probe")
    WebDriverWait(browser, 30).until(lambda driver: probe.text.startswith("x = 76, y = 75: "))
    ActionChains(browser).key_down(Keys.SHIFT).send_keys(Keys.UP).key_up(Keys.SHIFT).perform()
    WebDriverWait(browser, 30).until(lambda driver: probe.text.startswith("x = 76, y = 65: "))
    assert probe.get_attribute("aria-live") == "polite"


def probe_mark_cell(browser):
    """The grid point whose cell holds the centre of the probe's ring, or None when hidden."""
    return browser.execute_script(
        "const mark = document.getElementById('probe-mark'), map = arguments[0];"
        "if (mark.hidden) return null;"
        "const m = mark.getBoundingClientRect(), c = map.getBoundingClientRect();"
        "const cell = (at, start, size, cells) => Math.floor((at - start - 1) / (size - 2) * cells);"
        "return [cell(m.left + m.width / 2, c.left, c.width, map.width),"
        "        cell(m.top + m.height / 2, c.top, c.height, map.height)];",
        element(browser, "map"))


def test_the_point_probed_is_marked_on_the_map_as_the_pointer_and_the_keys_move_it(browser,
                                                                                  server):
    open_page(browser, server, "?length=40&height=30")
    point_at(browser, 12, 7)
    assert probe_mark_cell(browser) == [12, 7]
    element(browser, "map").send_keys(Keys.RIGHT)
    probe = element(browser, "probe")
    WebDriverWait(browser, 30).until(lambda driver: probe.text.startswith("x = 13, y = 7: "))
    assert probe_mark_cell(browser) == [13, 7]
    element(browser, "map").send_keys(Keys.SHIFT, Keys.DOWN)
    WebDriverWait(browser, 30).until(lambda driver: probe.text.startswith("x = 13, y = 17: "))
    assert probe_mark_cell(browser) == [13, 17]
    element(browser, "clear").click()
    assert probe_mark_cell(browser) is None


def test_the_legend_names_the_white_of_values_outside_the_scale(browser, server):
    open_page(browser, server)
    _, _, colours = canvas_pixels(browser)
    assert colours[0] == "#FFFFFF"  # (0, 0) lies on V1 and V4 at 100 V, 10N
    entries = browser.execute_script(
        "return [...document.querySelectorAll('#legend li')].map((li) => ["
        "getComputedStyle(li.querySelector('.swatch')).backgroundColor, li.textContent]);")
    assert len(entries) == 11
    assert entries[-1] == ["rgb(255, 255, 255)", "Fora da escala: 0 ou menos, 10N ou mais"]
    assert "rgb(255, 255, 255)" not in [colour for colour, _ in entries[:-1]]


def test_a_phone_shows_the_page_without_sideways_scrolling(browser, server):
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                            {"width": 360, "height": 780, "deviceScaleFactor": 2, "mobile": True})
    try:
        open_page(browser, server)
        # The map on the first screen, whole, before any scrolling.
        assert browser.execute_script(
            "return arguments[0].getBoundingClientRect().bottom", element(browser, "map")) <= 780
        inner = browser.execute_script("return window.innerWidth")
        scroll = browser.execute_script("return document.documentElement.scrollWidth")
        assert scroll <= inner
        canvas = element(browser, "map")
        assert 0 < canvas.size["width"] <= inner
        assert point_at(browser, 10, 10) == "99,0276159455423"
        browser.execute_script("document.querySelector('.map-area').scrollIntoView()")
        save_screenshot(browser, "phone.png")
    finally:
        browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def requests_beyond_the_page(browser):
    """The addresses that the page asked for since the log was last read, but its own."""
    requested = set()
    for entry in browser.get_log("performance"):
        event = json.loads(entry["message"])["message"]
        if event["method"] == "Network.requestWillBeSent":
            requested.add(event["params"]["request"]["url"])
    assert requested
    return {url for url in requested
            if not url.startswith(("http://127.0.0.1:", "data:", "blob:"))}


def test_the_page_asks_no_host_but_its_own(browser, server):
    open_page(browser, server, "?length=60")
    assert requests_beyond_the_page(browser) == set()
