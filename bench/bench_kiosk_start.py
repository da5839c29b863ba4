#!/usr/bin/env python3
"""Start of the installed kiosk session to the first painted frame, on a headless cage:
the terminal as qvdazevodiro-kiosk.service starts it (kiosk-session: its own D-Bus bus, the
keyring unlocked, cage, the terminal) beside a bare Qt window of the same size started the
same way (kiosk-session --run cage -d -- bench_bare_window), in turns, with both medians.

    sudo python3 bench/bench_kiosk_start.py build/bench/bench_bare_window [rounds]

Needs the packages installed (apt-get install ./build/qvdazevodiro_*.deb ./build/qvsim_*.deb)
and root, as the sessions run as the kiosk user.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "package"))
from kiosk_rig import KIOSK_SESSION, KioskUser, first_frame_line, stop, wait_until  # noqa: E402

WIDTH, HEIGHT = 1280, 800


def measure(user, command, log_folder, **variables):
    """Milliseconds from starting `command` to the first-frame line in `log_folder`, and the
    program's own figure since its start."""
    for name in os.listdir(log_folder):
        os.remove(os.path.join(log_folder, name))
    started = time.monotonic()
    session = subprocess.Popen(user.command(*command, **variables), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        line = wait_until("erstes Bild", lambda: first_frame_line(log_folder), 60, poll=0.002)
        elapsed = (time.monotonic() - started) * 1000
    finally:
        stop(session)
    return elapsed, int(line.split("Erstes Bild nach ")[1].split()[0])


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    user = KioskUser()
    try:
        bare = os.path.join(user.home, "bench_bare_window")
        shutil.copy(sys.argv[1], bare)
        user.give(bare)
        profile = os.path.join(user.home, "profil")
        logs = os.path.join(profile, "logs")
        bare_logs = os.path.join(user.home, "bare")
        for folder in (profile, logs, bare_logs):
            os.makedirs(folder)
            user.give(folder)
        settings = os.path.join(user.home, "einstellungen.json")
        with open(settings, "w") as file:
            json.dump({"format": "qvdazevodiro-einstellungen", "einstellungen": {
                "baseUrl": "http://127.0.0.1:9", "serviceUser": "terminal",
                "logEnabled": True, "logDaily": False, "soundEnabled": False,
                "kioskMode": True}}, file)
        user.give(settings)
        imported = user.run("/usr/bin/qvdazevodiro", "--profile", profile,
                            "--import-settings", settings)
        if imported.returncode != 0:
            print(imported.stderr)
            return 1
        terminal, bare_window = [], []
        for _ in range(rounds):
            terminal.append(measure(user, [KIOSK_SESSION, "--profile", profile], logs))
            bare_window.append(measure(user, [KIOSK_SESSION, "--run", "cage", "-d", "--", bare,
                                              str(WIDTH), str(HEIGHT),
                                              os.path.join(bare_logs, "bare.log")], bare_logs,
                                       QT_QPA_PLATFORM="wayland"))
        for name, runs in (("Terminal", terminal), ("leeres Qt-Fenster", bare_window)):
            since_start = statistics.median(r[0] for r in runs)
            own = statistics.median(r[1] for r in runs)
            print(f"{name}: Sitzungsstart bis erstes Bild Median {since_start:.0f} ms "
                  f"(min {min(r[0] for r in runs):.0f}, max {max(r[0] for r in runs):.0f}); "
                  f"davon ab Programmstart {own:.0f} ms, {rounds} Läufe")
        ratio = statistics.median(r[0] for r in terminal) / statistics.median(
            r[0] for r in bare_window)
        print(f"Verhältnis Terminal / leeres Fenster: {ratio:.2f}")
    finally:
        user.remove()
    return 0


if __name__ == "__main__":
    sys.exit(main())
