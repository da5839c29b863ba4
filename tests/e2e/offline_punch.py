#!/usr/bin/env python3
"""The built terminal on a virtual X display against the stand-in with the demo company.

A badge reader types staff number 4711 and Enter; the employee presses the booking the
state allows, found by its name on the accessibility bus. Then the stand-in goes away
between identification and the next booking: the booking is kept, the terminal is killed,
stand-in and terminal start again on the same profile, and the kept booking must reach the
server once, with the time of the tap.

Runs inside tests/support/with-keyring.sh, so that the service password lives in a real
gnome-keyring. On failure it leaves a screenshot and the logs in the artifacts folder.
"""

import argparse
import datetime
import json
import os
import re
import secrets
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

STAFF_NUMBER = 4711
WINDOW_TITLE = "Quavel Stempelterminal"
SERVICE_USER = "terminal"
# The demo company's password of its service account (sim/data/demo-company.json).
SERVICE_PASSWORD = "terminal-demo"
ZONE = "Europe/Berlin"
# The stand-in deletes a come and a leave closer together than this; it is set low here so
# that the test need not wait a minute between its two bookings.
SHORTEST_PAIR_SECONDS = 2
# The terminal shows the confirmation of a booking this long before it takes a number again.
CONFIRMATION_SECONDS = 6

PRESENT, ABSENT, ON_BREAK = 1, 2, 3
COME, LEAVE = "Kommt", "Geht"


class Failure(Exception):
    """A check that did not hold; the message says what was expected."""


def log(message):
    print(f"[e2e] {message}", flush=True)


def first_allowed(presence):
    """The booking the employee view offers for a state: "Kommt" when absent, else "Geht"."""
    return COME if presence == ABSENT else LEAVE


def wait_until(what, condition, timeout, poll=0.2):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(poll)
    raise Failure(f"Zeitüberschreitung nach {timeout} s: {what}")


def stamp_text(moment):
    return moment.strftime("%Y-%m-%dT%H:%M:%S")


class Processes:
    """Every process the test starts, so that all of them end however the test ends."""

    def __init__(self):
        self._running = []

    def start(self, name, arguments, **options):
        process = subprocess.Popen(arguments, **options)
        self._running.append((name, process))
        return process

    def kill(self, process):
        if process.poll() is None:
            process.kill()
        process.wait(timeout=10)

    def stop(self, process, timeout=15):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(timeout=10)
        return process.returncode

    def stop_all(self):
        for _, process in reversed(self._running):
            self.stop(process, timeout=5)
        self._running.clear()


class Display:
    """An own Xvfb on a display number it picks itself, reachable only with its cookie."""

    def __init__(self, processes, folder):
        self._processes = processes
        self._authority = os.path.join(folder, "Xauthority")
        self.output = os.path.join(folder, "xvfb.log")
        self.name = None

    def start(self):
        cookie = secrets.token_hex(16)
        open(self._authority, "w").close()
        # The server accepts every cookie in its file, whatever display it names.
        subprocess.run(["xauth", "-q", "-f", self._authority, "add", ":0", ".", cookie],
                       check=True)
        reader, writer = os.pipe()
        # Without -noreset the server resets whenever its last client leaves, as the probe
        # below does, and a client that connects during the reset is turned away.
        with open(self.output, "w") as output:
            self._server = self._processes.start(
                "Xvfb", ["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x860x24",
                         "-nolisten", "tcp", "-noreset", "-auth", self._authority],
                pass_fds=[writer], stdout=output, stderr=subprocess.STDOUT)
        os.close(writer)
        number = b""
        ready, _, _ = select.select([reader], [], [], 30)
        while ready and not number.endswith(b"\n"):
            chunk = os.read(reader, 16)
            if not chunk:
                break
            number += chunk
        os.close(reader)
        if not number.strip().isdigit():
            raise Failure("Xvfb hat keine Bildschirmnummer gemeldet")
        self.name = ":" + number.decode().strip()
        subprocess.run(["xauth", "-q", "-f", self._authority, "add", self.name, ".", cookie],
                       check=True)
        # The terminal gives up at once on a display that refuses it; a client must get in
        # first.
        wait_until(f"Verbindung zum Bildschirm {self.name}", self._accepts_clients, 30)
        log(f"Virtueller Bildschirm {self.name}")

    def _accepts_clients(self):
        result = subprocess.run(["xdotool", "getdisplaygeometry"], env=self.environment(),
                                capture_output=True, text=True, timeout=30)
        return result.returncode == 0

    def environment(self):
        env = dict(os.environ)
        env.update(DISPLAY=self.name, XAUTHORITY=self._authority, QT_QPA_PLATFORM="xcb")
        return env

    def screenshot(self, path):
        if self.name:
            subprocess.run(["import", "-window", "root", path], env=self.environment(),
                           timeout=30, check=False)

    def xdotool(self, *arguments, timeout=30):
        result = subprocess.run(["xdotool", *arguments], env=self.environment(),
                                capture_output=True, text=True, timeout=timeout)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(arguments)}: {result.stderr.strip()}")
        return result.stdout


