"""The tray editor on the web page in headless Chromium, as a student without help uses it:
by keyboard alone, by touch on a phone, and with the mouse; its inspector, the blank tray,
new shapes, the tank's size and unit, held against quavelin-map --layout.

Run by tests/web/run_page_tests.sh, as test_page.py."""

import base64
import json
import math
import re
import urllib.parse
import zlib

import pytest
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

from test_accessibility import violations
from test_lab import downloaded
from test_layouts import (choose_preset, electrode, layout_probe, open_layout, preset_layout,
                          shown_layout, wait_for_layout)
from test_page import PATIENCE, element, map_state, open_page, save_screenshot, type_into

SHAPE_FIELDS = ["shape-centre-x", "shape-centre-y", "shape-radius", "shape-inner", "shape-outer",
                "shape-from-x", "shape-from-y", "shape-to-x", "shape-to-y", "shape-width"]


def wait_until(browser, condition, patience=PATIENCE):
    return WebDriverWait(browser, patience, poll_frequency=0.05).until(condition)


def page_errors(browser):
    """The script errors the page logged since last asked."""
    return [entry["message"] for entry in browser.get_log("browser") if entry["level"] == "SEVERE"]


def layout_address(layout, name="cuba"):
    packer = zlib.compressobj(wbits=-15)
    packed = packer.compress(json.dumps(layout).encode()) + packer.flush()
    value = base64.urlsafe_b64encode(packed).decode().rstrip("=")
    return "?" + urllib.parse.urlencode({"kind": "electrodes", "layout": value, "name": name})


def address_layout(browser):
    """The layout that the page's address holds."""
    value = urllib.parse.parse_qs(urllib.parse.urlparse(browser.current_url).query)["layout"][0]
    packed = base64.urlsafe_b64decode(value + "=" * (-len(value) % 4))
    return json.loads(zlib.decompress(packed, wbits=-15))


def editor_box(browser):
    """The editor's box on screen and its CSS pixels per tank pixel, across and down."""
    return browser.execute_script("""
        const editor = document.getElementById("layout");
        const box = editor.getBoundingClientRect();
        const [, , columns, rows] = editor.getAttribute("viewBox").split(" ").map(Number);
        return {left: box.left, top: box.top, across: box.width / columns, down: box.height / rows};""")


def on_screen(browser, point):
    box = editor_box(browser)
    return (box["left"] + (point[0] + 0.5) * box["across"], box["top"] + (point[1] + 0.5) * box["down"])


def wait_for_shown(browser, check):
    """Waits until the map of a layout that passes `check` is on screen, and returns it. A
    change clears the layout shown until the engine has read the new one: none is checked."""
    def passes(driver):
        shown = map_state(driver) == "ready" and shown_layout(driver)
        return bool(shown) and check(shown)
    wait_until(browser, passes)
    return shown_layout(browser)


def wait_for_dropped(browser, before):
    """Waits until the map on screen is a full solve, not a drag's preview, of a layout
    other than `before`: the layout where a drag ended, which it returns."""
    def dropped(driver):
        full = driver.execute_script("""
            const map = document.getElementById("map");
            return map.dataset.state === "ready" && !map.dataset.preview;""")
        return full and shown_layout(driver) not in (None, before)
    wait_until(browser, dropped)
    return shown_layout(browser)


def test_the_delete_key_removes_the_electrode_and_the_map_probe_and_address_follow(
        browser, server, tmp_path):
    open_layout(browser, server)
    page_errors(browser)
    electrode(browser, 1).click()
    ActionChains(browser).send_keys(Keys.DELETE).perform()
    layout = wait_for_shown(browser, lambda shown: len(shown.get("electrodes", [])) == 1)
    assert page_errors(browser) == []
    # The focus stays in the editor, on the shape left.
    assert browser.execute_script("return document.activeElement.dataset.electrode") == "0"
    assert layout["electrodes"] == preset_layout("opposite-dipole")["electrodes"][:1]
    wait_until(browser, lambda driver: address_layout(driver)["electrodes"] == layout["electrodes"])
    # One electrode alone: the whole tray at its voltage, as the desktop has it.
    element(browser, "map").click()
    wait_until(browser, lambda driver: element(driver, "probe").text.startswith("x = 150, y = 100: "))
    shown = element(browser, "probe").text.split(": ")[1]
    assert float(shown.replace(",", ".")) == pytest.approx(layout_probe(tmp_path, layout, 150, 100), abs=1e-3)
    assert layout_probe(tmp_path, layout, 150, 100) == pytest.approx(10, abs=1e-9)
    # From the map, Tab reaches that shape, which the keys still move.
    keys(browser, Keys.TAB, Keys.ARROW_RIGHT)
    wait_for_shown(browser, lambda shown: shown.get("electrodes", [{}])[0].get("centre") == [101, 100])


