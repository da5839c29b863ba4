#!/usr/bin/env python3
"""The employee's panels end to end, by keyboard only, through the built terminal on a
virtual X display against the stand-in with the demo company.

Staff number 4711 identifies with a badge reader that types like a keyboard. With Tab and
Space she opens "Woche", steps one week back and closes the panel with Escape; books a
"Nachtrag" for yesterday in hours the day has free, which must then stand on the server;
opens "Monat", steps to last month and confirms it, which the server must then hold as
confirmed by her.

Each step waits for what the terminal writes to its log or asks the server, not for a fixed
time. Runs inside tests/support/with-keyring.sh; on failure it leaves a screenshot and the
logs in the artifacts folder.
"""

import datetime
import os
import subprocess
import sys
import time

import offline_punch
from offline_punch import ABSENT, STAFF_NUMBER, Failure, log, wait_until

CONFIRMED = 1
# The further buttons this test has the settings offer, in the order Tab reaches them.
FURTHER = ["Woche", "Monat", "Nachtrag"]
PAIRS = "WTGetWorktimestampPairs"


class RequestLog:
    """The stand-in's line per request: "POST /api/jsonrpc <method> -> <status>"."""

    def __init__(self, path):
        self._path = path

    def count(self, method, status="200"):
        if not os.path.exists(self._path):
            return 0
        with open(self._path, encoding="utf-8", errors="replace") as file:
            return sum(1 for line in file
                       if f" {method} -> {status}" in line)

    def wait_for_more(self, method, before, what, timeout=30):
        return wait_until(what, lambda: self.count(method) > before, timeout)

    def wait_until_quiet(self, quiet=0.6, timeout=30):
        """Until no request has come for `quiet` seconds: the loads of a screen are done."""
        last = (-1, time.monotonic())

        def settled():
            nonlocal last
            size = os.path.getsize(self._path) if os.path.exists(self._path) else 0
            if size != last[0]:
                last = (size, time.monotonic())
                return False
            return time.monotonic() - last[1] >= quiet

        wait_until("Ruhe auf dem Server", settled, timeout, poll=0.1)


def free_hours(pairs, day):
    """Two whole hours on `day` that no booking of the day touches, as (start, end) "HHMM"."""
    spans = []
    for pair in pairs:
        if not pair.get("fromtime") or not pair["fromtime"].startswith(day.isoformat()):
            continue
        start = datetime.datetime.fromisoformat(pair["fromtime"])
        till = pair.get("tilltime")
        spans.append((start, datetime.datetime.fromisoformat(till) if till else None))
    if not spans:
        hour = 18
    elif all(till for _, till in spans) and max(till for _, till in spans).hour <= 19:
        # After the day's last booking.
        hour = max(till for _, till in spans).hour + 2
    else:
        # Before the first one, which is where a booking still open leaves room too.
        hour = min(start for start, _ in spans).hour - 3
        if hour < 0:
            raise Failure(f"Am {day} ist keine freie Zeit für einen Nachtrag: {spans}")
    return f"{hour:02d}00", f"{hour + 2:02d}00"


