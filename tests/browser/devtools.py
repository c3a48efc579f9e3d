# SPDX-License-Identifier: GPL-3.0-or-later
# Headless Chromium driven through its debugging pipe, for the browser tests: open a page, run
# script in it, wait for a condition, take a screenshot. No network, no background services.
import base64
import json
import os
import subprocess
import time


class Browser:
    def __init__(self, chromium, profile, width=1280, height=800):
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def browser_fds():
            # The pipe's ends the browser expects: it reads commands on 3 and writes answers
            # on 4. dup2 onto the same number leaves the descriptor closed on exec.
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)
            os.set_inheritable(3, True)
            os.set_inheritable(4, True)

        self._process = subprocess.Popen(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--disable-dev-shm-usage", "--hide-scrollbars", "--remote-debugging-pipe",
             f"--window-size={width},{height}", f"--user-data-dir={profile}", "about:blank"],
            preexec_fn=browser_fds, close_fds=False, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._answers = b""
        self._next_id = 0
        self.session = None

    def call(self, method, session=None, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self._answers:
                self._answers += os.read(self._from_browser, 65536)
            text, self._answers = self._answers.split(b"\0", 1)
            answer = json.loads(text)
            if answer.get("id") == self._next_id:
                return answer.get("result", {})

    def open(self, url, width=None, height=800):
        """Opens url in a new tab; with width, as a screen that wide shows it (a phone's
        narrower than the window can be)."""
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target,
                                 flatten=True)["sessionId"]
        if width:
            self.call("Emulation.setDeviceMetricsOverride", self.session, width=width,
                      height=height, deviceScaleFactor=1, mobile=width < 600)
        self.call("Page.navigate", self.session, url=url)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", self.session, expression=expression,
                           returnByValue=True)
        return result.get("result", {}).get("value")

    def wait_for(self, condition):
        # Long enough for a slow machine.
        for _ in range(300):
            if self.evaluate(condition):
                return True
            time.sleep(0.1)
        return False

    def screenshot(self, path, width, top, height):
        """A picture of the page from top down, height pixels, as a screen width pixels wide
        shows it: the screen is made that tall and the page scrolled there, as a picture beyond
        the screen makes the browser draw the whole page first, which takes long for a long
        page."""
        self.call("Emulation.setDeviceMetricsOverride", self.session, width=width,
                  height=height, deviceScaleFactor=1, mobile=width < 600)
        self.evaluate(f"window.scrollTo(0, {top})")
        data = self.call("Page.captureScreenshot", self.session, format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def close(self):
        self._process.kill()
        self._process.wait()
