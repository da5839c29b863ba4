#!/usr/bin/env python3
"""Badges end to end: the built terminal on a virtual X display with a French keyboard
layout, against the stand-in with the demo company.

A badge reader that types like a keyboard sends the keys of the digits 4, 7, 1, 1 and
Enter without Shift, which on AZERTY produce "'è&&": the terminal must still identify 4711.
Then, where the test has a PC/SC environment of its own (tests/support/with-pcscd.sh), an
NFC token with the badge of 4711 is laid on a virtual reader and must identify 4711 too.

With --taps N it measures instead, for N taps of the NFC token, the time from laying it on
to the identification leaving the terminal (its log line, written right before the request
is sent), and prints the median and the maximum, and the median of each step on the way:
the events at the tag's socket (virtual_tag.py's trace) and the terminal's debug lines of
the category qv.nfc, all on the monotonic clock.
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.error

from offline_punch import (STAFF_NUMBER, ZONE, Display, Failure, Processes, StandIn, Terminal,
                           keep_evidence, log)

# The keys of 4, 7 and 1 on the top row, by what they produce on AZERTY without Shift.
AZERTY_4711 = ["apostrophe", "egrave", "ampersand", "ampersand"]
USER_NR = "{0A1B2C3D-0000-4000-8000-000000004711}"
VIRTUAL_TAG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                           "virtual_tag.py")


def badge_memory(staff_number):
    """An NTAG213 image whose NDEF block holds the badge as a German text record of JSON."""
    text = json.dumps({"persnr": staff_number, "user_nr": USER_NR},
                      separators=(",", ":")).encode()
    payload = b"\x02de" + text
    record = bytes([0xD1, 1, len(payload)]) + b"T" + payload
    area = bytes([0x03, len(record)]) + record + b"\xfe"
    head = bytes.fromhex("04a1b2a7c3d4e5f6b2480000e1101200")
    tail = bytes.fromhex("000000bd04000000ff000000000000000000000000")[:20]
    return head + area.ljust(144, b"\0") + tail


class VirtualReader:
    """tests/support/virtual_tag.py: a private pcscd, its virtual reader and a token."""

    def __init__(self, processes, trace=None):
        env = dict(os.environ, QV_TAG_TRACE=trace) if trace else None
        self._process = processes.start(
            "virtual_tag", [sys.executable, VIRTUAL_TAG], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, text=True, env=env)
        ready = self._process.stdout.readline()
        if not ready.startswith("ready"):
            raise Failure(f"Virtuelles Lesegerät startet nicht: {ready.strip()}")

    def command(self, line):
        self._process.stdin.write(line + "\n")
        self._process.stdin.flush()
        answer = self._process.stdout.readline().strip()
        if answer != "ok":
            raise Failure(f"Virtuelles Lesegerät auf \"{line.split()[0]}\": {answer}")

    def lay(self, memory):
        self.command("lay " + memory.hex())

    def take(self):
        self.command("take")


def identified(terminal, staff_number):
    line = terminal.wait_for_line("Angemeldet über Personalnummer", refusals=("unbekannt",))
    if f"({staff_number})" not in line:
        raise Failure(f"Angemeldet ist jemand anderes: {line}")
    return line


class Steps:
    """Where the time of each tap goes, from the tag's trace and the terminal's debug lines:
    each a file of lines that begin with a monotonic time in seconds."""

    # (name, file, text the line holds); each step ends at the first such line after the
    # step before it.
    MARKS = (("vpcd sieht das Token", "tag", " atr"),
             ("Terminal weckt auf", "terminal", "Token aufgelegt"),
             ("erster Befehl am Token", "tag", " apdu"),
             ("Daten gelesen", "terminal", "Token gelesen"))

    def __init__(self, tag_trace, terminal_output):
        self._files = {"tag": tag_trace, "terminal": terminal_output}
        self.durations = {name: [] for name, _, _ in self.MARKS}
        self.durations["erster bis letzter Befehl"] = []
        self.durations["bis zur Protokollzeile der Anfrage"] = []
        self.commands = []

    def _events(self, which, since, until):
        events = []
        if not os.path.exists(self._files[which]):
            return events
        with open(self._files[which], errors="replace") as file:
            for line in file:
                # Qt pads the time of its message pattern with spaces.
                moment, _, text = line.lstrip().partition(" ")
                try:
                    seconds = float(moment)
                except ValueError:
                    continue
                if since <= seconds <= until:
                    events.append((seconds, " " + text))
        return events

    def add(self, laid, until):
        """One tap laid on at `laid` and reported at `until`."""
        events = {which: self._events(which, laid, until) for which in self._files}
        step = laid
        for name, which, text in self.MARKS:
            found = [moment for moment, line in events[which] if moment >= step and text in line]
            if found:
                self.durations[name].append((found[0] - step) * 1000)
                step = found[0]
        commands = [moment for moment, line in events["tag"] if " apdu" in line]
        self.commands.append(len(commands))
        if commands:
            self.durations["erster bis letzter Befehl"].append((commands[-1] - commands[0]) * 1000)
        self.durations["bis zur Protokollzeile der Anfrage"].append((until - step) * 1000)

    def report(self):
        for name, values in self.durations.items():
            if values:
                print(f"  {name}: Median {statistics.median(values):.1f} ms "
                      f"({len(values)} Auflagen)", flush=True)
        if self.commands:
            print(f"  Befehle am Token je Auflage: Median {statistics.median(self.commands)}",
                  flush=True)


class Scenario:
    def __init__(self, options, folder):
        self.options = options
        self.processes = Processes()
        self.display = Display(self.processes, folder)
        self.standin = StandIn(self.processes, options.qvsim, options.data, folder)
        self.terminal = Terminal(self.processes, options.terminal, self.display, folder)
        self.reader = None
        self.azerty = False
        self.tag_trace = os.path.join(folder, "token-ereignisse.log")

    def start(self, with_nfc):
        self.display.start()
        env = self.display.environment()
        subprocess.run(["setxkbmap", "fr"], env=env, check=True, timeout=30)
        layout = subprocess.run(["setxkbmap", "-query"], env=env, capture_output=True,
                                text=True, timeout=30).stdout
        self.azerty = "layout:     fr" in layout
        if not self.azerty:
            # Some Xvfb builds keep their keymap whatever a client uploads; the reader's keys
            # then still go through the terminal's key codes, only not with French texts.
            log("Xvfb hat die Belegung fr nicht übernommen: die Ziffern gehen als "
                "Tastencodes der US-Belegung, nicht als AZERTY-Zeichen")
        if with_nfc:
            trace = self.tag_trace if self.options.taps else None
            self.reader = VirtualReader(self.processes, trace)
        self.standin.start()
        self.terminal.set_up(self.standin.base_url, nfcEnabled=with_nfc)
        if self.options.taps:
            # The reader's debug lines, stamped with the monotonic clock as the tag's trace.
            env.update(QT_LOGGING_RULES="qv.nfc.debug=true",
                       QT_MESSAGE_PATTERN="%{time boot} %{category} %{message}")
        self.terminal.start(env)

    def keyboard_wedge(self):
        keys = AZERTY_4711 if self.azerty else list(str(STAFF_NUMBER))
        self.display.xdotool("key", "--delay", "30", *keys, "Return")
        identified(self.terminal, STAFF_NUMBER)
        log(f"Ausweisleser ({'AZERTY' if self.azerty else 'US'}): 4711 angemeldet")
        self.display.xdotool("key", "Escape")

    def nfc_token(self):
        # The reader was reported (and its log line read) while the terminal started; the
        # number entry is back a moment after Escape.
        time.sleep(1)
        self.reader.lay(badge_memory(STAFF_NUMBER))
        self.terminal.wait_for_line(f"NFC-Token gelesen: Personalnummer {STAFF_NUMBER}")
        identified(self.terminal, STAFF_NUMBER)
        log("NFC-Token: 4711 angemeldet")
        self.reader.take()
        self.display.xdotool("key", "Escape")

    def taps(self, count):
        self.terminal.wait_for_line("NFC-Lesegerät: Virtual PCD")
        memory = badge_memory(STAFF_NUMBER)
        steps = Steps(self.tag_trace, self.terminal.output)
        times = []
        answers = []
        for _ in range(count):
            # The number entry must be back, and pcscd must have seen the token go.
            time.sleep(1.2)
            laid = time.monotonic()
            self.reader.lay(memory)
            self.terminal.wait_for_line("NFC-Token gelesen", poll=0.002)
            sent = time.monotonic()
            times.append((sent - laid) * 1000)
            identified(self.terminal, STAFF_NUMBER)
            answers.append((time.monotonic() - sent) * 1000)
            steps.add(laid, sent)
            self.reader.take()
            self.display.xdotool("key", "Escape")
        print(f"NFC-Token bis zur Anmeldeanfrage über {count} Auflagen: Median "
              f"{statistics.median(times):.1f} ms, Maximum {max(times):.1f} ms", flush=True)
        steps.report()
        print(f"  Anmeldeanfrage bis zur Antwort im Protokoll (höchstens): Median "
              f"{statistics.median(answers):.1f} ms", flush=True)

    def keep_evidence(self, artifacts):
        keep_evidence(self.display, artifacts, "e2e-ausweis-fehler.png",
                      (self.terminal.log_file, self.terminal.output))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--terminal", required=True)
    parser.add_argument("--qvsim", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--taps", type=int, default=0)
    options = parser.parse_args()

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit(129))
    os.environ["TZ"] = ZONE
    time.tzset()

    with_nfc = os.environ.get("QV_PCSC_PRIVATE") == "1"
    if not with_nfc:
        log("Kein eigener PC/SC-Bereich: nur der Ausweisleser als Tastatur wird geprüft")
    if options.taps and not with_nfc:
        log("Die Messung braucht das virtuelle Lesegerät (with-pcscd.sh)")
        return 1
    folder = tempfile.mkdtemp(prefix="qv-e2e-ausweis.")
    scenario = Scenario(options, folder)
    try:
        scenario.start(with_nfc)
        if options.taps:
            scenario.taps(options.taps)
            return 0
        scenario.keyboard_wedge()
        if with_nfc:
            scenario.nfc_token()
        log("Bestanden")
        return 0
    except (Failure, urllib.error.URLError, subprocess.SubprocessError) as error:
        log(f"FEHLGESCHLAGEN: {error}")
        scenario.keep_evidence(options.artifacts)
        return 1
    finally:
        scenario.processes.stop_all()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