def test_a_60_px_touch_drag_moves_a_disc_60_px_and_scrolls_nothing(phone, server):
    browser, finger = phone
    open_layout(browser, server)
    centre = preset_layout("opposite-dipole")["electrodes"][0]["centre"]
    browser.execute_script("arguments[0].scrollIntoView({block: 'center'})", element(browser, "map"))
    box = editor_box(browser)
    for dx, dy in ((0, 60), (60, 0)):
        scrolled = browser.execute_script("return [scrollX, scrollY]")
        before = shown_layout(browser)
        start = on_screen(browser, centre)
        finger.drag(start, (start[0] + dx, start[1] + dy))
        expected = [centre[0] + round(dx / box["across"]), centre[1] + round(dy / box["down"])]
        moved = wait_for_dropped(browser, before)["electrodes"][0]["centre"]
        assert abs(moved[0] - expected[0]) <= 1 and abs(moved[1] - expected[1]) <= 1, (dx, dy, moved, expected)
        assert browser.execute_script("return [scrollX, scrollY]") == scrolled
        centre = moved


def test_on_a_phone_handles_and_thin_shapes_take_a_44_px_finger(phone, server):
    browser, finger = phone
    open_layout(browser, server, "line-and-point")
    browser.execute_script("arguments[0].scrollIntoView({block: 'center'})", element(browser, "map"))
    line = preset_layout("line-and-point")["electrodes"][0]
    # 20 CSS px beside the 2 px line still takes it.
    box = editor_box(browser)
    middle = on_screen(browser, [(line["from"][0] + line["to"][0]) / 2, line["from"][1]])
    finger.drag((middle[0], middle[1] - 20), (middle[0], middle[1] - 20 - 3 * box["down"]))
    wait_for_shown(browser, lambda shown: shown["electrodes"][0]["from"][1] == line["from"][1] - 3)
    sizes = browser.execute_script("""
        return [...document.querySelectorAll("#layout .handle .reach")].map((reach) => {
            const box = reach.getBoundingClientRect();
            return Math.min(box.width, box.height);
        });""")
    assert len(sizes) == 3 and min(sizes) >= 43.9, sizes
    # The inspector lies under the map, within the screen's reach of it.
    gap = browser.execute_script("""
        const map = document.getElementById("map").getBoundingClientRect();
        return document.getElementById("inspector").getBoundingClientRect().top - map.bottom;""")
    assert 0 <= gap < 300
    save_screenshot(browser, "editor-phone.png")


def test_a_new_bar_drags_from_its_middle_and_widens_from_its_handle(browser, server):
    open_layout(browser, server)
    element(browser, "add-bar").click()
    bar = wait_for_shown(browser, lambda shown: len(shown.get("electrodes", [])) == 3)["electrodes"][2]
    box = editor_box(browser)
    middle = on_screen(browser, [(bar["from"][i] + bar["to"][i]) / 2 for i in (0, 1)])
    actions = ActionChains(browser)
    actions.w3c_actions.pointer_action.move_to_location(round(middle[0]), round(middle[1]))
    actions.w3c_actions.pointer_action.pointer_down()
    actions.w3c_actions.pointer_action.move_to_location(round(middle[0] + 10 * box["across"]), round(middle[1]))
    actions.w3c_actions.pointer_action.pointer_up()
    actions.perform()
    moved = wait_for_shown(browser, lambda shown: shown["electrodes"][2]["from"] != bar["from"])["electrodes"][2]
    assert moved["width"] == bar["width"]
    assert moved["from"][0] - bar["from"][0] == moved["to"][0] - bar["to"][0] == pytest.approx(10, abs=1)
    assert moved["from"][1] == bar["from"][1] and moved["to"][1] == bar["to"][1]
    # The width's handle, off the bar's side, widens it when drawn away from the bar.
    handle = browser.execute_script("""
        const box = document.querySelectorAll("#layout .handle .dot")[2].getBoundingClientRect();
        return [box.left + box.width / 2, box.top + box.height / 2];""")
    away = math.copysign(3 * box["across"], handle[0] - on_screen(browser, moved["from"])[0])
    actions = ActionChains(browser)
    actions.w3c_actions.pointer_action.move_to_location(round(handle[0]), round(handle[1]))
    actions.w3c_actions.pointer_action.pointer_down()
    actions.w3c_actions.pointer_action.move_to_location(round(handle[0] + away), round(handle[1]))
    actions.w3c_actions.pointer_action.pointer_up()
    actions.perform()
    widened = wait_for_shown(browser, lambda shown: shown["electrodes"][2]["width"] != bar["width"])
    assert widened["electrodes"][2]["width"] == pytest.approx(bar["width"] + 6, abs=2)
    assert widened["electrodes"][2]["from"] == moved["from"]


