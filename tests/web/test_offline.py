"""The page as an installed lab app, in headless Chromium: the site kept by its service
worker, so that a reload without the server maps, probes and compares; a new build that
takes over at the next reload; its manifest; and workers that cannot load.

The service worker's tests have a browser and a server of their own, over a copy of the
site that they may change."""

import shutil
import subprocess
import os

import pytest
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from conftest import SITE, SiteServer, start_browser
from test_lab import paste_into, wait_for_summary
from test_page import element, map_state, open_page, point_at, type_into, wait_for_map

SITE_FILES = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "site_files.sh")


@pytest.fixture
def site(tmp_path):
    """A copy of the built site, and its server."""
    folder = tmp_path / "site"
    shutil.copytree(SITE, folder)
    served = SiteServer(folder)
    yield folder, served
    served.stop()


@pytest.fixture
def own_browser():
    driver = start_browser()
    yield driver
    driver.quit()


def wait_until_kept(browser):
    """Waits until the site's service worker has kept every file and is active."""
    browser.set_script_timeout(60)
    return browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "navigator.serviceWorker.ready.then((registration) => done(registration.active.state));")


def cache_names(browser):
    browser.set_script_timeout(30)
    return browser.execute_async_script(
        "const done = arguments[arguments.length - 1]; caches.keys().then(done);")


def test_without_the_server_a_reload_maps_probes_and_compares(site, own_browser):
    folder, served = site
    assert open_page(own_browser, served.url + "?length=60&height=40") == "ready"
    assert wait_until_kept(own_browser) == "activated"
    served.stop()

    own_browser.refresh()
    assert wait_for_map(own_browser, "ready", "fault") == "ready"
    assert own_browser.execute_script("return navigator.serviceWorker.controller !== null")
    assert element(own_browser, "length").get_attribute("value") == "60"
    type_into(own_browser, "length", "150")
    type_into(own_browser, "height", "150")
    assert wait_for_map(own_browser, "ready") == "ready"
    assert point_at(own_browser, 10, 10) == "99,0276159455423"
    element(own_browser, "clear-measurements").click()
    first_cell = element(own_browser, "measurements").find_element(By.CSS_SELECTOR, "tbody input")
    paste_into(own_browser, first_cell, "2\t2\t99,1\n15\t0,4\t98,5")
    assert "2 medidas" in wait_for_summary(own_browser, "2 medidas")
    assert element(own_browser, "message").text == ""


def test_a_new_build_takes_over_at_the_next_reload_and_says_so_first(site, own_browser):
    folder, served = site
    open_page(own_browser, served.url)
    wait_until_kept(own_browser)
    (old_cache,) = cache_names(own_browser)
    notice = element(own_browser, "new-version")
    assert not notice.is_displayed()

    # A second build: one byte of the page differs.
    page = folder / "index.html"
    page.write_text(page.read_text().replace("<title>", "<!-- second build --><title>"))
    subprocess.run(["bash", SITE_FILES, str(folder)], check=True)

    # The visit that fetches it still shows the first build, and says a new one is ready.
    own_browser.refresh()
    wait_for_map(own_browser, "ready")
    assert "second build" not in own_browser.page_source
    WebDriverWait(own_browser, 60, poll_frequency=0.1).until(
        lambda driver: element(driver, "new-version").is_displayed())
    assert element(own_browser, "new-version").text.startswith("Uma nova versão está pronta")

    own_browser.refresh()
    WebDriverWait(own_browser, 60, poll_frequency=0.1).until(
        lambda driver: "second build" in driver.page_source)
    assert wait_for_map(own_browser, "ready") == "ready"
    assert not element(own_browser, "new-version").is_displayed()
    names = cache_names(own_browser)
    assert len(names) == 1 and names != [old_cache]

    # And it is the one kept: without the server, the second build opens.
    served.stop()
    own_browser.refresh()
    assert wait_for_map(own_browser, "ready") == "ready"
    assert "second build" in own_browser.page_source


def test_the_page_is_installable(server, own_browser):
    open_page(own_browser, server)
    wait_until_kept(own_browser)
    manifest = own_browser.execute_cdp_cmd("Page.getAppManifest", {})
    assert manifest["errors"] == []
    errors = own_browser.execute_cdp_cmd("Page.getInstallabilityErrors", {})
    assert errors["installabilityErrors"] == []


def test_a_worker_that_cannot_load_is_named_and_the_next_change_works(browser, server):
    open_page(browser, server)
    type_into(browser, "length", "999")
    type_into(browser, "height", "999")
    WebDriverWait(browser, 60, poll_frequency=0.05).until(
        lambda driver: map_state(driver) == "computing")
    # The network cut, and nothing kept by the browser: the next map's new worker cannot
    # load its script.
    browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    try:
        type_into(browser, "height", "998")
        assert wait_for_map(browser, "failed") == "failed"
        assert element(browser, "message").text.startswith("O cálculo não carregou")
    finally:
        browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": False})
    type_into(browser, "length", "150")
    type_into(browser, "height", "150")
    assert wait_for_map(browser, "ready") == "ready"
    assert element(browser, "message").text == ""
    assert point_at(browser, 10, 10) == "99,0276159455423"