class StandIn:
    """The stand-in server, its bookings kept in a file between runs, and a client that
    logs in and asks it over JSON-RPC as the terminal does."""

    def __init__(self, processes, executable, data, folder):
        self._processes = processes
        self._executable = executable
        self._data = data
        self._state = os.path.join(folder, "qvsim-buchungen.json")
        self.requests = os.path.join(folder, "qvsim-anfragen.log")
        self._process = None
        self._token = None
        self._ids = 0
        self.port = 0

    @property
    def base_url(self):
        return f"http://127.0.0.1:{self.port}"

    def start(self):
        """Listens on a free port the first time and on the same port afterwards, since
        the terminal's profile names it."""
        with open(self.requests, "a") as requests:
            self._process = self._processes.start(
                "qvsim", [self._executable, "--port", str(self.port), "--data", self._data,
                          "--state", self._state, "--min-pair", str(SHORTEST_PAIR_SECONDS)],
                stdout=subprocess.PIPE, stderr=requests)
        ready, _, _ = select.select([self._process.stdout], [], [], 30)
        line = self._process.stdout.readline().decode() if ready else ""
        match = re.match(r"qvsim hört auf http://127\.0\.0\.1:(\d+)", line)
        if not match:
            raise Failure(f"qvsim meldet keinen Port (Ende {self._process.poll()}): {line!r}")
        self.port = int(match.group(1))
        self._token = None
        log(f"qvsim hört auf Port {self.port}")

    def stop(self):
        """An orderly stop, which writes the bookings into the state file."""
        status = self._processes.stop(self._process)
        if status != 0:
            raise Failure(f"qvsim endete mit {status} statt 0")
        log("qvsim beendet")

    def _post(self, path, body, headers):
        request = urllib.request.Request(self.base_url + path, data=body, method="POST",
                                         headers={"Accept": "application/json", **headers})
        with urllib.request.urlopen(request, timeout=15) as answer:
            return json.loads(answer.read())

    def rpc(self, method, params):
        if not self._token:
            self._token = self._post("/api/login", b"", {
                "jwtusername": SERVICE_USER, "jwtpassword": SERVICE_PASSWORD})["token"]
        self._ids += 1
        envelope = {"jsonrpc": "2.0", "method": method, "params": params, "id": self._ids}
        answer = self._post("/api/jsonrpc", json.dumps(envelope).encode(), {
            "authentication": f"bearer {self._token}", "Content-Type": "application/json"})
        if "error" in answer:
            raise Failure(f"{method}: {answer['error'].get('message')}")
        return answer["result"]

    def user_nr(self, staff_number):
        return self.rpc("GetUserByPersnr", {"persnr": staff_number})

    def presence(self, user_nr):
        return self.rpc("WTGetUserStatus", {"user_nr": user_nr})["presencestate"]

    def pairs(self, user_nr):
        return self.rpc("WTGetWorktimestampPairs", {"aparamsObj": {"user_nr": user_nr}})