class Scenario(offline_punch.Scenario):
    def __init__(self, options, folder):
        super().__init__(options, folder)
        self.requests = RequestLog(self.standin.requests)
        self.user_nr = None

    def windows(self):
        """The program's visible top-level windows: the main one and each open dialog."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "qvdazevodiro"],
                                env=self.display.environment(), capture_output=True, text=True,
                                timeout=30)
        return len(result.stdout.split())

    def open_dialog(self, *names, what):
        """Sends the keys and waits until one more window of the program is shown."""
        before = self.windows()
        self.keys(*names)
        wait_until(f"Dialog \"{what}\" erscheint", lambda: self.windows() > before, 30)

    def close_dialog(self, *names, what):
        before = self.windows()
        self.keys(*names)
        wait_until(f"Dialog \"{what}\" geht zu", lambda: self.windows() < before, 30)

    def keys(self, *names):
        for name in names:
            self.display.xdotool("key", name)

    def identify(self):
        """A fresh session, so that Tab starts from the page; Escape ends one still shown
        before the badge's keys arrive."""
        self.keys("Escape")
        super().identify()
        # The background loads after identification (open pairs, workplace, today's note).
        self.requests.wait_until_quiet()

    def focus_further(self, label):
        """Tab from the page: first the booking buttons the state enables, then the
        further buttons."""
        bookings = 1 if self.standin.presence(self.user_nr) == ABSENT else 2
        self.keys(*["Tab"] * (bookings + FURTHER.index(label) + 1))

    def week_back_and_close(self):
        self.focus_further("Woche")
        self.open_dialog("space", what="Woche")
        self.requests.wait_until_quiet()
        # The panel opens on its scroll area; the close icon and the arrow back come next.
        pairs = self.requests.count(PAIRS)
        self.keys("Tab", "Tab", "space")
        self.requests.wait_for_more(PAIRS, pairs, "Die Woche davor wird geladen")
        self.requests.wait_until_quiet()
        self.close_dialog("Escape", what="Woche")
        log("\"Woche\" geöffnet, eine Woche zurück, geschlossen")

    def type_time(self, hhmm):
        """The focused time field: Space opens the picker, the digits and Enter set it."""
        self.open_dialog("space", what="Uhrzeit")
        self.display.xdotool("type", "--delay", "60", hhmm)
        self.close_dialog("Return", what="Uhrzeit")

    def past_entry_yesterday(self):
        yesterday = datetime.date.today() - datetime.timedelta(days=1)
        start, end = free_hours(self.standin.pairs(self.user_nr), yesterday)
        pairs = self.requests.count(PAIRS)
        self.focus_further("Nachtrag")
        self.open_dialog("space", what="Nachtrag")
        # The dialog opens on "Tag", set to yesterday, and loads what is booked on it.
        self.requests.wait_for_more(PAIRS, pairs, "Die Buchungen von gestern werden geladen")
        self.requests.wait_until_quiet()
        self.keys("Tab")
        self.type_time(start)
        self.keys("Tab")
        self.type_time(end)
        # Over "Pause von", "Pause bis" and "Abbrechen" to "Nachtragen".
        self.keys("Tab", "Tab", "Tab", "Tab", "space")
        day = f"{yesterday.day}.{yesterday.month}.{yesterday.year}"
        self.terminal.wait_for_line(
            f"Arbeitszeit nachgetragen: {day} {start[:2]}:{start[2:]} – {end[:2]}:{end[2:]}",
            refusals=("fehlgeschlagen", "abgelehnt"))
        wanted = (f"{yesterday.isoformat()}T{start[:2]}:{start[2:]}:00",
                  f"{yesterday.isoformat()}T{end[:2]}:{end[2:]}:00")
        booked = [pair for pair in self.standin.pairs(self.user_nr)
                  if (pair.get("fromtime"), pair.get("tilltime")) == wanted]
        if len(booked) != 1:
            raise Failure(f"Der Nachtrag {wanted[0]} – {wanted[1]} steht {len(booked)}-mal "
                          "auf dem Server")
        log(f"\"Nachtrag\" {wanted[0]} – {wanted[1]} steht auf dem Server")

    def month_request(self, year, month):
        return self.standin.rpc("WTMonthtotalRequestGetByYearMonth",
                                {"auser_nr": self.user_nr, "ayear": year, "amonth": month})

    def confirm_last_month(self):
        last = datetime.date.today().replace(day=1) - datetime.timedelta(days=1)
        before = self.month_request(last.year, last.month)
        if before and before.get("approvalstate") not in (0, None):
            raise Failure(f"Der {last.month}.{last.year} ist schon im Stand "
                          f"{before.get('approvalstate')}, nichts zu bestätigen")
        self.focus_further("Monat")
        self.open_dialog("space", what="Monat")
        self.terminal.wait_for_line("Monatsübersicht geöffnet")
        self.requests.wait_until_quiet()
        # The panel opens on its scroll area; the close icon, then the arrow back.
        requests = self.requests.count("WTMonthtotalRequestGetByYearMonth")
        self.keys("Tab", "Tab", "space")
        self.requests.wait_for_more("WTMonthtotalRequestGetByYearMonth", requests,
                                    "Der Vormonat wird geladen")
        self.requests.wait_until_quiet()
        # The arrows are off while the month loads, so the focus went on to the day lines;
        # after them come "Schließen" and "Diesen Monat bestätigen".
        self.open_dialog("Tab", "Tab", "space", what="Monat bestätigen?")
        self.requests.wait_until_quiet()
        # It opens on its text; "Abbrechen", then "Bestätigen".
        confirms = self.requests.count("WTWorktimeConfirmWorktimes")
        self.keys("Tab", "Tab", "space")
        self.requests.wait_for_more("WTWorktimeConfirmWorktimes", confirms,
                                    "Der Monat wird bestätigt")
        request = wait_until(
            f"Bestätigung des {last.month}.{last.year} auf dem Server",
            lambda: (lambda found: found if found and found.get("approvalstate") == CONFIRMED
                     else None)(self.month_request(last.year, last.month)), 15)
        if not request.get("date_confirmedbyuser"):
            raise Failure(f"Bestätigt, aber ohne Datum: {request}")
        self.requests.wait_until_quiet()
        self.close_dialog("Escape", what="Monat")
        log(f"{last.month}.{last.year} bestätigt am {request['date_confirmedbyuser']}")

    def run(self):
        self.display.start()
        self.standin.start()
        self.user_nr = self.standin.user_nr(STAFF_NUMBER)
        if not self.user_nr:
            raise Failure(f"Die Demo-Firma kennt die Personalnummer {STAFF_NUMBER} nicht")
        self.terminal.set_up(self.standin.base_url, showAccountButton=False,
                             showWeekButton=True, showMonthButton=True,
                             showCorrectionButton=True, presenceBoardEnabled=False,
                             sessionTimeoutSeconds=300)
        self.terminal.start()

        self.identify()
        self.week_back_and_close()
        self.identify()
        self.past_entry_yesterday()
        self.identify()
        self.confirm_last_month()


if __name__ == "__main__":
    sys.exit(offline_punch.main(Scenario, __doc__))
