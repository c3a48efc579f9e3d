#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens a followed log's page in headless Chromium through its debugging pipe, sorts the totals
# by a column and scrolls down as a reader would, lets the page reload itself, and prints what
# the reloaded page shows: whether it reloaded, the sort and the scroll position, as JSON.
#   reload_check.py CHROMIUM URL PROFILE_DIR
import json
import os
import subprocess
import sys
import time

chromium, url, profile = sys.argv[1:4]
to_browser_read, to_browser = os.pipe()
from_browser, from_browser_write = os.pipe()


def browser_fds():
    # The pipe's ends the browser expects: it reads commands on 3 and writes answers on 4.
    os.dup2(to_browser_read, 3)
    os.dup2(from_browser_write, 4)
    # dup2 onto the same number leaves the descriptor closed on exec.
    os.set_inheritable(3, True)
    os.set_inheritable(4, True)


browser = subprocess.Popen(
    [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
     "--disable-background-networking", "--disable-component-update", "--disable-sync",
     "--disable-dev-shm-usage", "--remote-debugging-pipe", "--window-size=1280,800",
     f"--user-data-dir={profile}", "about:blank"],
    preexec_fn=browser_fds, close_fds=False, stdout=subprocess.DEVNULL,
    stderr=subprocess.DEVNULL)
os.close(to_browser_read)
os.close(from_browser_write)
answers = b""
next_id = 0


def call(method, session=None, **params):
    global answers, next_id
    next_id += 1
    message = {"id": next_id, "method": method, "params": params}
    if session:
        message["sessionId"] = session
    os.write(to_browser, json.dumps(message).encode() + b"\0")
    while True:
        while b"\0" not in answers:
            answers += os.read(from_browser, 65536)
        text, answers = answers.split(b"\0", 1)
        answer = json.loads(text)
        if answer.get("id") == next_id:
            return answer.get("result", {})


def evaluate(session, expression):
    result = call("Runtime.evaluate", session, expression=expression, returnByValue=True)
    return result.get("result", {}).get("value")


def wait_for(session, condition):
    # Long enough for a slow machine; the page reloads after two seconds.
    for _ in range(300):
        if evaluate(session, condition):
            return
        time.sleep(0.1)


try:
    target = call("Target.createTarget", url=url)["targetId"]
    session = call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
    wait_for(session, 'document.readyState === "complete" && '
             '!!document.querySelector("table.totals")')
    before = evaluate(session, """(() => {
      const th = document.querySelector("table.totals").tHead.rows[0].cells[3];
      th.click();
      th.click();
      window.scrollTo(0, 400);
      return {sort: th.getAttribute("aria-sort"), y: window.scrollY};
    })()""")
    wait_for(session, 'document.readyState === "complete" && '
             'performance.getEntriesByType("navigation")[0].type === "reload"')
    after = evaluate(session, """(() => {
      const th = document.querySelector("table.totals").tHead.rows[0].cells[3];
      return {reloaded: performance.getEntriesByType("navigation")[0].type === "reload",
              sort: th.getAttribute("aria-sort"), y: window.scrollY};
    })()""")
    print(json.dumps({"before": before, "after": after}, sort_keys=True))
finally:
    browser.kill()
    browser.wait()