def test_the_subtitle_names_the_tray_and_the_preset_says_once_it_is_edited(browser, server):
    open_page(browser, server)
    assert "quatro placas" in element(browser, "subtitle").text
    open_layout(browser, server)
    subtitle = element(browser, "subtitle").text
    assert "placas" not in subtitle and "eletrodos" in subtitle
    assert Select(element(browser, "preset")).first_selected_option.text == "dipolo"
    electrode(browser, 0).click()
    ActionChains(browser).send_keys(Keys.ARROW_UP).perform()
    wait_until(browser, lambda driver: Select(element(driver, "preset")).first_selected_option.text == "cuba editada")
    choose_preset(browser, "coaxial")
    assert Select(element(browser, "preset")).first_selected_option.text == "coaxial"
    manifest = browser.execute_async_script(
        "fetch('manifest.webmanifest').then((r) => r.json()).then(arguments[arguments.length - 1])")
    assert "quatro placas" not in manifest["description"]


def test_a_link_with_a_short_circuit_shows_the_tray_and_drags_true(browser, server):
    shorted = preset_layout("opposite-dipole")
    shorted["electrodes"][1]["centre"] = [105, 100]
    browser.get(server + layout_address(shorted))
    problem = element(browser, "layout-problem")
    wait_until(browser, lambda driver: "curto-circuito" in problem.text)
    wait_until(browser, lambda driver: map_state(driver) == "empty")
    box = editor_box(browser)
    assert box["across"] == pytest.approx(box["down"], rel=0.02)
    canvas = element(browser, "map")
    assert canvas.size["width"] / canvas.size["height"] == pytest.approx(301 / 201, rel=0.02)
    start = on_screen(browser, [108, 100])
    actions = ActionChains(browser)
    actions.w3c_actions.pointer_action.move_to_location(round(start[0]), round(start[1]))
    actions.w3c_actions.pointer_action.pointer_down()
    actions.w3c_actions.pointer_action.move_to_location(round(start[0] + 20 * box["across"]),
                                                        round(start[1] + 20 * box["down"]))
    actions.w3c_actions.pointer_action.pointer_up()
    actions.perform()
    layout = wait_for_shown(browser, lambda shown: bool(shown))
    centre = layout["electrodes"][1]["centre"]
    assert abs(centre[0] - 125) <= 1 and abs(centre[1] - 120) <= 1, centre
    assert problem.text == ""


