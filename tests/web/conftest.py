"""The page's tests' server and browser: the site served on 127.0.0.1, and one headless
Chromium for the session, which saves downloads into QUAVELIN_SCREENSHOTS/downloads."""

import functools
import http.server
import os
import threading

import pytest
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SITE = os.environ["QUAVELIN_SITE"]
DOWNLOADS = os.path.join(os.environ["QUAVELIN_SCREENSHOTS"], "downloads")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@pytest.fixture(scope="session")
def server():
    handler = functools.partial(QuietHandler, directory=SITE)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    yield f"http://127.0.0.1:{httpd.server_address[1]}/"
    httpd.shutdown()


@pytest.fixture(scope="session")
def browser(server):
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1280,900", "--lang=pt-BR"):
        options.add_argument(argument)
    # The page speaks the browser's language: Portuguese, as a student's in Brazil.
    options.add_experimental_option("prefs", {"intl.accept_languages": "pt-BR,pt"})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    os.makedirs(DOWNLOADS, exist_ok=True)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": DOWNLOADS})
    yield driver
    driver.quit()


