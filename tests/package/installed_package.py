#!/usr/bin/env python3
"""The built Debian packages on this machine: installed with apt-get, the installed programs
checked (--version, --help, the self-test against the installed qvsim and its demo company,
all on the kiosk user's keyring), the kiosk session under a headless cage (first painted
frame, a self-test and a refused second start beside it, the exit status that tells systemd
whether to restart), the installed unit under a real systemd in a container (restarted
after a kill, left off after an orderly end), lintian without errors, and a removal that
leaves nothing in /usr.

Needs root. Packages of the same names installed before are purged first.
"""

import argparse
import os
import re
import signal
import subprocess
import sys

# kiosk_rig first: it puts the end-to-end tests' folder on the path.
from kiosk_rig import (KIOSK_SESSION, KIOSK_USER, SERVICE_PASSWORD, Failure, KioskUser,
                       descendants, first_frame_line, stop, wait_until, write_rollout_settings)
from headless_self_test import Failure as StandInFailure  # noqa: E402
from headless_self_test import StandIn  # noqa: E402
from kiosk_unit import check_kiosk_unit  # noqa: E402

PACKAGES = ("qvdazevodiro", "qvsim")
VERSION_LINE = "qvdazevodiro 0.1.0"
DEMO_DATA = "/usr/share/qvsim/demo-company.json"
# Against the demo company the one finding is a note: rights that no server reports back.
SELF_TEST_CLEAN = 1
INSTALLED_FILES = [
    "/usr/bin/qvdazevodiro", "/usr/bin/qvsim", DEMO_DATA,
    "/usr/share/applications/qvdazevodiro.desktop",
    "/usr/share/icons/hicolor/scalable/apps/qvdazevodiro.svg",
    "/usr/share/man/man1/qvdazevodiro.1.gz", "/usr/share/man/man1/qvsim.1.gz",
    "/usr/share/doc/qvdazevodiro/README.md", "/usr/share/doc/qvdazevodiro/admin-guide.md",
    "/usr/share/doc/qvdazevodiro/copyright", "/usr/share/doc/qvsim/copyright",
    "/lib/systemd/system/qvdazevodiro-kiosk.service", KIOSK_SESSION,
    "/etc/pam.d/qvdazevodiro-kiosk",
]


def log(message):
    print(f"[paket] {message}", flush=True)


def expect(condition, message):
    if not condition:
        raise Failure(message)


def run(*command, timeout=600, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout, **options)


