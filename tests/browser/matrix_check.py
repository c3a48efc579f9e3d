#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens a match report page in headless Chromium as a desktop (1280 pixels wide) and a phone
# (390) show it, and prints, as JSON by width, what the reader sees of the first match's who
# fragged whom: its rows and columns, the line under it that says who the Others are, whether
# that line and the matrix's box fit the screen (the matrix scrolls inside its box) and whether
# the page itself scrolls sideways; and how many names the rankings list and how many bars the
# charts draw. Takes a picture of the matrix and the weapon bars below it, PICTURE-WIDTH.png.
#   matrix_check.py CHROMIUM URL PROFILE_DIR PICTURE
import json
import sys

from devtools import Browser

chromium, url, profile, picture = sys.argv[1:5]
seen = {}
browser = Browser(chromium, profile)
try:
    for width in (1280, 390):
        browser.open(url, width)
        browser.wait_for('document.readyState === "complete" && '
                         '!!document.querySelector("#records")')
        found = browser.evaluate("""(() => {
          const matrix = document.querySelector("table.matrix");
          const box = matrix.parentElement.getBoundingClientRect();
          const rows = [...matrix.tBodies[0].rows];
          const others = matrix.parentElement.nextElementSibling;
          const weapons = document.querySelector("table.weapons").getBoundingClientRect();
          const heading = matrix.parentElement.previousElementSibling.getBoundingClientRect();
          return {
            columns: matrix.tHead.rows[0].cells.length - 1,
            rows: rows.length,
            last_row: rows[rows.length - 1].cells[0].textContent,
            last_column: matrix.tHead.rows[0].lastElementChild.textContent,
            others: others.matches("p.others") ? others.textContent.trim() : null,
            others_fit: !others.matches("p.others") ||
                others.getBoundingClientRect().right <= window.innerWidth,
            box_fits: box.right <= window.innerWidth,
            page_scrolls_sideways: document.documentElement.scrollWidth > window.innerWidth,
            ranked_names: document.querySelectorAll(
                "table.ranked td.name, table.totals td.name").length,
            chart_bars: document.querySelectorAll("svg.chart g").length,
            picture: {top: Math.round(heading.top + window.scrollY - 8),
                      height: Math.round(Math.min(weapons.bottom - heading.top + 60, 4000))},
          };
        })()""")
        place = found.pop("picture")
        browser.screenshot(f"{picture}-{width}.png", width, place["top"], place["height"])
        seen[str(width)] = found
finally:
    browser.close()
print(json.dumps(seen, sort_keys=True))
