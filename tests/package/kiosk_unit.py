"""The installed kiosk unit under a real systemd: a container (systemd-nspawn) boots this
machine's own system read-only with a throw-away layer on top, and kiosk_unit_probe.py runs
inside it as a service. Only the screen differs from a site: cage draws on wlroots' headless
backend (a drop-in sets its environment), the unit itself is the installed one.
"""

import json
import os
import subprocess
import tempfile

from kiosk_rig import Failure

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
PROBE_UNIT = """[Unit]
Description=Prüfung des Kiosk-Dienstes
After=multi-user.target

[Service]
Type=oneshot
ExecStart=/usr/bin/python3 /tests/package/kiosk_unit_probe.py
ExecStopPost=/bin/systemctl --no-block poweroff
StandardOutput=journal+console
"""
PROBE_TARGET = """[Unit]
Description=Prüfung des Kiosk-Dienstes
Requires=multi-user.target qv-kiosk-probe.service
After=multi-user.target qv-kiosk-probe.service
"""
HEADLESS = """[Service]
Environment=WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
"""
# A machine without virtual consoles: the unit runs on the container's console instead.
NO_CONSOLE = """[Unit]
ConditionPathExists=
[Service]
TTYPath=/dev/console
"""


def check_kiosk_unit(base_url, log):
    """Boots the container, lets the probe start and end the kiosk unit and reads its report.
    `base_url` is a stand-in's address on this machine; the container shares its network."""
    folder = tempfile.mkdtemp(prefix="qv-unit-")
    root = os.path.join(folder, "root")
    results = os.path.join(folder, "results")
    os.makedirs(root)
    os.makedirs(results)
    files = {"qv-kiosk-probe.service": PROBE_UNIT, "qv-kiosk-probe.target": PROBE_TARGET,
             "headless.conf": HEADLESS}
    console = ["--bind=/dev/tty1"]
    if not os.path.exists("/dev/tty1"):
        log("keine Konsole /dev/tty1: der Kiosk-Dienst läuft auf der des Containers")
        files["console.conf"] = NO_CONSOLE
        console = [f"--bind-ro={folder}/console.conf:"
                   f"/etc/systemd/system/qvdazevodiro-kiosk.service.d/console.conf"]
    for name, text in files.items():
        with open(os.path.join(folder, name), "w") as file:
            file.write(text)
    with open(os.path.join(results, "config.json"), "w") as file:
        json.dump({"baseUrl": base_url}, file)
    units = "/etc/systemd/system"
    # The root file system alone, without the mounts on it: nspawn puts its own /dev, /proc
    # and /run on top, and refuses the host's / itself.
    subprocess.run(["mount", "--bind", "/", root], check=True)
    try:
        booted = subprocess.run(
            ["systemd-nspawn", "--quiet", "--register=no", "--keep-unit",
             "--link-journal=no", "--volatile=overlay", "--directory", root,
             f"--bind={results}:/results", f"--bind-ro={TESTS}:/tests",
             *console,
             f"--bind-ro={folder}/qv-kiosk-probe.service:{units}/qv-kiosk-probe.service",
             f"--bind-ro={folder}/qv-kiosk-probe.target:{units}/qv-kiosk-probe.target",
             f"--bind-ro={folder}/headless.conf:"
             f"{units}/qvdazevodiro-kiosk.service.d/headless.conf",
             "--boot", "--", "systemd.unit=qv-kiosk-probe.target"],
            capture_output=True, text=True, timeout=400)
        report_path = os.path.join(results, "report.json")
        if not os.path.exists(report_path):
            raise Failure(f"systemd im Container ohne Bericht ({booted.returncode}):\n"
                          f"{booted.stdout[-4000:]}{booted.stderr[-2000:]}")
        with open(report_path) as file:
            report = json.load(file)
        for text in report["steps"]:
            log(f"Kiosk-Dienst unter systemd: {text}")
        if report["error"]:
            with open(os.path.join(results, "journal.txt")) as file:
                journal = file.read()
            raise Failure(f"Kiosk-Dienst unter systemd: {report['error']}\n{journal[-4000:]}")
    finally:
        # Never a recursive removal: while the bind is still there, root is this machine's /.
        subprocess.run(["umount", root], check=False)
        for name in os.listdir(results):
            os.remove(os.path.join(results, name))
        for name in files:
            os.remove(os.path.join(folder, name))
        for path in (results, root, folder):
            os.rmdir(path)
