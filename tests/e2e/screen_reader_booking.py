#!/usr/bin/env python3
"""An employee books "Kommt" as a screen-reader user would: every key of the number entry
and the booking button are found by their accessible names on the AT-SPI bus and pressed
through their actions, with no pixel and no focus order involved. The come must be on the
stand-in afterwards.

Runs inside tests/support/with-keyring.sh; on failure it leaves a screenshot and the logs
behind.
"""

import datetime
import sys

from offline_punch import ABSENT, COME, LEAVE, STAFF_NUMBER, Failure, log, wait_until
import offline_punch
import screen_reader

PAUSE = "Pause"
# A slip on the way, as a person makes one: a wrong digit cleared, a wrong last digit taken
# back; what is left is the staff number.
KEYS = ["9", "Löschen", *str(STAFF_NUMBER)[:-1], "2", "Zurück", str(STAFF_NUMBER)[-1]]
SUBMIT = "Weiter"


class Scenario(offline_punch.Scenario):
    def enter_staff_number(self):
        for key in KEYS:
            self.reader.press(key)
        self.reader.press(SUBMIT)
        line = self.terminal.wait_for_line("Angemeldet über Personalnummer",
                                           refusals=("unbekannt",))
        if f"({STAFF_NUMBER})" not in line:
            raise Failure(f"Angemeldet ist jemand anderes: {line}")
        log(f"{STAFF_NUMBER} über die Zifferntasten angemeldet")

    def shown(self, role, start):
        """A shown control of that role whose name begins with `start`; a disabled booking
        says why after its label ("Geht, nicht eingestempelt")."""
        def found():
            for node in self.reader.controls():
                try:
                    if node.getRoleName() == role and node.name.startswith(start):
                        return node
                except Exception:  # a control that went away while it was looked at
                    continue
            return None
        return wait_until(f"sichtbares Element \"{start}…\" ({role})", found, 20)

    def book_come(self, user_nr):
        for name in (LEAVE, PAUSE):
            self.shown("push button", name)
        before = datetime.datetime.now().replace(microsecond=0)
        self.reader.press(COME)
        self.terminal.wait_for_line(f"{COME} gebucht, Status danach",
                                    refusals=("abgelehnt", "vorgemerkt"))
        after = datetime.datetime.now()
        booked = [pair for pair in self.standin.pairs(user_nr)
                  if pair.get("fromtime") and before <= datetime.datetime.fromisoformat(
                      pair["fromtime"]) <= after]
        if len(booked) != 1:
            raise Failure(f"Nach \"{COME}\" zwischen {before} und {after} stehen "
                          f"{len(booked)} passende Stempel auf dem Server")
        log(f"\"{COME}\" steht auf dem Server ({booked[0]['fromtime']})")
        # The confirmation is an alert, which a screen reader reads out as it appears.
        alert = self.shown("alert", f"{COME} gebucht")
        log(f"Meldung \"{alert.name}\"")

    def run(self):
        self.display.start()
        screen_reader.start_bus(self.processes)
        self.standin.start()
        user_nr = self.standin.user_nr(STAFF_NUMBER)
        if self.standin.presence(user_nr) != ABSENT:
            raise Failure(f"{STAFF_NUMBER} ist auf dem Server nicht abwesend")
        self.terminal.set_up(self.standin.base_url)
        self.terminal.start(screen_reader.environment(self.display.environment()))
        self.enter_staff_number()
        self.book_come(user_nr)

    def keep_evidence(self, artifacts):
        offline_punch.keep_evidence(self.display, artifacts, "e2e-screenreader-fehler.png",
                                    (self.terminal.log_file, self.terminal.output, self.standin.requests))


if __name__ == "__main__":
    sys.exit(offline_punch.main(Scenario, __doc__))