class Terminal:
    """The terminal binary on a private profile, driven by keys like a badge reader and
    watched through its log file."""

    def __init__(self, processes, executable, display, folder):
        self._processes = processes
        self.executable = executable
        self._display = display
        self.profile = os.path.join(folder, "profil")
        self.log_file = os.path.join(self.profile, "logs", "qvdazevodiro.log")
        self.output = os.path.join(folder, "terminal-ausgabe.log")
        self._process = None
        self._read = 0

    def set_up(self, base_url, **more_settings):
        """The profile as the demo sets it up: imported settings and the secret on stdin."""
        os.makedirs(self.profile)
        settings = os.path.join(self.profile, "e2e-settings.json")
        with open(settings, "w") as file:
            json.dump({"format": "qvdazevodiro-einstellungen", "einstellungen": {
                "baseUrl": base_url, "serviceUser": SERVICE_USER, "timezone": ZONE,
                "logEnabled": True, "logDaily": False, "dimAfterMinutes": 0,
                "soundEnabled": False, "kioskMode": False, **more_settings}}, file)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for arguments, secret in ((["--import-settings", settings], None),
                                  (["--set-secret", "service_password"], SERVICE_PASSWORD)):
            result = subprocess.run([self.executable, "--profile", self.profile, *arguments],
                                    input=f"{secret}\n" if secret else "", text=True,
                                    capture_output=True, env=env, timeout=60)
            if result.returncode != 0:
                raise Failure(f"{' '.join(arguments)} endete mit {result.returncode}: "
                              f"{result.stderr.strip()}")

    def start(self, env=None):
        with open(self.output, "a") as output:
            self._process = self._processes.start(
                "qvdazevodiro", [self.executable, "--profile", self.profile],
                env=env or self._display.environment(), stdout=output, stderr=subprocess.STDOUT)
        try:
            window = wait_until(f"sichtbares Fenster \"{WINDOW_TITLE}\"",
                                self._window_while_running, 60)
        except Failure:
            self._print_stacks()
            raise
        self.wait_for_line("Terminal gestartet")
        # Without a window manager nothing activates the window, and Qt hands keys only to
        # an active one; a tap into the empty corner of the header activates it, as a touch on
        # the screen would.
        self._display.xdotool("mousemove", "--window", window, "4", "4", "click", "1")
        log(f"Terminal läuft, Fenster {window}")

    def _window_while_running(self):
        if self._process.poll() is not None:
            raise Failure(f"Das Terminal endete mit {self._process.returncode} vor seinem Fenster")
        return self.main_window()

    def _print_stacks(self):
        """Where each thread of a terminal that runs without its window stands, if gdb can
        attach to it here."""
        if self._process.poll() is not None or not shutil.which("gdb"):
            return
        result = subprocess.run(["gdb", "-p", str(self._process.pid), "-batch", "-nx",
                                 "-ex", "thread apply all bt 30"],
                                capture_output=True, text=True, timeout=120, check=False)
        log("Stapel des laufenden Terminals:")
        for line in (result.stdout + result.stderr).splitlines():
            print(f"    {line}", flush=True)

    def main_window(self):
        # xdotool's name search misses titles with characters beyond Latin-1, so the
        # windows of the program are found by class and told apart by their title.
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "qvdazevodiro"],
                                env=self._display.environment(), capture_output=True, text=True,
                                timeout=30)
        for window in result.stdout.split():
            name = self._display.xdotool("getwindowname", window)
            if WINDOW_TITLE in name:
                return window
        return None

    def exit_code(self):
        """None while the terminal runs."""
        return self._process.poll()

    def kill(self):
        self._processes.kill(self._process)
        log("Terminal mit SIGKILL beendet")

    def badge(self, staff_number):
        """A reader that types like a keyboard: the digits, then Enter."""
        self._display.xdotool("type", "--delay", "30", str(staff_number))
        self._display.xdotool("key", "Return")

    def wait_for_line(self, text, refusals=(), poll=0.2):
        """Waits for a new log line containing `text`; fails at once on a refusal."""
        def found():
            if self._process.poll() is not None:
                raise Failure(f"Das Terminal endete mit {self._process.returncode}")
            if not os.path.exists(self.log_file):
                return None
            with open(self.log_file, "rb") as file:
                file.seek(self._read)
                fresh = file.read()
            # Only whole lines; a line still being written is read at the next look.
            for raw in fresh.splitlines(keepends=True):
                if not raw.endswith(b"\n"):
                    break
                self._read += len(raw)
                line = raw.decode("utf-8", errors="replace").strip()
                for refusal in refusals:
                    if refusal in line:
                        raise Failure(f"Statt \"{text}\" meldet das Terminal: {line}")
                if text in line:
                    return line
            return None
        return wait_until(f"Protokollzeile \"{text}\"", found, 60, poll)


