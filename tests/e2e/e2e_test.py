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

    def label_texts(self):
        found = pyatspi.findAllDescendants(self.app, lambda n: n.getRole() == pyatspi.ROLE_LABEL)
        return {node.name for node in found}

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
