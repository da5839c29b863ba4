#!/usr/bin/env python3
"""Runs inside the container that kiosk_unit.py boots, as a service of its systemd: sets up
the kiosk user's profile as a rollout does, starts the installed kiosk unit and checks what
systemd makes of the terminal's ends. A kill is restarted after RestartSec; an orderly end
(SIGTERM, exit code 0 as after "Terminal beenden") leaves the unit off.

Writes its steps to /results/report.json and the unit's journal to /results/journal.txt.
"""

import glob
import json
import os
import pwd
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# kiosk_rig first: it puts the end-to-end tests' folder on the path.
from kiosk_rig import (FIRST_FRAME, KIOSK_SESSION, KIOSK_USER, SERVICE_PASSWORD,  # noqa: E402
                       Failure, wait_until, write_rollout_settings)

UNIT = "qvdazevodiro-kiosk.service"
RESULTS = "/results"
# The unit's RestartSec.
RESTART_SECONDS = 3

steps = []


def step(text):
    steps.append(text)
    print(f"[kiosk-dienst] {text}", flush=True)


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **options)


def as_kiosk_user(*arguments, stdin_text=""):
    home = pwd.getpwnam(KIOSK_USER).pw_dir
    result = run("runuser", "-u", KIOSK_USER, "--", "env", "-i", f"HOME={home}",
                 "PATH=/usr/bin:/bin", "LANG=C.UTF-8", KIOSK_SESSION, "--run", *arguments,
                 input=stdin_text)
    if result.returncode != 0:
        raise Failure(f"{' '.join(arguments)}: {result.returncode} {result.stderr}")


def set_up_profile(base_url):
    home = pwd.getpwnam(KIOSK_USER).pw_dir
    settings = os.path.join(home, "einstellungen.json")
    write_rollout_settings(settings, base_url)
    entry = pwd.getpwnam(KIOSK_USER)
    os.chown(settings, entry.pw_uid, entry.pw_gid)
    as_kiosk_user("/usr/bin/qvdazevodiro", "--import-settings", settings)
    as_kiosk_user("/usr/bin/qvdazevodiro", "--set-secret", "service_password",
                  stdin_text=SERVICE_PASSWORD + "\n")
    return os.path.join(home, ".local/share/de.zeiterfassung/qvdazevodiro/logs")


def unit(*properties):
    shown = run("systemctl", "show", UNIT, "-p", ",".join(properties)).stdout
    return dict(line.split("=", 1) for line in shown.splitlines() if "=" in line)


def first_frames(logs):
    count = 0
    for path in glob.glob(os.path.join(logs, "*.log")):
        with open(path, encoding="utf-8", errors="replace") as file:
            count += sum(FIRST_FRAME in line for line in file)
    return count


def terminal_process():
    """The terminal's process id and owner; cage and the session script run beside it."""
    found = run("pgrep", "-x", "qvdazevodiro").stdout.split()
    if len(found) != 1:
        return None
    pid = int(found[0])
    return pid, pwd.getpwuid(os.stat(f"/proc/{pid}").st_uid).pw_name


def check(logs):
    started = run("systemctl", "start", "--no-block", UNIT)
    if started.returncode != 0:
        raise Failure(f"systemctl start: {started.stderr}")
    wait_until("erstes Bild im Kiosk-Dienst", lambda: first_frames(logs) == 1, 90)
    pid, owner = wait_until("ein Terminal-Prozess", terminal_process, 30)
    if owner != KIOSK_USER:
        raise Failure(f"das Terminal läuft als {owner}, nicht als {KIOSK_USER}")
    if not run("pgrep", "-x", "cage").stdout.strip():
        raise Failure("kein cage im Kiosk-Dienst")
    step(f"gestartet: erstes Bild, Terminal als {owner} unter cage, "
         f"Zustand {unit('ActiveState')['ActiveState']}")

    os.kill(pid, signal.SIGKILL)
    wait_until("Neustart nach dem Absturz", lambda: unit("NRestarts")["NRestarts"] == "1"
               and first_frames(logs) == 2, RESTART_SECONDS + 90)
    step("nach SIGKILL des Terminals von systemd neu gestartet (NRestarts=1), erstes Bild")

    pid, _ = wait_until("das neue Terminal", terminal_process, 30)
    os.kill(pid, signal.SIGTERM)
    wait_until("Ende nach SIGTERM", lambda: unit("ActiveState")["ActiveState"] == "inactive",
               60)
    # Long enough for a restart that should not come.
    time.sleep(RESTART_SECONDS + 2)
    # NRestarts is reset when the unit goes inactive; the first frames count the starts.
    state = unit("ActiveState", "Result", "ExecMainStatus")
    if state["ActiveState"] != "inactive" or first_frames(logs) != 2:
        raise Failure(f"nach dem geordneten Ende neu gestartet: {state}")
    if state["Result"] != "success" or state["ExecMainStatus"] != "0":
        raise Failure(f"geordnetes Ende nicht als Erfolg: {state}")
    step(f"nach SIGTERM (Exitcode 0 wie \"Terminal beenden\") aus und nicht neu gestartet: "
         f"{state}")


def main():
    with open(os.path.join(RESULTS, "config.json")) as file:
        config = json.load(file)
    error = None
    try:
        step(f"systemd {run('systemctl', '--version').stdout.split()[1]} als PID 1")
        check(set_up_profile(config["baseUrl"]))
    except (Failure, subprocess.TimeoutExpired, OSError, KeyError) as problem:
        error = str(problem)
    journal = run("journalctl", "--no-pager", "-u", UNIT).stdout
    with open(os.path.join(RESULTS, "journal.txt"), "w") as file:
        file.write(journal)
    with open(os.path.join(RESULTS, "report.json"), "w") as file:
        json.dump({"steps": steps, "error": error}, file, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