# Lines of each kept file printed with a failure, for a run whose artifacts are gone.
EVIDENCE_LINES = 40


def keep_evidence(display, artifacts, screenshot, sources):
    """A screenshot and copies of the given files, for a failed run; the files' last lines
    also go to the output."""
    os.makedirs(artifacts, exist_ok=True)
    try:
        display.screenshot(os.path.join(artifacts, screenshot))
    except (OSError, subprocess.SubprocessError) as error:
        log(f"Kein Bildschirmfoto: {error}")
    for source in sources:
        if os.path.exists(source):
            shutil.copy(source, artifacts)
            with open(source, "rb") as file:
                tail = file.read().decode("utf-8", errors="replace").splitlines()
            log(f"Ende von {os.path.basename(source)}:")
            for line in tail[-EVIDENCE_LINES:]:
                print(f"    {line}", flush=True)
        else:
            log(f"{os.path.basename(source)} gibt es nicht")
    log(f"Bildschirmfoto und Protokolle in {artifacts}")


def stamps_at(pairs, member, moment):
    return [pair for pair in pairs if pair.get(member) == moment]


class Scenario:
    def __init__(self, options, folder):
        self.processes = Processes()
        self.display = Display(self.processes, folder)
        self.standin = StandIn(self.processes, options.qvsim, options.data, folder)
        self.terminal = Terminal(self.processes, options.terminal, self.display, folder)
        # Imported here: the helpers above serve tests that run without the bus's client
        # module too.
        import screen_reader
        self.bus = screen_reader
        self.reader = screen_reader.ScreenReader()

    def start_terminal(self):
        self.terminal.start(self.bus.environment(self.display.environment()))

    def identify(self):
        self.terminal.badge(STAFF_NUMBER)
        line = self.terminal.wait_for_line("Angemeldet über Personalnummer",
                                           refusals=("unbekannt",))
        if f"({STAFF_NUMBER})" not in line:
            raise Failure(f"Angemeldet ist jemand anderes: {line}")

    def expected_action(self, user_nr):
        presence = self.standin.presence(user_nr)
        if presence not in (PRESENT, ABSENT, ON_BREAK):
            raise Failure(f"Unbekannter Anwesenheitsstatus {presence}")
        return first_allowed(presence)

    def book_online(self, user_nr):
        action = self.expected_action(user_nr)
        self.identify()
        before = datetime.datetime.now().replace(microsecond=0)
        self.reader.press(action)
        self.terminal.wait_for_line(f"{action} gebucht, Status danach",
                                    refusals=("abgelehnt", "vorgemerkt"))
        after = datetime.datetime.now()
        member = "fromtime" if action == COME else "tilltime"
        booked = [pair for pair in self.standin.pairs(user_nr)
                  if pair.get(member) and before <= datetime.datetime.fromisoformat(
                      pair[member]) <= after]
        if len(booked) != 1:
            raise Failure(f"Nach \"{action}\" zwischen {before} und {after} stehen "
                          f"{len(booked)} passende Stempel auf dem Server")
        stamp = booked[0][member]
        log(f"\"{action}\" gebucht um {stamp}")
        return action, stamp

    def book_offline(self, user_nr):
        """Identifies while the server answers, then takes the server away before the tap."""
        action = self.expected_action(user_nr)
        self.identify()
        self.standin.stop()
        before = datetime.datetime.now().replace(microsecond=0)
        self.reader.press(action)
        line = self.terminal.wait_for_line(f"{action} vorgemerkt (",
                                           refusals=("gebucht", "abgelehnt"))
        after = datetime.datetime.now()
        stamp = re.search(r"vorgemerkt \((\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)\)", line).group(1)
        if not before <= datetime.datetime.fromisoformat(stamp) <= after:
            raise Failure(f"Vorgemerkte Zeit {stamp} liegt nicht zwischen {before} und {after}")
        log(f"\"{action}\" vorgemerkt um {stamp}")
        return action, stamp

    def run(self):
        self.display.start()
        self.bus.start_bus(self.processes)
        self.standin.start()
        user_nr = self.standin.user_nr(STAFF_NUMBER)
        if not user_nr:
            raise Failure(f"Die Demo-Firma kennt die Personalnummer {STAFF_NUMBER} nicht")
        self.terminal.set_up(self.standin.base_url)
        self.start_terminal()

        first_action, first_stamp = self.book_online(user_nr)

        # The second booking waits for the number entry to be back; a leave right after the
        # come would also delete both on the server.
        wait = max(SHORTEST_PAIR_SECONDS, CONFIRMATION_SECONDS) + 2 - (
            datetime.datetime.now() - datetime.datetime.fromisoformat(first_stamp)).total_seconds()
        if wait > 0:
            log(f"Warte {wait:.0f} s bis zur zweiten Buchung")
            time.sleep(wait)

        action, stamp = self.book_offline(user_nr)
        self.terminal.kill()
        self.standin.start()
        first_member = "fromtime" if first_action == COME else "tilltime"
        if len(stamps_at(self.standin.pairs(user_nr), first_member, first_stamp)) != 1:
            raise Failure(f"Nach dem Neustart fehlt \"{first_action}\" von {first_stamp}")

        self.start_terminal()
        self.terminal.wait_for_line(f"{action} nachgetragen ({stamp})",
                                    refusals=("abgelehnt", "verworfen", "stand bereits"))
        member = "fromtime" if action == COME else "tilltime"
        found = stamps_at(self.standin.pairs(user_nr), member, stamp)
        if len(found) != 1:
            raise Failure(f"\"{action}\" von {stamp} steht {len(found)}-mal auf dem Server")
        if action == LEAVE and first_action == COME and found[0]["fromtime"] != first_stamp:
            raise Failure(f"\"{action}\" von {stamp} schließt nicht das Paar ab {first_stamp}")
        log(f"\"{action}\" von {stamp} steht einmal auf dem Server")

    def keep_evidence(self, artifacts):
        keep_evidence(self.display, artifacts, "e2e-fehler.png",
                      (self.terminal.log_file, self.terminal.output, self.standin.requests,
                       self.display.output))


def main(scenario_class=Scenario, description=__doc__):
    """Runs a scenario of this kind; other end-to-end tests pass their own."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--terminal", required=True)
    parser.add_argument("--qvsim", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--artifacts", required=True)
    options = parser.parse_args()

    # A stop request ends the run through the clean-up below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit(129))
    os.environ["TZ"] = ZONE
    time.tzset()

    folder = tempfile.mkdtemp(prefix="qv-e2e.")
    scenario = scenario_class(options, folder)
    try:
        scenario.run()
        log("Bestanden")
        return 0
    except (Failure, scenario.bus.NotFound, urllib.error.URLError,
            subprocess.SubprocessError) as error:
        log(f"FEHLGESCHLAGEN: {error}")
        scenario.keep_evidence(options.artifacts)
        return 1
    finally:
        scenario.processes.stop_all()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