def test_new_shapes_touch_nothing_and_take_the_other_voltage(browser, server, tmp_path):
    open_layout(browser, server)
    Select(element(browser, "preset")).select_by_value("blank")
    problem = element(browser, "layout-problem")
    wait_until(browser, lambda driver: "acrescente um eletrodo" in problem.text)
    assert "hint" in problem.get_attribute("class")
    assert map_state(browser) == "empty"
    for button in ("add-disc", "add-bar", "add-ring", "add-insulating-disc", "add-insulating-ring"):
        element(browser, button).click()
    # Solved: no new shape touched another and shorted it.
    layout = wait_for_shown(browser, lambda shown: len(shown.get("insulators", [])) == 2)
    assert problem.text == ""
    assert [item["shape"] for item in layout["electrodes"]] == ["disc", "bar", "ring"]
    volts = [item["volts"] for item in layout["electrodes"]]
    assert volts[:2] == [10, 0] and volts[2] in (0, 10)
    assert [item["shape"] for item in layout["insulators"]] == ["disc", "ring"]
    # The insulating ring, selected as it was added, shows its centre and radii.
    shown = [id_ for id_ in SHAPE_FIELDS if element(browser, id_).is_displayed()]
    assert shown == ["shape-centre-x", "shape-centre-y", "shape-inner", "shape-outer"]
    ring = layout["insulators"][1]
    assert element(browser, "shape-outer").get_attribute("value") == str(ring["outer"])
    # On the dipole, a disc beside its 0 V disc takes 10 V, and shorts nothing.
    choose_preset(browser, "opposite-dipole")
    element(browser, "add-disc").click()
    layout = wait_for_shown(browser, lambda shown: len(shown.get("electrodes", [])) == 3)
    added = layout["electrodes"][2]
    nearest = min(layout["electrodes"][:2], key=lambda item: math.dist(item["centre"], added["centre"]))
    assert added["volts"] == 10 - nearest["volts"]
    assert problem.text == ""


def test_a_value_typed_just_before_adding_a_shape_goes_to_the_shape_it_was_typed_for(browser, server):
    open_layout(browser, server)
    electrode(browser, 0).click()
    # Typed, then a shape added at once, before the engine has read what was typed.
    browser.execute_script("""
        for (const [id, text] of [["electrode-volts", "3"], ["shape-centre-x", "90"]]) {
            const input = document.getElementById(id);
            input.value = text;
            input.dispatchEvent(new Event("input"));
        }
        document.getElementById("add-disc").click();""")
    wait_until(browser, lambda driver: len((shown_layout(driver) or {}).get("electrodes", [])) == 3)
    first = lambda driver: shown_layout(driver)["electrodes"][0]
    WebDriverWait(browser, 30, poll_frequency=0.05).until(
        lambda driver: first(driver)["volts"] == 3 and first(driver)["centre"][0] == 90,
        message=f"the first electrode kept what was typed for it: {first(browser)}")


def keys(browser, *sequence):
    ActionChains(browser).send_keys(*sequence).perform()


def shift_tab(browser):
    ActionChains(browser).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()


def type_field(browser, id_, text):
    """The field taken by the keyboard alone (focused, not clicked), its text replaced."""
    field = element(browser, id_)
    field.send_keys(Keys.CONTROL, "a")
    field.send_keys(text)


def probe_by_keys(browser, x, y):
    """The probe's value at (x, y), reached with the map's arrow keys from its middle."""
    canvas = element(browser, "map")
    browser.execute_script("arguments[0].focus()", canvas)
    keys(browser, Keys.ARROW_LEFT, Keys.ARROW_RIGHT)
    place = re.compile(r"x = (\d+), y = (\d+): ")
    wait_until(browser, lambda driver: place.match(element(driver, "probe").text))
    at = [int(value) for value in place.match(element(browser, "probe").text).groups()]
    for axis, (less, more) in ((0, (Keys.ARROW_LEFT, Keys.ARROW_RIGHT)), (1, (Keys.ARROW_UP, Keys.ARROW_DOWN))):
        distance = (x, y)[axis] - at[axis]
        key = more if distance > 0 else less
        tens, ones = divmod(abs(distance), 10)
        if tens:
            ActionChains(browser).key_down(Keys.SHIFT).send_keys(*[key] * tens).key_up(Keys.SHIFT).perform()
        if ones:
            keys(browser, *[key] * ones)
    prefix = f"x = {x}, y = {y}: "
    wait_until(browser, lambda driver: element(driver, "probe").text.startswith(prefix))
    return element(browser, "probe").text[len(prefix):]


