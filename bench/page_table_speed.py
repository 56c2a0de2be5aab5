"""The measurements table at a lab's scale in headless Chromium, run on demand:
    bash scripts/web.sh build && /usr/bin/python3 bench/page_table_speed.py build-web/site
Pastes 100,000 rows (or as many as a second argument says) into the table and prints the
seconds until they are compared, the same after a reload (read back from the browser's
storage), and the page's long tasks (over 50 ms, from a PerformanceObserver) meanwhile:
how many, and the longest."""

import sys
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from page_speed import serve_and_browse

ROWS = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000

WATCH_LONG_TASKS = (
    "window.longTasks = [];"
    "new PerformanceObserver((list) => window.longTasks.push("
    "...list.getEntries().map((task) => task.duration))).observe({type: 'longtask'});")

# The text is handed to the page before the watch starts: the driver's passing of a large
# argument is a task of the page's own, which a person's paste does not make.
PASTE = (
    "const data = new DataTransfer(); data.setData('text/plain', window.pastedText);"
    "document.querySelector('#measurements tbody input').dispatchEvent("
    "new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));")


def main(site):
    httpd, url, browser = serve_and_browse(site)
    summary = lambda: browser.find_element(By.ID, "summary").text

    def compared(start):
        WebDriverWait(browser, 1200, poll_frequency=0.05).until(
            lambda driver: summary().startswith(f"{ROWS} "))
        return time.monotonic() - start

    def long_tasks():
        tasks = browser.execute_script("return window.longTasks")
        return f"{len(tasks)} long tasks, the longest {max(tasks, default=0):.0f} ms"

    try:
        browser.get(url)
        WebDriverWait(browser, 600).until(
            lambda driver: driver.find_element(By.ID, "map").get_attribute("data-state") == "ready")
        browser.find_element(By.ID, "clear-measurements").click()
        text = "".join(f"{row % 151}\t{row // 151 % 151}\t50\n" for row in range(ROWS))
        browser.execute_script("window.pastedText = arguments[0]", text)
        browser.execute_script(WATCH_LONG_TASKS)
        start = time.monotonic()
        browser.execute_script(PASTE)
        print(f"{ROWS} rows pasted and compared: {compared(start):.2f} s; {long_tasks()}")

        start = time.monotonic()
        browser.refresh()
        browser.execute_script(WATCH_LONG_TASKS)
        print(f"{ROWS} rows read back after a reload and compared: {compared(start):.2f} s; "
              f"{long_tasks()} after the page's start")
        browser.find_element(By.ID, "clear-measurements").click()
    finally:
        browser.quit()
        httpd.shutdown()


if __name__ == "__main__":
    main(sys.argv[1])
