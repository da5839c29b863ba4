#!/usr/bin/env python3
"""An administrator changes a running terminal at its screen: a long press with the mouse on
the clock, the PIN, "Einstellungen", the theme "Hell" and the address of a second stand-in,
"Speichern". The screen turns light at once, and the next booking goes to the second server.

The controls are found by their accessible names through the AT-SPI bus. Runs inside
tests/support/with-keyring.sh; on failure it leaves a screenshot and the logs behind.
"""

import datetime
import os
import subprocess
import sys

from offline_punch import (COME, STAFF_NUMBER, Display, Failure, Processes, StandIn,
                           Terminal, log, wait_until)
import offline_punch
import screen_reader


def brightness(display, x, y):
    """The mean of red, green and blue of one screen pixel, 0 to 255."""
    shot = subprocess.run(["import", "-window", "root", "png:-"], env=display.environment(),
                          capture_output=True, timeout=30, check=True).stdout
    pixel = subprocess.run(["convert", "png:-", "-format", f"%[fx:int(255*mean.p{{{x},{y}}})]",
                            "info:"], input=shot, capture_output=True, timeout=30,
                           check=True).stdout
    return int(pixel.decode().strip())


class Scenario:
    def __init__(self, options, folder):
        self.bus = screen_reader
        self.processes = Processes()
        self.display = Display(self.processes, folder)
        first, second = os.path.join(folder, "erster"), os.path.join(folder, "zweiter")
        os.makedirs(first)
        os.makedirs(second)
        self.first = StandIn(self.processes, options.qvsim, options.data, first)
        self.second = StandIn(self.processes, options.qvsim, options.data, second)
        self.terminal = Terminal(self.processes, options.terminal, self.display, folder)
        self.reader = screen_reader.ScreenReader()

    def change_settings(self):
        screen_reader.enter_administration(self.reader, self.display)
        self.reader.press("Einstellungen")
        self.reader.find("push button", "Nichts geändert")
        self.reader.press("Hell", role="check box")
        self.reader.set_text("Serveradresse", self.second.base_url)
        self.reader.press("Speichern")
        self.terminal.wait_for_line("Einstellungen gespeichert")
        log(f"Gespeichert: Farbschema Hell, Server {self.second.base_url}")

    def book_come(self, user_nr):
        before = datetime.datetime.now().replace(microsecond=0)
        self.terminal.badge(STAFF_NUMBER)
        self.terminal.wait_for_line("Angemeldet über Personalnummer", refusals=("unbekannt",))
        self.reader.press(COME)
        self.terminal.wait_for_line(f"{COME} gebucht, Status danach",
                                    refusals=("abgelehnt", "vorgemerkt"))
        def booked_after(server):
            return [pair for pair in server.pairs(user_nr) if pair.get("fromtime")
                    and datetime.datetime.fromisoformat(pair["fromtime"]) >= before]
        if len(booked_after(self.second)) != 1:
            raise Failure("Die Buchung nach dem Speichern fehlt auf dem zweiten Server")
        if booked_after(self.first):
            raise Failure("Die Buchung nach dem Speichern ging an den ersten Server")
        log("\"Kommt\" steht auf dem zweiten Server, nicht auf dem ersten")

    def run(self):
        self.display.start()
        screen_reader.start_bus(self.processes)
        self.first.start()
        self.second.start()
        user_nr = self.second.user_nr(STAFF_NUMBER)
        self.terminal.set_up(self.first.base_url, themeName="dark")
        self.terminal.start(screen_reader.environment(self.display.environment()))
        # Only absent employees can come; the demo company has 4711 absent at the start.
        if self.second.presence(user_nr) != 2:
            raise Failure("4711 ist auf dem zweiten Server nicht abwesend")

        # A point of the screen's background, left of the content and below the header.
        probe = (12, 500)
        dark = brightness(self.display, *probe)
        self.change_settings()
        light = wait_until("der helle Hintergrund",
                           lambda: (lambda value: value if value > 160 else None)(
                               brightness(self.display, *probe)), 10)
        if dark > 100:
            raise Failure(f"Vor dem Speichern war der Hintergrund nicht dunkel ({dark})")
        log(f"Hintergrund vorher {dark}, nachher {light}")
        self.book_come(user_nr)

    def keep_evidence(self, artifacts):
        offline_punch.keep_evidence(self.display, artifacts, "e2e-einstellungen-fehler.png",
                                    (self.terminal.log_file, self.terminal.output))


if __name__ == "__main__":
    sys.exit(offline_punch.main(Scenario, __doc__))
