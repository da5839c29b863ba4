"""The installed kiosk session on a headless screen: cage with the wlroots headless backend
and the pixman renderer, as the unprivileged kiosk user, in a home and runtime folder of
its own. Shared by the package test and the start-up benchmark of the kiosk session.
"""

import glob
import json
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from offline_punch import Failure, wait_until  # noqa: E402,F401  (used by the callers too)

KIOSK_USER = "qvdazevodiro"
KIOSK_SESSION = "/usr/libexec/qvdazevodiro/kiosk-session"
FIRST_FRAME = "Erstes Bild nach "
# The demo company's password of its service account.
SERVICE_PASSWORD = "terminal-demo"


def write_rollout_settings(path, base_url):
    """The export file a rollout imports on the kiosk user's profile: the stand-in's address,
    the log in one file, kiosk mode."""
    with open(path, "w") as file:
        json.dump({"format": "qvdazevodiro-einstellungen", "einstellungen": {
            "baseUrl": base_url, "serviceUser": "terminal", "timezone": "Europe/Berlin",
            "logEnabled": True, "logDaily": False, "soundEnabled": False,
            "kioskMode": True}}, file)


class KioskUser:
    """A throw-away home and runtime folder owned by the kiosk user, with a keyring password
    of its own, so that a run neither reads nor changes the user's real home."""

    def __init__(self):
        entry = pwd.getpwnam(KIOSK_USER)
        self.folder = tempfile.mkdtemp(prefix="qv-kiosk-")
        self.home = os.path.join(self.folder, "home")
        self.runtime = os.path.join(self.folder, "runtime")
        for path in (self.folder, self.home, self.runtime):
            os.makedirs(path, mode=0o700, exist_ok=True)
            os.chown(path, entry.pw_uid, entry.pw_gid)
        password = os.path.join(self.home, ".keyring-password")
        with open(password, "w") as file:
            file.write("kiosk-test-keyring\n")
        os.chmod(password, 0o600)
        os.chown(password, entry.pw_uid, entry.pw_gid)
        self._uid, self._gid = entry.pw_uid, entry.pw_gid

    def give(self, path):
        """Hands a file or folder made by the caller to the kiosk user."""
        os.chown(path, self._uid, self._gid)

    def command(self, *arguments, **variables):
        """The command line that runs `arguments` as the kiosk user with the headless screen's
        environment (and nothing of the caller's display or session bus)."""
        environment = {
            "HOME": self.home, "XDG_RUNTIME_DIR": self.runtime, "PATH": "/usr/bin:/bin",
            "LANG": "C.UTF-8", "TZ": "Europe/Berlin", "WLR_BACKENDS": "headless",
            "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
            "QT_LOGGING_RULES": "qt.qpa.*=false", **variables}
        return ["runuser", "-u", KIOSK_USER, "--", "env", "-i",
                *(f"{key}={value}" for key, value in environment.items()), *arguments]

    def session(self, *arguments, **options):
        """Starts the installed kiosk session with these terminal options."""
        return subprocess.Popen(self.command(KIOSK_SESSION, *arguments), **options)

    def run(self, *arguments, stdin_text=None, timeout=240, **variables):
        """A program on the kiosk session's keyring (kiosk-session --run), to its end."""
        return subprocess.run(self.command(KIOSK_SESSION, "--run", *arguments, **variables),
                              input=stdin_text or "", text=True, capture_output=True,
                              timeout=timeout)

    def wayland_display(self):
        sockets = [os.path.basename(p) for p in glob.glob(os.path.join(self.runtime, "wayland-*"))
                   if not p.endswith(".lock")]
        return sockets[0] if sockets else None

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def first_frame_line(log_folder):
    """The terminal's first-frame line in the log files of a folder, or None."""
    for path in glob.glob(os.path.join(log_folder, "*.log")):
        with open(path, encoding="utf-8", errors="replace") as file:
            for line in file:
                if FIRST_FRAME in line:
                    return line.strip()
    return None


def descendants(pid):
    """The process ids below `pid`, children first."""
    parents = {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents.setdefault(int(fields[1]), []).append(int(stat.split("/")[2]))
    found, queue = [], [pid]
    while queue:
        children = parents.get(queue.pop(0), [])
        found.extend(children)
        queue.extend(children)
    return found


def stop(process, timeout=20):
    """Ends a session and everything it started: dbus-run-session passes no signal on."""
    if process.poll() is not None:
        return
    for pid in reversed(descendants(process.pid)):
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        for pid in descendants(process.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        process.kill()
        process.wait()