def test_the_two_bar_tray_built_from_the_blank_one_by_keyboard_alone(browser, server, tmp_path):
    open_layout(browser, server)
    browser.execute_script("arguments[0].focus()", element(browser, "preset"))
    keys(browser, Keys.HOME)
    wait_until(browser, lambda driver: "acrescente" in element(driver, "layout-problem").text)
    for volts, x in (("10", 100), ("0", 200)):
        browser.execute_script("arguments[0].focus()", element(browser, "add-bar"))
        keys(browser, Keys.ENTER)
        for id_, text in (("shape-from-x", str(x)), ("shape-from-y", "0"), ("shape-to-x", str(x)),
                          ("shape-to-y", "200"), ("shape-width", "4"), ("electrode-volts", volts)):
            type_field(browser, id_, text)
    expected = [{"shape": "bar", "from": [x, 0], "to": [x, 200], "width": 4, "volts": v}
                for v, x in ((10, 100), (0, 200))]
    wait_for_shown(browser, lambda shown: shown.get("electrodes") == expected)
    # Shift+Tab and Tab pass the shapes at one stop, the selected one, selecting none.
    focused = ("const active = document.activeElement;"
               "return active.id || active.dataset.electrode || active.tagName.toLowerCase()")
    pressed = "return [...document.querySelectorAll('#layout [data-electrode]')].map((g) => g.getAttribute('aria-pressed'))"
    browser.execute_script("document.querySelector('#inspector summary').focus()")
    shift_tab(browser)
    assert browser.execute_script(focused) == "1"
    shift_tab(browser)
    assert browser.execute_script(focused) == "map"
    assert browser.execute_script(pressed) == ["false", "true"]
    keys(browser, Keys.TAB, Keys.TAB)
    assert browser.execute_script(focused) == "summary"
    assert browser.execute_script(pressed) == ["false", "true"]
    # Page Up takes the shape before, and selects it.
    shift_tab(browser)
    keys(browser, Keys.PAGE_UP)
    assert browser.execute_script(focused) == "0"
    assert browser.execute_script(pressed) == ["true", "false"]
    saved = json.loads(downloaded(browser, "download-layout", "cuba.json"))
    assert saved["electrodes"] == expected
    path = tmp_path / "two-bars.json"
    path.write_text(json.dumps(saved))
    for x, y in ((150, 100), (120, 30), (170, 180), (50, 100), (250, 150)):
        shown = probe_by_keys(browser, x, y)
        expected_value = layout_probe(tmp_path, saved, x, y)
        decimals = len(shown.split(",")[1]) if "," in shown else 0
        assert float(shown.replace(",", ".")) == pytest.approx(expected_value, abs=0.5 * 10 ** -decimals + 1e-9)


def test_the_inspector_sets_sizes_the_tank_and_its_unit(browser, server):
    open_layout(browser, server, "coaxial")
    # The ring's middle is the disc's: the keys take it.
    browser.execute_script("arguments[0].focus()", electrode(browser, 0))
    keys(browser, Keys.PAGE_DOWN)
    shown = [id_ for id_ in SHAPE_FIELDS if element(browser, id_).is_displayed()]
    assert shown == ["shape-centre-x", "shape-centre-y", "shape-inner", "shape-outer"]
    type_field(browser, "shape-inner", "70,5")
    type_field(browser, "shape-outer", "9x")
    wait_until(browser, lambda driver: "Não é um número" in element(driver, "shape-outer-problem").text)
    type_field(browser, "shape-outer", "90")
    type_field(browser, "tank-length", "250")
    type_field(browser, "unit-name", "cm")
    type_field(browser, "unit-pixels", "12,5")
    layout = wait_for_shown(browser, lambda shown: shown.get("unit") == {"name": "cm", "pixels": 12.5})
    assert layout["tank"] == [250, 200]
    assert layout["electrodes"][1]["inner"] == 70.5 and layout["electrodes"][1]["outer"] == 90
    assert element(browser, "scale").get_attribute("value") == "12,5"
    type_field(browser, "tank-height", "1000")
    wait_until(browser, lambda driver: "999" in element(driver, "tank-height-problem").text)


@pytest.mark.parametrize("language", ["pt", "en", "es"])
def test_axe_finds_no_violation_with_the_inspector_open(browser, server, language):
    open_layout(browser, server)
    try:
        Select(element(browser, "language")).select_by_value(language)
        electrode(browser, 0).click()
        assert element(browser, "inspector").get_attribute("open") is not None
        assert element(browser, "shape-radius").is_displayed()
        assert violations(browser) == []
    finally:
        Select(element(browser, "language")).select_by_value("pt")
