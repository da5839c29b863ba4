#!/usr/bin/env python3
"""The terminal in kiosk mode under a real window manager (openbox) on a virtual X display.

Escape, Alt+F4, Alt+Tab, the window manager's close request and a second start of the
program all leave the terminal running full screen, and its window has no taskbar or pager
entry. Only the administrator's "Terminal beenden" (long press on the clock, PIN) ends it.

Runs inside tests/support/with-keyring.sh; on failure it leaves a screenshot and the logs.
"""

import os
import subprocess
import sys
import time

from offline_punch import Failure, log, wait_until
import offline_punch
import screen_reader

SCREEN = (1280, 860)
# How long a refused escape gets to take effect before the window is looked at again.
SETTLE_SECONDS = 1.5


class Scenario(offline_punch.Scenario):
    def __init__(self, options, folder):
        super().__init__(options, folder)
        self.window = None
        self.window_manager_output = os.path.join(folder, "openbox.log")

    def _run(self, *arguments):
        return subprocess.run(arguments, env=self.display.environment(), capture_output=True,
                              text=True, timeout=30)

    def start_window_manager(self):
        with open(self.window_manager_output, "w") as output:
            openbox = self.processes.start("openbox", ["openbox", "--sm-disable"],
                                           env=self.display.environment(), stdout=output,
                                           stderr=subprocess.STDOUT)

        # openbox announces itself on the root window once it manages the screen.
        def managing():
            if openbox.poll() is not None:
                raise Failure(f"openbox endete beim Start mit {openbox.returncode}")
            return "window id" in self._run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout

        wait_until("openbox verwaltet den Bildschirm", managing, 20)
        log("openbox läuft")

    def states(self):
        return self._run("xprop", "-id", self.window, "_NET_WM_STATE").stdout

    def geometry(self):
        shown = self._run("xwininfo", "-id", self.window).stdout
        values = {}
        for line in shown.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return int(values.get("Width", 0)), int(values.get("Height", 0))

    def check_kiosk(self, after):
        """Running, shown, full screen over the whole display, without taskbar or pager entry."""
        time.sleep(SETTLE_SECONDS)
        if self.terminal.exit_code() is not None:
            raise Failure(f"Nach {after} endete das Terminal mit {self.terminal.exit_code()}")
        shown = self._run("xdotool", "search", "--onlyvisible", "--class", "qvdazevodiro").stdout
        if self.window not in shown.split():
            raise Failure(f"Nach {after} ist das Fenster nicht mehr sichtbar")
        states = self.states()
        for state in ("_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR",
                      "_NET_WM_STATE_SKIP_PAGER"):
            if state not in states:
                raise Failure(f"Nach {after} fehlt {state}: {states.strip()}")
        if self.geometry() != SCREEN:
            raise Failure(f"Nach {after} ist das Fenster {self.geometry()} statt {SCREEN} groß")
        log(f"Nach {after}: läuft, Vollbild, ohne Eintrag in Taskleiste und Pager")

    def second_start(self):
        second = subprocess.run([self.terminal.executable, "--profile", self.terminal.profile],
                                env=self.display.environment(), capture_output=True, text=True,
                                timeout=60)
        log(f"Zweiter Start endete mit {second.returncode}")
        self.terminal.wait_for_line("Zweiter Start abgelehnt")

    def run(self):
        self.display.start()
        self.start_window_manager()
        screen_reader.start_bus(self.processes)
        self.standin.start()
        self.terminal.set_up(self.standin.base_url, kioskMode=True)
        self.terminal.start(screen_reader.environment(self.display.environment()))
        self.window = self.terminal.main_window()
        self.check_kiosk("dem Start")

        for keys in ("Escape", "alt+F4", "alt+Tab"):
            self.display.xdotool("key", keys)
            self.check_kiosk(f"der Taste {keys}")
        closed = self._run("wmctrl", "-i", "-c", self.window)
        if closed.returncode != 0:
            raise Failure(f"wmctrl -c: {closed.stderr.strip()}")
        self.check_kiosk("der Schließanfrage des Fenstermanagers")
        self.second_start()
        self.check_kiosk("einem zweiten Start")

        screen_reader.enter_administration(self.reader, self.display)
        self.reader.press("Terminal beenden")
        wait_until("das Ende des Terminals", lambda: self.terminal.exit_code() is not None, 20)
        with open(self.terminal.log_file, encoding="utf-8", errors="replace") as file:
            if "Terminal über Administrator beendet" not in file.read():
                raise Failure("Das Terminal endete, aber nicht über \"Terminal beenden\"")
        log(f"\"Terminal beenden\" beendete das Terminal (Code {self.terminal.exit_code()})")

    def keep_evidence(self, artifacts):
        offline_punch.keep_evidence(self.display, artifacts, "e2e-kiosk-fehler.png",
                                    (self.terminal.log_file, self.terminal.output,
                                     self.window_manager_output, self.display.output))


if __name__ == "__main__":
    sys.exit(offline_punch.main(Scenario, __doc__))
