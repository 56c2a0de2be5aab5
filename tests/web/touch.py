"""A phone of its own for the page's touch tests: a headless Chromium at a phone's size with
a touch screen, and a finger driven through Chromium's own touch events.

Input.dispatchTouchEvent returns only once the page has answered the event, and Chromium
has been seen never to answer one; ChromeDriver serves one command at a time, so such a
call would hold every later command of its browser, for good. Each touch therefore waits
a bounded time; past it, the phone's browser is stopped (which ends the call), the test
fails saying so, and the next test starts a new phone. The suite's shared browser never
takes a touch, so a lost phone costs it nothing."""

import os
import signal
import threading
import time

from conftest import start_browser

# Seconds a touch may take: the page answers one in milliseconds, even while it solves.
TOUCH_PATIENCE = 20


class TouchHung(AssertionError):
    pass


def child_pids(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as children:
            return [int(child) for child in children.read().split()]
    except OSError:
        return []


class Phone:
    """A 360 × 780 phone's browser, started when first asked for."""

    def __init__(self):
        self.driver = None

    def browser(self):
        if self.driver is None:
            driver = start_browser()
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 360, "height": 780, "deviceScaleFactor": 2, "mobile": True})
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
            self.driver = driver
        return self.driver

    def stop(self):
        """Quits the browser, or when it does not answer, stops ChromeDriver and the browsers
        it started, by their process ids."""
        driver, self.driver = self.driver, None
        if driver is None:
            return
        quitting = threading.Thread(target=driver.quit, daemon=True)
        quitting.start()
        quitting.join(TOUCH_PATIENCE)
        if quitting.is_alive():
            self.kill(driver)

    @staticmethod
    def kill(driver):
        """Stops the browser that ChromeDriver started (its renderers go with it), then
        ChromeDriver: asked first, forced when it does not go."""
        process = driver.service.process
        for pid in [*child_pids(process.pid), process.pid]:
            for sent in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.kill(pid, sent)
                except ProcessLookupError:
                    break
                if gone_within(pid, 5):
                    break
        process.wait()


def gone_within(pid, seconds):
    for _ in range(int(seconds * 20)):
        try:
            os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            pass
        if not os.path.exists(f"/proc/{pid}") or open(f"/proc/{pid}/stat").read().split()[2] == "Z":
            return True
        time.sleep(0.05)
    return False


class Finger:
    """One finger on the phone's screen, at CSS pixels of the viewport. Every touch sent
    is bounded in time, and a touch left down is lifted (cancelled) before the finger goes."""

    def __init__(self, phone):
        self.phone = phone
        self.down = False

    def send(self, kind, point=None):
        outcome = {}

        def call():
            try:
                self.phone.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                    "type": kind, "touchPoints": [] if point is None else [{"x": point[0], "y": point[1]}]})
                outcome["done"] = True
            except Exception as error:  # reported in the test's thread
                outcome["error"] = error

        caller = threading.Thread(target=call, daemon=True)
        caller.start()
        caller.join(TOUCH_PATIENCE)
        if caller.is_alive():
            self.down = False
            Phone.kill(self.phone.driver)
            self.phone.driver = None
            raise TouchHung(f"Chromium did not answer a {kind} at {point} within {TOUCH_PATIENCE} s; "
                            "the phone's browser was stopped")
        if "error" in outcome:
            raise outcome["error"]

    def press(self, point):
        self.send("touchStart", point)
        self.down = True

    def move(self, point):
        self.send("touchMove", point)

    def lift(self):
        self.down = False
        self.send("touchEnd")

    def cancel(self):
        """Ends a touch left down, so that no sequence stays open into the next test."""
        if self.down and self.phone.driver is not None:
            self.down = False
            self.send("touchCancel")

    def drag(self, start, end, steps=12):
        """A drag from `start` to `end`, in `steps` moves of equal length, none in place."""
        self.press(start)
        for step in range(1, steps + 1):
            self.move([start[i] + (end[i] - start[i]) * step / steps for i in (0, 1)])
        self.lift()

    def tap(self, point):
        self.press(point)
        self.lift()

    def tap_element(self, element):
        """A tap at the middle of `element`, scrolled into the screen first."""
        browser = self.phone.driver
        middle = browser.execute_script("""
            const target = arguments[0];
            target.scrollIntoView({block: "center"});
            const box = target.getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2];""", element)
        self.tap(middle)
