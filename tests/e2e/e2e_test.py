"""End-to-end test of the real program on a real X server, driven with real input.

The controls are found through the accessibility bus (their roles and names, as a screen
reader finds them), the mouse and keyboard are driven with xdotool, and the map is read
back from screenshots of the X server.

Usage (inside a D-Bus session, with DISPLAY set): e2e_test.py PROGRAM WORKDIR
"""

import os
import subprocess
import sys
import time

import pyatspi

TEAL = (0, 128, 128)
BLUE = (0, 0, 255)
RED = (255, 0, 0)
WHITE = (255, 255, 255)
SKY_BLUE = (166, 202, 240)

GROUP_BOXES = ["Tensões nas placas", "Dimensões da cuba", "Tensão Máxima", "Made by",
               "Índice de cores"]

# Points of the default map and the band colours they must show.
DEFAULT_MAP_POINTS = {(10, 10): TEAL, (140, 20): BLUE, (120, 100): RED, (0, 0): WHITE}


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=20.0, interval=0.1):
    """Polls probe() until it returns something true; fails naming `what` after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


class Screen:
    def __init__(self, workdir):
        self.path = os.path.join(workdir, "screen.ppm")

    def grab(self):
        """The whole X screen as a function (x, y) -> (r, g, b)."""
        subprocess.run(["import", "-window", "root", "-depth", "8", self.path], check=True)
        with open(self.path, "rb") as f:
            data = f.read()
        # Binary PPM: "P6\n<w> <h>\n<max>\n" then RGB bytes.
        parts = data.split(maxsplit=4)
        width, height = int(parts[1]), int(parts[2])
        pixels = parts[4]

        def pixel(x, y):
            if not (0 <= x < width and 0 <= y < height):
                raise Failure(f"({x}, {y}) is off the screen")
            i = 3 * (y * width + x)
            return tuple(pixels[i:i + 3])

        return pixel


class Program:
    def __init__(self, path, workdir):
        self.bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   LC_ALL="C.UTF-8", LANG="C.UTF-8")
        self.process = subprocess.Popen([path], env=env)
        self.screen = Screen(workdir)
        xdotool("search", "--sync", "--onlyvisible", "--name", "^Form1$")
        self.app = wait_for("the program on the accessibility bus", self._find_app)
        self.iniciar = self.control(pyatspi.ROLE_PUSH_BUTTON, "Iniciar")
        self.limpar = self.control(pyatspi.ROLE_PUSH_BUTTON, "Limpar")
        self.map_area = self.control(None, "Mapa do potencial")
        self.v2_field = self.control(pyatspi.ROLE_TEXT, "V2")

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name.lower().startswith("quavelin"):
                return app
        return None

    def control(self, role, name):
        def matches(node):
            return node.name == name and (role is None or node.getRole() == role)

        found = wait_for(f"the control {name!r}",
                         lambda: pyatspi.findDescendant(self.app, matches, breadth_first=True))
        return found

    def all_with_role(self, role):
        return pyatspi.findAllDescendants(self.app, lambda n: n.getRole() == role)

    def label_texts(self):
        return {node.name for node in self.all_with_role(pyatspi.ROLE_LABEL)}

    @staticmethod
    def extents(node):
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    def click(self, node, dx=None, dy=None):
        x, y, w, h = self.extents(node)
        xdotool("mousemove", "--sync", x + (w // 2 if dx is None else dx),
                y + (h // 2 if dy is None else dy))
        xdotool("click", "1")

    def move_over_map(self, px, py):
        x, y, _, _ = self.extents(self.map_area)
        xdotool("mousemove", "--sync", x + px, y + py)

    def map_pixel(self, pixel, px, py):
        x, y, _, _ = self.extents(self.map_area)
        return pixel(x + px, y + py)

    def map_shows(self, expected):
        pixel = self.screen.grab()
        return all(self.map_pixel(pixel, *point) == colour for point, colour in expected.items())

    def map_is_clear(self):
        pixel = self.screen.grab()
        return all(self.map_pixel(pixel, *point) == SKY_BLUE
                   for point in [(10, 10), (140, 20), (120, 100), (70, 60)])

    def alive(self):
        return self.process.poll() is None

    def close(self):
        if self.alive():
            self.process.terminate()
            self.process.wait(10)
        self.bus.terminate()
        self.bus.wait(10)


def luminance(colour):
    r, g, b = colour
    return 0.299 * r + 0.587 * g + 0.114 * b


def overlap(a, b):
    """How far two (x, y, w, h) boxes run into each other: the smaller side of their
    intersection, 0 when they do not meet."""
    width = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    height = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return max(0, min(width, height))


def check_captions_clear_of_fields(program):
    labels = [(n.name, program.extents(n)) for n in program.all_with_role(pyatspi.ROLE_LABEL)]
    fields = [(n.name, program.extents(n))
              for role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PUSH_BUTTON)
              for n in program.all_with_role(role)]
    check(f"{len(labels)} captions and {len(fields)} fields and buttons found",
          len(labels) >= 20 and len(fields) == 9)
    worst = max((overlap(box, field), name, field_name)
                for name, box in labels for field_name, field in fields)
    check(f"no caption runs more than 1 px into a field or button (worst: {worst})",
          worst[0] <= 1)


def check_group_box_frames(program, pixel):
    """Each group box's etched frame line (dark over light) starts within 8 px of the
    box's top, on the line of its caption, which stands at x = 8."""
    for title in GROUP_BOXES:
        x, y, w, h = program.extents(program.control(None, title))
        background = pixel(x + 4, y)
        column = x + 4
        frame = next((row for row in range(y, y + h // 2) if pixel(column, row) != background),
                     None)
        check(f"{title!r}: a frame line at column {column}", frame is not None)
        dark, light = luminance(pixel(column, frame)), luminance(pixel(column, frame + 1))
        check(f"{title!r}: the frame is etched (dark {dark:.0f} over light {light:.0f})",
              dark < luminance(background) < light)
        ink = [row for row in range(y, y + 16)
               for col in range(x + 8, x + 30) if luminance(pixel(col, row)) < 90]
        check(f"{title!r}: caption ink from x = 8",
              bool(ink) and all(luminance(pixel(x + 7, row)) >= 90 for row in ink))
        check(f"{title!r}: the frame at {frame - y} px below the top, within the caption's "
              f"rows {min(ink) - y} to {max(ink) - y}",
              frame - y <= 8 and min(ink) <= frame <= max(ink))


def check_sunken_edits(program, pixel):
    edits = [(edit.name, program.extents(edit)) for edit in program.all_with_role(pyatspi.ROLE_TEXT)]
    for name, (x, y, w, h) in edits:
        # The layout puts "V2"'s field over the last row of "V1"'s.
        def covered(col, row):
            return any(other != name and ox <= col < ox + ow and oy <= row < oy + oh
                       for other, (ox, oy, ow, oh) in edits)
        last_row = max(row for row in range(y, y + h) if not covered(x + w // 2, row))
        top, left = pixel(x + w // 2, y), pixel(x, y + h // 2)
        bottom, right = pixel(x + w // 2, last_row), pixel(x + w - 1, y + h // 2)
        check(f"edit {name!r} is sunken: top {top} and left {left} darker than "
              f"bottom {bottom} and right {right}",
              max(luminance(top), luminance(left)) < min(luminance(bottom), luminance(right)))


def field_text(node):
    return node.queryText().getText(0, -1)


def check(description, condition):
    if not condition:
        raise Failure(description)
    print(f"ok: {description}")


def main():
    program_path, workdir = sys.argv[1], sys.argv[2]
    if not os.access(program_path, os.X_OK):
        raise Failure(f"{program_path} is not an executable program")
    program = Program(program_path, workdir)
    try:
        check("the map area starts empty", program.map_is_clear())

        # The classic look in the layout's own faces.
        comprimento = program.extents(program.control(pyatspi.ROLE_LABEL, "Comprimento"))
        check(f"'Comprimento' is 65 x 17 ({comprimento[2]} x {comprimento[3]})",
              comprimento[2:] == (65, 17))
        check_captions_clear_of_fields(program)
        pixel = program.screen.grab()
        check_group_box_frames(program, pixel)
        check_sunken_edits(program, pixel)

        program.click(program.iniciar)
        wait_for("the default map", lambda: program.map_shows(DEFAULT_MAP_POINTS))
        pixel = program.screen.grab()
        for point, colour in DEFAULT_MAP_POINTS.items():
            check(f"map point {point} shows {colour}", program.map_pixel(pixel, *point) == colour)

        program.move_over_map(10, 10)
        check("the probe shows the potential at (10, 10)",
              wait_for("the probe at (10, 10)", lambda: "99.0276159455423" in program.label_texts()))

        # One typed digit in a field clears the map.
        program.click(program.v2_field)
        xdotool("key", "End")
        xdotool("type", "0")
        check("the digit reached the field",
              wait_for("the typed digit", lambda: field_text(program.v2_field) == "00"))
        check("typing a digit clears the map",
              wait_for("the map to clear after typing", program.map_is_clear, timeout=10))

        program.click(program.iniciar)
        wait_for("the map again", lambda: program.map_shows(DEFAULT_MAP_POINTS))
        program.click(program.limpar)
        check("Limpar clears the map",
              wait_for("the map to clear after Limpar", program.map_is_clear, timeout=10))

        check("the program is still running", program.alive())
    finally:
        program.close()


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("end-to-end test passed")