def apt_get(*arguments):
    result = run("apt-get", "-y", "-q", *arguments,
                 env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    expect(result.returncode == 0, f"apt-get {' '.join(arguments)}: {result.returncode}\n"
                                   f"{result.stdout[-3000:]}{result.stderr[-3000:]}")


def installed(package):
    result = run("dpkg-query", "-W", "-f=${Status}", package)
    return result.returncode == 0 and "installed" in result.stdout.split()


def check_programs():
    for path in INSTALLED_FILES:
        expect(os.path.exists(path), f"nicht installiert: {path}")
    version = run("/usr/bin/qvdazevodiro", "--version", env=dict(os.environ,
                                                                   QT_QPA_PLATFORM="offscreen"))
    expect(version.returncode == 0 and version.stdout.strip() == VERSION_LINE,
           f"--version: {version.returncode} {version.stdout!r} {version.stderr!r}")
    help_text = run("/usr/bin/qvdazevodiro", "--help",
                    env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    for option in ("--profile", "--import-settings", "--set-secret", "--selftest", "--format"):
        expect(option in help_text, f"--help nennt {option} nicht:\n{help_text}")
    sim_help = run("/usr/bin/qvsim", "--help").stdout
    expect(DEMO_DATA in sim_help, f"qvsim nennt nicht seine installierte Demo-Firma:\n{sim_help}")
    manual = run("man", "-P", "cat", "-l", "/usr/share/man/man1/qvsim.1.gz",
                 env=dict(os.environ, MANWIDTH="200", LANG="C.UTF-8"))
    expect("--clock-from-stdin" in manual.stdout and DEMO_DATA in manual.stdout,
           f"Handbuchseite von qvsim:\n{manual.stdout}{manual.stderr}")

    entry = run("getent", "passwd", KIOSK_USER).stdout.split(":")
    expect(len(entry) == 7 and int(entry[2]) < 1000 and entry[5] == "/var/lib/qvdazevodiro",
           f"Kiosk-Benutzer: {entry}")
    password = os.stat("/var/lib/qvdazevodiro/.keyring-password")
    expect(password.st_uid == int(entry[2]) and password.st_mode & 0o077 == 0,
           f"Schlüsselbund-Kennwort: Besitzer {password.st_uid}, Rechte {oct(password.st_mode)}")
    log("Programme, Handbuchseiten, Kiosk-Benutzer installiert")


def set_up_profile(user, base_url):
    """A profile as a rollout sets it up: --import-settings and --set-secret on the kiosk
    session's keyring."""
    profile = os.path.join(user.home, "profil")
    settings = os.path.join(user.home, "einstellungen.json")
    write_rollout_settings(settings, base_url)
    user.give(settings)
    for arguments, secret in ((["--import-settings", settings], None),
                              (["--set-secret", "service_password"], SERVICE_PASSWORD)):
        result = user.run("/usr/bin/qvdazevodiro", "--profile", profile, *arguments,
                          stdin_text=f"{secret}\n" if secret else None,
                          QT_QPA_PLATFORM="offscreen")
        expect(result.returncode == 0, f"{arguments[0]}: {result.returncode} {result.stderr}")
    return profile


def self_test(user, profile):
    result = user.run("/usr/bin/qvdazevodiro", "--profile", profile, "--selftest")
    expect(result.returncode == SELF_TEST_CLEAN,
           f"--selftest: {result.returncode}, erwartet {SELF_TEST_CLEAN}\n"
           f"{result.stdout}{result.stderr}")
    expect(result.stdout.startswith("QVDazevodiro — API-Prüfung\n"), result.stdout)
    expect("[FEHLER]" not in result.stdout, result.stdout)


def check_full_screen(logs):
    """The window's own account of its size at the first frame: all of cage's output. cage
    sizes every window to its output itself and reports no full-screen state back, so the
    state is logged but only the size is checked."""
    with open(os.path.join(logs, "qvdazevodiro.log"), encoding="utf-8") as file:
        found = re.search(r"Fenster (\d+) × (\d+) auf Bildschirm (\d+) × (\d+), (\w+)",
                          file.read())
    expect(found, "keine Fenstergröße im Protokoll")
    window, screen, mode = found.group(1, 2), found.group(3, 4), found.group(5)
    expect(window == screen, f"unter cage: Fenster {window}, Bildschirm {screen}")
    log(f"unter cage: Fenster {'×'.join(window)} auf dem ganzen Bildschirm ({mode})")


def check_kiosk_session(user, profile):
    logs = os.path.join(profile, "logs")
    output = open(os.path.join(user.folder, "kiosk.log"), "w")
    session = user.session("--profile", profile, stdout=output, stderr=subprocess.STDOUT)
    try:
        line = wait_until("erstes Bild unter cage", lambda: session.poll() is None
                          and first_frame_line(logs), 90)
        log(f"unter cage: {line}")
        check_full_screen(logs)
        self_test(user, profile)
        log("Selbsttest neben dem laufenden Kiosk: 1")

        display = user.wayland_display()
        expect(display, "cage bietet keinen Wayland-Socket")
        second = user.run("/usr/bin/qvdazevodiro", "--profile", profile, timeout=60,
                          WAYLAND_DISPLAY=display, QT_QPA_PLATFORM="wayland")
        expect(second.returncode == 0, f"zweiter Start: {second.returncode} {second.stderr}")
        with open(os.path.join(logs, "qvdazevodiro.log"), encoding="utf-8") as file:
            expect("Zweiter Start abgelehnt: das Terminal läuft bereits." in file.read(),
                   "zweiter Start nicht abgelehnt")
        expect(session.poll() is None, "der Kiosk endete mit dem zweiten Start")
        log("zweiter Start auf Wayland abgelehnt, der Kiosk läuft weiter")

        terminal = _children_named(session.pid, "qvdazevodiro")
        expect(len(terminal) == 1, f"Terminal-Prozesse unter cage: {terminal}")
        os.kill(terminal[0], signal.SIGKILL)
        status = session.wait(timeout=60)
        expect(status != 0, "nach dem Absturz des Terminals endete die Sitzung mit 0")
        log(f"abgestürztes Terminal: Sitzung endet mit {status} (systemd startet neu)")
    finally:
        stop(session)
        output.close()

    # The terminal's own end passes through cage: 0 ("Terminal beenden" or --version), and
    # non-zero for a failed start.
    for arguments, wanted in ((["--version"], 0), (["--unbekannt"], 1)):
        ended = subprocess.run(user.command(KIOSK_SESSION, *arguments), capture_output=True,
                               text=True, timeout=90)
        expect(ended.returncode == wanted,
               f"kiosk-session {arguments}: {ended.returncode}, erwartet {wanted}\n"
               f"{ended.stdout}{ended.stderr}")
    log("Exitcode des Terminals kommt durch cage: 0 bleibt aus, sonst Neustart")


def _children_named(pid, name):
    found = []
    for child in descendants(pid):
        try:
            with open(f"/proc/{child}/comm") as file:
                if file.read().strip() == name:
                    found.append(child)
        except OSError:
            pass
    return found


def check_unit():
    verify = run("systemd-analyze", "verify", "/lib/systemd/system/qvdazevodiro-kiosk.service")
    problems = [line for line in (verify.stdout + verify.stderr).splitlines()
                if "qvdazevodiro" in line]
    expect(not problems, "systemd-analyze verify:\n" + "\n".join(problems))
    log("Kiosk-Dienst: systemd-analyze verify ohne Befund")


def check_lintian(debs):
    result = run("lintian", "--tag-display-limit", "0", *debs)
    lines = [line for line in result.stdout.splitlines() if re.match(r"[EWIPX]: ", line)]
    errors = [line for line in lines if line.startswith("E: ")]
    for line in lines:
        log(f"lintian {line}")
    expect(not errors, "lintian meldet Fehler:\n" + "\n".join(errors))
    log(f"lintian: keine Fehler, {len(lines)} Warnungen und Hinweise")


def check_removal():
    files = []
    for package in PACKAGES:
        listing = run("dpkg", "-L", package).stdout.splitlines()
        files += [path for path in listing if path.startswith("/usr/") and os.path.isfile(path)]
    apt_get("remove", *PACKAGES)
    left = [path for path in files if os.path.exists(path)]
    expect(not left, f"nach apt-get remove noch da: {left}")
    # What apt-get remove keeps, the conffiles; a package without any is gone already.
    purged = run("dpkg", "--purge", *PACKAGES)
    expect(purged.returncode == 0, f"dpkg --purge: {purged.stderr}")
    expect(not os.path.exists("/etc/pam.d/qvdazevodiro-kiosk"), "PAM-Datei nach purge noch da")
    log(f"entfernt: keine der {len(files)} Dateien unter /usr ist geblieben")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("debs", nargs="+")
    arguments = parser.parse_args()
    debs = [os.path.abspath(path) for path in arguments.debs]
    try:
        expect(os.geteuid() == 0, "braucht root")
        for package in PACKAGES:
            if installed(package):
                apt_get("purge", package)
        apt_get("install", *debs)
        check_programs()
        check_unit()
        stand_in = StandIn("/usr/bin/qvsim", DEMO_DATA, [])
        user = KioskUser()
        try:
            profile = set_up_profile(user, stand_in.base_url)
            self_test(user, profile)
            log("Selbsttest des installierten Terminals gegen den installierten qvsim: 1")
            check_kiosk_session(user, profile)
            check_kiosk_unit(stand_in.base_url, log)
        finally:
            stand_in.stop()
            user.remove()
        check_lintian(debs)
        check_removal()
    except (Failure, StandInFailure, subprocess.TimeoutExpired, OSError, KeyError) as error:
        print(f"[paket] FEHLER: {error}", file=sys.stderr, flush=True)
        return 1
    log("alles wie erwartet")
    return 0


if __name__ == "__main__":
    sys.exit(main())
