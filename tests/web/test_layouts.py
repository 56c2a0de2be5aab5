"""The tank of electrodes on the web page in headless Chromium: the presets, the editor
driven with the mouse, touch and keys, the layout's errors, its link and file, held
against quavelin-map --layout and --preset.

Run by tests/web/run_page_tests.sh, as test_page.py."""

import json
import re
import urllib.parse

import pytest
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

from conftest import start_browser
from test_lab import (assert_same_lines, desktop_comparison, downloaded, lines_state, paste_into,
                      summary_numbers, table_rows, wait_for_lines, wait_for_summary)
from test_page import (PATIENCE, desktop, element, map_state, open_page, point_at,
                       requests_beyond_the_page, save_screenshot, type_into)

PRESETS = ["parallel-bars", "opposite-dipole", "like-dipole", "point-and-bar", "coaxial",
           "line-and-point", "floating-disc", "insulating-disc", "four-plates"]


def open_layout(browser, server, preset="opposite-dipole"):
    open_page(browser, server, "?" + urllib.parse.urlencode({"kind": "electrodes"}))
    choose_preset(browser, preset)


def choose_preset(browser, name):
    Select(element(browser, "preset")).select_by_value(name)
    wait_for_layout(browser, preset_layout(name))


def preset_layout(name):
    out, err = desktop("--preset", name, "--print-layout")
    assert out, err
    return json.loads(out)


def page_layout(browser):
    """The layout that the page holds, as "Baixar cuba (JSON)" saves it."""
    return json.loads(downloaded(browser, "download-layout", "cuba.json"))


def wait_for_layout(browser, layout):
    """Waits until the page's layout is `layout` and its map is on screen."""
    WebDriverWait(browser, PATIENCE, poll_frequency=0.1).until(
        lambda driver: map_state(driver) == "ready" and shown_layout(driver) == layout)


def shown_layout(browser):
    """The layout of the map on screen, as the engine last wrote it."""
    text = browser.execute_script(
        "return document.getElementById('download-layout').dataset.layout || ''")
    return json.loads(text) if text else None


def layout_probe(tmp_path, layout, x, y):
    """quavelin-map --layout's value at (x, y), or None where it has none."""
    path = tmp_path / "layout.json"
    path.write_text(json.dumps(layout))
    out, _ = desktop("--layout", str(path), "--probe", f"{x},{y}")
    return float(out.split(": ", 1)[1]) if out.startswith(f"{x},{y}: ") else None


def page_value(text):
    return float(text.replace(",", "."))


def shown_step(text):
    """The step of a value shown to its justified digits: 0.001 for "7,579"."""
    decimals = text.replace(",", ".").partition(".")[2]
    return 10.0 ** -len(decimals)


def assert_within_shown_digits(shown, expected):
    """A layout's value shown to the digits its error justifies (millivolts on a 0 to 10 V
    tray) is the desktop's full value rounded to them."""
    assert re.fullmatch(r"-?\d+,\d{3,4}", shown), shown
    assert abs(page_value(shown) - expected) <= shown_step(shown) / 2 + 1e-9, (shown, expected)


def assert_probes_match(browser, tmp_path, layout, points):
    for x, y in points:
        expected = layout_probe(tmp_path, layout, x, y)
        shown = point_at(browser, x, y)
        if expected is None:
            assert not re.fullmatch(r"-?\d+(,\d+)?(e-?\d+)?", shown), (x, y, shown)
        else:
            assert_within_shown_digits(shown, expected)


def electrode(browser, index):
    return element(browser, "layout").find_element(By.CSS_SELECTOR, f'[data-electrode="{index}"]')


def screen_offset(browser, pixels):
    """CSS pixels for a distance in tank pixels on the map."""
    canvas = element(browser, "map")
    return pixels * canvas.size["width"] / int(canvas.get_attribute("width"))


def centre_on_screen(browser, point):
    box = browser.execute_script(
        "const r = arguments[0].getBoundingClientRect();"
        "return [r.left, r.top, r.width / arguments[0].width, r.height / arguments[0].height];",
        element(browser, "map"))
    left, top, sx, sy = box
    return round(left + (point[0] + 0.5) * sx), round(top + (point[1] + 0.5) * sy)


