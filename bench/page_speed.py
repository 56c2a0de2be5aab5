"""The web page's speed in headless Chromium, run on demand:
    bash scripts/web.sh build && /usr/bin/python3 bench/page_speed.py build-web/site
Prints the time until the engine is compiled and running in its worker, and the
seconds that the default map and a 999 x 999 map take, from the page's own marks."""

import functools
import http.server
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


def main(site):
    httpd, url, browser = serve_and_browse(site)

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
                " at('map').duration];")
            best.append(marks)
        return min(best, key=lambda marks: marks[2]), min(m[1] for m in best)

    try:
        (compiled, ready, default), fastest_ready = map_seconds("", 5)
        print(f"engine compiled: {compiled / 1000:.3f} s after the page's start")
        print(f"engine ready in its worker: {fastest_ready / 1000:.3f} s (best of 5 loads)")
        print(f"default map (150 x 150, 50 harmonics): {default / 1000:.3f} s (best of 5)")
        (_, _, large), _ = map_seconds("?length=999&height=999", 1)
        print(f"999 x 999, 50 harmonics: {large / 1000:.3f} s")
    finally:
        browser.quit()
        httpd.shutdown()


if __name__ == "__main__":
    main(sys.argv[1])
