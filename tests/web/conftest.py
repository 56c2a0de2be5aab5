"""The page's tests' server and browser: the site served on 127.0.0.1, and one headless
Chromium for the session, which saves downloads into QUAVELIN_SCREENSHOTS/downloads and
passes by the site's service worker, so that every test sees the server's files; the
service worker's own tests start browsers of their own (test_offline.py)."""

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


class SiteServer:
    """A folder served on 127.0.0.1, which can be stopped and started again on its port."""

    def __init__(self, folder, port=0):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.port = self.httpd.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


@pytest.fixture(scope="session")
def server():
    site = SiteServer(SITE)
    yield site.url
    site.stop()


def start_browser(languages="pt-BR,pt"):
    """A headless Chromium of its own, with a fresh profile, whose reader prefers
    `languages`: by default Portuguese, as a student's in Brazil."""
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1280,900", f"--lang={languages.split(',')[0]}"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"intl.accept_languages": languages})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    os.makedirs(DOWNLOADS, exist_ok=True)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": DOWNLOADS})
    return driver


@pytest.fixture(scope="session")
def browser(server):
    driver = start_browser()
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
    yield driver
    driver.quit()




@pytest.fixture(scope="session")
def phone_device(server):
    from touch import Phone
    device = Phone()
    yield device
    device.stop()


@pytest.fixture
def phone(phone_device):
    """A phone's browser of its own, and a finger on it whose touches end with the test."""
    from touch import Finger
    finger = Finger(phone_device)
    yield phone_device.browser(), finger
    finger.cancel()
