#!/usr/bin/env python3
"""The built terminal's --selftest without a display against the stand-in and its fault
switches: the exit codes 1, 2 and 3, and --format json holding every result.

Runs inside tests/support/with-keyring.sh, so that the service password lives in a real
gnome-keyring. The terminal runs with neither DISPLAY nor QT_QPA_PLATFORM set.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

SERVICE_USER = "terminal"
# The demo company's password of its service account (sim/data/demo-company.json).
SERVICE_PASSWORD = "terminal-demo"
ZONE = "Europe/Berlin"
# The terminal's catalogue holds rights that no server reports back: that warning stays.
INHERENT_WARNING = "Nicht prüfbare Rechte"


class Failure(Exception):
    """A check that did not hold; the message says what was expected."""


def log(message):
    print(f"[selftest] {message}", flush=True)


class StandIn:
    """qvsim on a free port with the given fault switches."""

    def __init__(self, executable, data, faults):
        self._process = subprocess.Popen(
            [executable, "--port", "0", "--data", data] + [f"--fault={f}" for f in faults],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self._process.stdout.readline()
        match = re.search(r"(http://127\.0\.0\.1:\d+)", line)
        if not match:
            self.stop()
            raise Failure(f"qvsim meldete keine Adresse: {line!r}")
        self.base_url = match.group(1)

    def stop(self):
        self._process.terminate()
        self._process.wait(timeout=30)


def set_up_profile(terminal, folder, base_url, with_secret=True):
    profile = os.path.join(folder, "profil")
    os.makedirs(profile, exist_ok=True)
    settings = os.path.join(folder, "settings.json")
    with open(settings, "w") as file:
        json.dump({"format": "qvdazevodiro-einstellungen", "einstellungen": {
            "baseUrl": base_url, "serviceUser": SERVICE_USER, "timezone": ZONE,
            "logEnabled": False, "soundEnabled": False, "kioskMode": False}}, file)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    steps = [(["--import-settings", settings], None)]
    if with_secret:
        steps.append((["--set-secret", "service_password"], SERVICE_PASSWORD))
    for arguments, secret in steps:
        result = subprocess.run([terminal, "--profile", profile, *arguments],
                                input=f"{secret}\n" if secret else "", text=True,
                                capture_output=True, env=env, timeout=60)
        if result.returncode != 0:
            raise Failure(f"{' '.join(arguments)} endete mit {result.returncode}: "
                          f"{result.stderr.strip()}")
    return profile


def self_test(terminal, profile, *options):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM",
                                                             "WAYLAND_DISPLAY")}
    env["TZ"] = ZONE
    # The client gives up on a request after 15 seconds; a run never takes longer than a
    # few of those.
    return subprocess.run([terminal, "--profile", profile, "--selftest", *options],
                          capture_output=True, text=True, env=env, timeout=240)


def expect(condition, message):
    if not condition:
        raise Failure(message)


def run(arguments):
    folder = tempfile.mkdtemp(prefix="qv-selftest-")

    help_text = subprocess.run([arguments.terminal, "--help"], capture_output=True, text=True,
                               env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), timeout=60)
    expect("--selftest" in help_text.stdout and "--format" in help_text.stdout,
           f"--help nennt --selftest nicht:\n{help_text.stdout}")

    log("ohne Einstellungen: 3")
    empty = os.path.join(folder, "leer")
    result = self_test(arguments.terminal, empty)
    expect(result.returncode == 3, f"ohne Einstellungen {result.returncode}, erwartet 3")

    cases = [
        ([], [], 1, None),
        (["missing-right"], [], 2, "Rechte des Systemkontos"),
        (["missing-method"], ["--writing"], 2, "Genehmigung widerrufen"),
        (["clock-off"], [], 1, "Uhrzeit des Terminals"),
    ]
    for faults, options, code, title in cases:
        stand_in = StandIn(arguments.qvsim, arguments.data, faults)
        try:
            profile = set_up_profile(arguments.terminal, os.path.join(folder, "-".join(faults)
                                                                      or "sauber"),
                                     stand_in.base_url)
            log(f"Fehlerschalter {faults or 'keine'}: {code}")
            text = self_test(arguments.terminal, profile, *options)
            expect(text.returncode == code,
                   f"{faults}: Exitcode {text.returncode}, erwartet {code}\n{text.stdout}"
                   f"{text.stderr}")
            expect(text.stdout.startswith("QVDazevodiro — API-Prüfung\n"),
                   f"{faults}: kein Prüfbericht\n{text.stdout}")
            if title:
                marker = "[FEHLER] " if code == 2 else "[Hinweis]"
                expect(f"  {marker} {title}: " in text.stdout,
                       f"{faults}: {title} nicht als {marker}\n{text.stdout}")
            else:
                expect(f"[Hinweis] {INHERENT_WARNING}: " in text.stdout, text.stdout)
                expect("[FEHLER]" not in text.stdout, f"Fehler ohne Fehlerschalter\n{text.stdout}")

            as_json = self_test(arguments.terminal, profile, "--format", "json", *options)
            expect(as_json.returncode == code, f"{faults}: json endete mit {as_json.returncode}")
            report = json.loads(as_json.stdout)
            results = report["results"]
            expect(report["exitCode"] == code, f"{faults}: exitCode {report['exitCode']}")
            expect(report["summary"]["total"] == len(results) and len(results) >= 60,
                   f"{faults}: {len(results)} Ergebnisse, Summe {report['summary']['total']}")
            lines = [line for line in text.stdout.splitlines()
                     if re.match(r"  \[(ok\]     |Hinweis\]|FEHLER\] |--\]     ) ", line)]
            expect(len(lines) == len(results),
                   f"{faults}: Bericht {len(lines)} Zeilen, JSON {len(results)} Ergebnisse")
            for result in results:
                expect(set(result) == {"group", "title", "verdict", "text", "hint", "durationMs"},
                       f"Mitglieder {sorted(result)}")
                expect(result["verdict"] in ("ok", "warn", "failed", "skipped"), str(result))
            if title:
                found = [r for r in results if r["title"] == title]
                expect(found and found[0]["verdict"] == ("failed" if code == 2 else "warn"),
                       f"{faults}: {found}")
        finally:
            stand_in.stop()

    log("Geheimnis fehlt: 3")
    stand_in = StandIn(arguments.qvsim, arguments.data, [])
    try:
        profile = set_up_profile(arguments.terminal, os.path.join(folder, "ohne-kennwort"),
                                 stand_in.base_url, with_secret=False)
        result = self_test(arguments.terminal, profile, "--format", "json")
        expect(result.returncode == 3, f"ohne Kennwort {result.returncode}, erwartet 3")
        expect(json.loads(result.stdout)["exitCode"] == 3, result.stdout)
    finally:
        stand_in.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--terminal", required=True)
    parser.add_argument("--qvsim", required=True)
    parser.add_argument("--data", required=True)
    arguments = parser.parse_args()
    try:
        run(arguments)
    except (Failure, subprocess.TimeoutExpired, json.JSONDecodeError, KeyError) as error:
        print(f"[selftest] FEHLER: {error}", file=sys.stderr, flush=True)
        return 1
    log("alles wie erwartet")
    return 0


if __name__ == "__main__":
    sys.exit(main())
