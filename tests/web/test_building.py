"""Every preset's tray built from the blank one as a student without a mouse builds it, by
keyboard alone: Enter on the add buttons, typing into the inspector's fields, Space on the
floating switch, a select's letters. Each tray, as the engine reads it back, is the
preset's, as quavelin-map --preset prints it.

Run by tests/web/run_page_tests.sh, as test_page.py."""

import json

import pytest
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from test_editor import keys
from test_layouts import preset_layout, shown_layout
from test_page import element, open_page

PRESETS = ["parallel-bars", "opposite-dipole", "like-dipole", "point-and-bar", "coaxial",
           "line-and-point", "floating-disc", "insulating-disc", "four-plates"]

ADD_BUTTONS = {("electrodes", "bar"): "add-bar", ("electrodes", "disc"): "add-disc",
               ("electrodes", "ring"): "add-ring", ("electrodes", "point"): "add-point",
               ("insulators", "disc"): "add-insulating-disc", ("insulators", "ring"): "add-insulating-ring",
               ("insulators", "rectangle"): "add-insulator"}

# A tray's build may pass through shorted or inside-out shapes on the way; once whole, the
# engine reads it in well under a second.
PATIENCE = 60


def number_text(value):
    """A number as a Portuguese student types it."""
    return f"{value:g}".replace(".", ",")


def shape_entries(item):
    """The inspector's fields, and their texts, that make `item` of a new shape: an outer
    radius before the inner one, so that a ring grows outward first."""
    entries = []
    for key, ids in (("centre", ("shape-centre-x", "shape-centre-y")), ("from", ("shape-from-x", "shape-from-y")),
                     ("to", ("shape-to-x", "shape-to-y"))):
        if key in item:
            entries += zip(ids, item[key])
    for key in ("width", "radius", "outer", "inner"):
        if key in item:
            entries.append((f"shape-{key}", item[key]))
    return [(id_, number_text(value)) for id_, value in entries]


class Keyboard:
    """A student at the keyboard: the focus moved to a control, then keys."""

    def __init__(self, browser):
        self.browser = browser

    def focus(self, id_):
        self.browser.execute_script("arguments[0].focus()", element(self.browser, id_))

    def press(self, id_):
        self.focus(id_)
        keys(self.browser, Keys.ENTER)

    def type(self, id_, text):
        self.focus(id_)
        keys(self.browser, Keys.END, *[Keys.BACKSPACE] * len(element(self.browser, id_).get_attribute("value")),
             text)

    def toggle(self, id_):
        self.focus(id_)
        keys(self.browser, Keys.SPACE)

    def choose(self, id_, text):
        self.focus(id_)
        keys(self.browser, text)


def build(student, preset):
    """Builds `preset` from the blank tray with `student`'s hands."""
    student.choose("preset", "cuba vazia")
    WebDriverWait(student.browser, PATIENCE).until(
        lambda driver: "acrescente" in element(driver, "layout-problem").text, message="no blank tray")
    blank = preset_layout("blank")
    for place, id_ in enumerate(("tank-length", "tank-height")):
        if preset["tank"][place] != blank["tank"][place]:
            student.type(id_, number_text(preset["tank"][place]))
    # The map takes the tank's new size, and the controls below it move.
    WebDriverWait(student.browser, PATIENCE).until(lambda driver: driver.execute_script("""
        const [length, height] = arguments[0];
        const editor = document.getElementById("layout"), box = editor.getBoundingClientRect();
        return editor.getAttribute("viewBox") === `-0.5 -0.5 ${length + 1} ${height + 1}` &&
            Math.abs(box.width / box.height - (length + 1) / (height + 1)) < 0.02;""", preset["tank"]),
        message="the map did not take the tank's size")
    for side, wall in preset["walls"].items():
        if wall != "insulating":
            student.choose(f"wall-{side}", "placa")
            student.type(f"wall-{side}-volts", number_text(wall))
    for list_ in ("insulators", "electrodes"):
        for item in preset.get(list_, []):
            student.press(ADD_BUTTONS[(list_, item["shape"])])
            for id_, text in shape_entries(item):
                student.type(id_, text)
            if list_ == "insulators":
                continue
            if item["volts"] == "floating":
                student.toggle("electrode-floating")
            else:
                student.type("electrode-volts", number_text(item["volts"]))


def expect_built(browser, preset, name):
    def whole(driver):
        return element(driver, "map").get_attribute("data-state") == "ready" and shown_layout(driver) == preset
    try:
        WebDriverWait(browser, PATIENCE, poll_frequency=0.05).until(whole)
    except Exception:
        pytest.fail(f"{name} built as {json.dumps(shown_layout(browser))}, "
                    f"problem {element(browser, 'layout-problem').text!r}, not as {json.dumps(preset)}")


@pytest.mark.parametrize("name", PRESETS)
def test_every_presets_tray_built_from_the_blank_one_by_keyboard_alone(browser, server, name):
    open_page(browser, server, "?kind=electrodes")
    preset = preset_layout(name)
    build(Keyboard(browser), preset)
    expect_built(browser, preset, name)
