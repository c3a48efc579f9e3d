#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens a followed log's page in headless Chromium through its debugging pipe, sorts the totals
# by a column and scrolls down as a reader would, lets the page reload itself, and prints what
# the reloaded page shows: whether it reloaded, the sort and the scroll position, as JSON.
#   reload_check.py CHROMIUM URL PROFILE_DIR
import json
import sys

from devtools import Browser

chromium, url, profile = sys.argv[1:4]
browser = Browser(chromium, profile)
try:
    browser.open(url)
    # Long enough for a slow machine; the page reloads after two seconds.
    browser.wait_for('document.readyState === "complete" && '
                     '!!document.querySelector("table.totals")')
    before = browser.evaluate("""(() => {
      const th = document.querySelector("table.totals").tHead.rows[0].cells[3];
      th.click();
      th.click();
      window.scrollTo(0, 400);
      return {sort: th.getAttribute("aria-sort"), y: window.scrollY};
    })()""")
    browser.wait_for('document.readyState === "complete" && '
                     'performance.getEntriesByType("navigation")[0].type === "reload"')
    after = browser.evaluate("""(() => {
      const th = document.querySelector("table.totals").tHead.rows[0].cells[3];
      return {reloaded: performance.getEntriesByType("navigation")[0].type === "reload",
              sort: th.getAttribute("aria-sort"), y: window.scrollY};
    })()""")
    print(json.dumps({"before": before, "after": after}, sort_keys=True))
finally:
    browser.close()
