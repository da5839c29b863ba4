"""The terminal's controls found and used by role and name through the accessibility bus, as
a screen reader does, instead of by pixel or by focus order.

Needs the AT-SPI bus of at-spi2-core in the test's D-Bus session (`start_bus`) and the
terminal started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (`environment`).
"""

import time

import pyatspi

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
APPLICATION = "qvdazevodiro"


class NotFound(Exception):
    """No shown control of that role and name appeared in time."""


def start_bus(processes):
    """The accessibility bus of this D-Bus session, before the terminal connects to it."""
    return processes.start("at-spi-bus-launcher", [BUS_LAUNCHER, "--launch-immediately"])


def environment(env):
    """Qt publishes its widgets on the bus only when asked to or when a screen reader runs."""
    return dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")


class ScreenReader:
    def __init__(self, application=APPLICATION):
        self._application = application

    def _app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == self._application:
                return app
        return None

    @staticmethod
    def _shown(node):
        try:
            return node.getState().contains(pyatspi.STATE_SHOWING)
        except Exception:  # a control that went away while it was looked at
            return False

    def _walk(self, node):
        if node is None or not self._shown(node):
            return
        yield node
        for child in node:
            yield from self._walk(child)

    def controls(self):
        app = self._app()
        if app is None:
            return []
        found = []
        for window in app:
            found.extend(self._walk(window))
        return found

    def find_now(self, role, name):
        """The last match: a dialog lies over the screen and comes after it in the tree, so
        the digit keys of an open PIN pad win over those of the number entry below it."""
        found = None
        for node in self.controls():
            try:
                if node.getRoleName() == role and node.name == name:
                    found = node
            except Exception:
                continue
        return found

    def find(self, role, name, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            node = self.find_now(role, name)
            if node is not None:
                return node
            time.sleep(0.2)
        raise NotFound(f"kein sichtbares Element \"{name}\" ({role}); sichtbar sind: "
                       + "; ".join(self.names()))

    def names(self):
        shown = []
        for node in self.controls():
            try:
                if node.name:
                    shown.append(f"{node.getRoleName()} \"{node.name}\"")
            except Exception:
                continue
        return shown

    def press(self, name, role="push button", timeout=20):
        """The control's first action ("Press" on a button, "Toggle" on a switch)."""
        node = self.find(role, name, timeout)
        node.queryAction().doAction(0)
        return node

    def set_text(self, name, text, role="text", timeout=20):
        node = self.find(role, name, timeout)
        node.queryEditableText().setTextContents(text)
        return node

    def centre(self, node):
        """The middle of a control in screen coordinates, where a finger would touch it."""
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return extents.x + extents.width // 2, extents.y + extents.height // 2


# Longer than the clock's long-press time of 700 ms.
LONG_PRESS_SECONDS = 1.2
ADMIN_PIN = "9157"


def header_clock(reader):
    """The header's clock, which shows the seconds; the dimmed screen's clock is hidden."""
    for node in reader.controls():
        try:
            if node.getRoleName() == "label" and len(node.name) == 8 and node.name.count(":") == 2:
                return node
        except Exception:
            continue
    return None


def enter_administration(reader, display, pin=ADMIN_PIN, timeout=20):
    """A long press with the mouse on the clock and the PIN: the administrator's menu opens."""
    deadline = time.monotonic() + timeout
    clock = header_clock(reader)
    while clock is None and time.monotonic() < deadline:
        time.sleep(0.2)
        clock = header_clock(reader)
    if clock is None:
        raise NotFound("keine Uhr im Kopf; sichtbar sind: " + "; ".join(reader.names()))
    x, y = reader.centre(clock)
    display.xdotool("mousemove", str(x), str(y), "mousedown", "1")
    time.sleep(LONG_PRESS_SECONDS)
    display.xdotool("mouseup", "1")
    for digit in pin:
        reader.press(digit)
    reader.press("Bestätigen")