def test_each_preset_is_named_in_the_pages_language_and_probes_as_the_desktop(
        browser, server, tmp_path):
    open_page(browser, server, "?kind=electrodes")
    options = Select(element(browser, "preset")).options
    # The empty tray first, which has no map to probe (test_editor.py).
    assert [option.get_attribute("value") for option in options] == ["blank", *PRESETS]
    assert "dipolo" in [option.text for option in options]
    for name in PRESETS:
        layout = preset_layout(name)
        choose_preset(browser, name)
        length, height = layout["tank"]
        drawn = element(browser, "layout").find_elements(By.CSS_SELECTOR, "[data-electrode]")
        assert len(drawn) == len(layout.get("electrodes", []))
        points = [(length // 3, height // 2), (length // 2, height // 4), (length - 2, height - 3)]
        assert_probes_match(browser, tmp_path, layout, points)


def drag_by(browser, target, dx, dy):
    ActionChains(browser).move_to_element(target).click_and_hold().move_by_offset(
        dx / 2, dy / 2).move_by_offset(dx / 2, dy / 2).release().perform()


def test_a_disc_dragged_with_the_mouse_moves_by_whole_pixels_and_the_map_follows(
        browser, server, tmp_path):
    open_layout(browser, server)
    before = preset_layout("opposite-dipole")
    centre = before["electrodes"][0]["centre"]
    drag_by(browser, electrode(browser, 0), screen_offset(browser, 12.3), screen_offset(browser, -7.6))
    moved = before["electrodes"][0]

    def dragged_centre(driver):
        # The drag's steps may be mapped on the way: the last one is the pointer's.
        centre_now = (shown_layout(driver) or before)["electrodes"][0]["centre"]
        return abs(centre_now[0] - centre[0] - 12) <= 1 and abs(centre_now[1] - centre[1] + 8) <= 1

    WebDriverWait(browser, PATIENCE, poll_frequency=0.1).until(dragged_centre)
    layout = shown_layout(browser)
    wait_for_layout(browser, layout)
    new_centre = layout["electrodes"][0]["centre"]
    assert all(value == int(value) for value in new_centre)
    assert {key: value for key, value in layout["electrodes"][0].items() if key != "centre"} == \
        {key: value for key, value in moved.items() if key != "centre"}
    x, y = new_centre
    assert_probes_match(browser, tmp_path, layout, [(int(x) + 20, int(y)), (int(x), int(y) + 30)])
    assert page_layout(browser) == layout
    save_screenshot(browser, "layout-dragged.png")


def test_the_lines_follow_a_drag_where_the_pointer_rests(browser, server):
    open_page(browser, server, "?kind=electrodes&equipotentials=1&fieldlines=1")
    choose_preset(browser, "opposite-dipole")
    assert wait_for_lines(browser) == "ready"
    before = shown_layout(browser)
    browser.execute_script("""
        const layer = document.getElementById("lines-layer");
        window.linesStates = [];
        new MutationObserver(() => window.linesStates.push(layer.dataset.state))
            .observe(layer, { attributes: true, attributeFilter: ["data-state"] });""")
    ActionChains(browser).move_to_element(electrode(browser, 0)).click_and_hold().move_by_offset(
        screen_offset(browser, 10), 0).perform()
    try:
        # Still held: the moved disc's map, whose lines come once the pointer rests.
        WebDriverWait(browser, PATIENCE, poll_frequency=0.05).until(
            lambda driver: shown_layout(driver) != before and driver.execute_script(
                "const forgotten = window.linesStates.indexOf('empty');"
                "return forgotten >= 0 && window.linesStates.slice(forgotten).includes('ready');"))
        assert lines_state(browser) == "ready"
        assert element(browser, "lines-layer").find_elements(
            By.CSS_SELECTOR, "[data-part=equipotential]")
    finally:
        ActionChains(browser).release().perform()
    # Released: the full solve's map replaces the preview's, and its own lines follow. Read
    # in one go, since the preview's lines may still be ready when the full map comes.
    WebDriverWait(browser, PATIENCE, poll_frequency=0.05).until(lambda driver: driver.execute_script(
        "const map = document.getElementById('map');"
        "return map.dataset.state === 'ready' && !map.dataset.preview &&"
        " document.getElementById('lines-layer').dataset.state === 'ready';"))


def test_a_disc_dragged_by_touch_on_a_phone(phone, server, tmp_path):
    browser, finger = phone
    open_layout(browser, server)
    before = preset_layout("opposite-dipole")
    centre = before["electrodes"][0]["centre"]
    browser.execute_script("arguments[0].scrollIntoView({block: 'center'})", element(browser, "map"))
    start = centre_on_screen(browser, centre)
    finger.drag(start, (start[0], start[1] + round(screen_offset(browser, 20))), steps=3)
    WebDriverWait(browser, PATIENCE, poll_frequency=0.1).until(
        lambda driver: (shown_layout(driver) or before)["electrodes"][0]["centre"][1] > centre[1] + 10)
    layout = shown_layout(browser)
    wait_for_layout(browser, layout)
    assert layout["electrodes"][0]["centre"][0] == centre[0]
    assert browser.execute_script("return document.documentElement.scrollWidth") <= 360
    save_screenshot(browser, "layout-phone.png")


def test_keys_move_resize_and_name_the_electrode_and_its_volts_take_a_comma(
        browser, server, tmp_path):
    open_layout(browser, server)
    before = preset_layout("opposite-dipole")
    disc = before["electrodes"][0]
    electrode(browser, 0).click()
    ActionChains(browser).key_down(Keys.SHIFT).send_keys(Keys.ARROW_RIGHT).key_up(Keys.SHIFT).send_keys(
        Keys.ARROW_DOWN, "+").perform()
    type_into(browser, "electrode-volts", "2,5x")
    problem = element(browser, "electrode-volts-problem")
    WebDriverWait(browser, 30, poll_frequency=0.1).until(lambda driver: "Não é um número" in problem.text)
    type_into(browser, "electrode-volts", "2,5")
    expected = json.loads(json.dumps(before))
    expected["electrodes"][0].update(
        centre=[disc["centre"][0] + 10, disc["centre"][1] + 1], radius=disc["radius"] + 1, volts=2.5)
    wait_for_layout(browser, expected)
    label = electrode(browser, 0).get_attribute("aria-label")
    x, y = expected["electrodes"][0]["centre"]
    shape = {"disc": "disco", "point": "ponto"}[disc["shape"]]
    assert label == f"{shape} 1, 2,5 V, centro {x}; {y}"
    assert point_at(browser, x, y) == "2,5000"  # a 0 to 2,5 V tray: steps of 0,1 mV
    assert_probes_match(browser, tmp_path, expected, [(x + 15, y + 3)])


def test_a_short_circuit_is_named_beside_the_drawing_and_the_last_map_stays(browser, server):
    open_layout(browser, server)
    layout = preset_layout("opposite-dipole")
    first, second = (item["centre"] for item in layout["electrodes"][:2])
    drag_by(browser, electrode(browser, 0), screen_offset(browser, second[0] - first[0]),
            screen_offset(browser, second[1] - first[1]))
    problem = element(browser, "layout-problem")
    WebDriverWait(browser, 60, poll_frequency=0.1).until(lambda driver: "curto-circuito" in problem.text)
    assert "eletrodo 1" in problem.text and "eletrodo 2" in problem.text
    assert map_state(browser) == "ready"
    assert re.fullmatch(r"-?\d+(,\d+)?(e-?\d+)?", point_at(browser, 3, 3))


def test_pasted_rows_give_the_desktops_comparison_on_the_layout(browser, server, tmp_path):
    open_layout(browser, server, "coaxial")
    element(browser, "clear-measurements").click()
    type_into(browser, "scale", "1")
    first_cell = element(browser, "measurements").find_element(By.CSS_SELECTOR, "tbody input")
    paste_into(browser, first_cell, "120\t100\t4,1\n100\t150\t3,2")
    text = wait_for_summary(browser, "2 medidas")
    out, err = desktop_comparison(tmp_path, "120;100;4,1\n100;150;3,2\n", "--preset", "coaxial")
    expected = [row.split(";") for row in out.splitlines()[1:]]
    rows = table_rows(browser)
    for row, desk in zip(rows[:2], expected):
        assert_within_shown_digits(row[3], float(desk[3].replace(",", ".")))
        assert_within_shown_digits(row[4], float(desk[4].replace(",", ".")))
    # The summary's differences in the table's digits, quavelin-map's in all of theirs.
    shown = summary_numbers(text)
    assert all(len(n.split(".")[1]) == 3 for n in shown[1:4]), text
    assert [float(n) for n in shown] == pytest.approx(
        [float(n) for n in summary_numbers(err)], abs=5e-4 + 1e-9)


def test_a_link_opens_the_same_tray_in_another_browser(browser, server):
    open_layout(browser, server, "point-and-bar")
    element(browser, "add-disc").click()
    type_into(browser, "electrode-volts", "7,25")
    WebDriverWait(browser, PATIENCE, poll_frequency=0.1).until(
        lambda driver: "layout=" in driver.current_url and (shown_layout(driver) or {}).get(
            "electrodes", [{}])[-1].get("volts") == 7.25)
    layout = shown_layout(browser)
    wait_for_layout(browser, layout)
    link = browser.current_url
    other = start_browser()
    try:
        other.get(link)
        wait_for_layout(other, layout)
        assert element(other, "kind-electrodes").is_selected()
    finally:
        other.quit()


def test_a_downloaded_tray_opens_again_and_a_malformed_one_is_refused(browser, server, tmp_path):
    open_layout(browser, server, "floating-disc")
    saved = downloaded(browser, "download-layout", "cuba.json")
    choose_preset(browser, "coaxial")
    path = tmp_path / "tray.json"
    path.write_bytes(saved)
    element(browser, "layout-file").send_keys(str(path))
    wait_for_layout(browser, json.loads(saved))

    bad = tmp_path / "bad.json"
    bad.write_text('{"tank": [300, 200], "walls": {"top": 0, "right": 0, "bottom": 0, "left": 0},\n'
                   ' "electrodes": [{"shape": "disc", "centre": [1, 2], "radius": 0.5, "volts": 1}]}')
    element(browser, "layout-file").send_keys(str(bad))
    problem = element(browser, "layout-problem")
    WebDriverWait(browser, 30, poll_frequency=0.1).until(lambda driver: "bad.json" in problem.text)
    assert "eletrodo 1 (disco)" in problem.text and "0,5" in problem.text
    assert shown_layout(browser) == json.loads(saved)


def test_a_malformed_layout_in_the_address_is_named_and_the_page_opens_on_the_default(
        browser, server):
    open_page(browser, server, "?kind=electrodes&layout=not-a-layout")
    problem = element(browser, "layout-problem")
    WebDriverWait(browser, 60, poll_frequency=0.1).until(lambda driver: "JSON" in problem.text)
    wait_for_layout(browser, preset_layout("opposite-dipole"))


def test_the_layout_page_asks_no_host_but_its_own(browser, server):
    browser.get_log("performance")
    open_layout(browser, server, "coaxial")
    element(browser, "equipotentials").click()
    assert requests_beyond_the_page(browser) == set()


@pytest.mark.parametrize("preset, rows", [
    ("coaxial", "100\t60\t2,9\n150\t100\t2,2\n100\t130\t3,4\n60\t60\t1,9\n"),
    ("opposite-dipole", "120\t100\t7,9\n150\t60\t5,1\n180\t140\t2,6\n60\t40\t7,0\n"),
])
def test_a_layouts_lines_are_the_desktops_under_its_measured_points(browser, server, preset, rows):
    open_page(browser, server, "?kind=electrodes&equipotentials=1&fieldlines=1&scale=1")
    choose_preset(browser, preset)
    element(browser, "clear-measurements").click()
    paste_into(browser, element(browser, "measurements").find_element(By.CSS_SELECTOR, "tbody input"),
               rows)
    wait_for_summary(browser, "4 medidas")
    assert wait_for_lines(browser) == "ready"
    assert_same_lines(downloaded(browser, "download-lines-csv", "linhas.csv").decode(),
                      desktop("--preset", preset, "--quiet", "--lines", "-")[0])
    assert element(browser, "lines-layer").find_elements(By.CSS_SELECTOR, "[data-part=equipotential]")
    browser.execute_script("window.scrollTo(0, 0)")
    save_screenshot(browser, f"layout-{preset}-desktop.png")
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                            {"width": 360, "height": 780, "deviceScaleFactor": 2, "mobile": True})
    try:
        browser.execute_script("document.querySelector('.map-area').scrollIntoView()")
        assert wait_for_lines(browser) == "ready"
        save_screenshot(browser, f"layout-{preset}-phone.png")
        assert browser.execute_script("return document.documentElement.scrollWidth <= window.innerWidth")
    finally:
        browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    element(browser, "clear-measurements").click()


def test_a_wall_made_a_plate_holds_its_voltage_as_the_desktops(browser, server, tmp_path):
    open_layout(browser, server)
    Select(element(browser, "wall-left")).select_by_value("plate")
    type_into(browser, "wall-left-volts", "-2,5")
    expected = preset_layout("opposite-dipole")
    expected["walls"]["left"] = -2.5
    wait_for_layout(browser, expected)
    assert point_at(browser, 0, 50) == "-2,500"
    assert_probes_match(browser, tmp_path, expected, [(20, 30), (150, 180)])
    Select(element(browser, "wall-left")).select_by_value("insulating")
    wait_for_layout(browser, preset_layout("opposite-dipole"))
