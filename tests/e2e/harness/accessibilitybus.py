"""A private accessibility bus for a desktop session, and the tree a screen reader reads from it.

`AccessibilityBus(session)` starts a session bus of the test's own on the session's display
(D-Bus activates the AT-SPI bus launcher and the registry on it, as on a desktop), makes every
program the session starts afterwards publish its accessibility tree there, and connects this
process to it through pyatspi, the client library screen readers use. `missing()` says why it
cannot run here (no dbus-daemon, no AT-SPI, no pyatspi)."""

import importlib.util
import os
import shutil
import time
import warnings
from pathlib import Path

from xsession import patient

LAUNCHER = Path("/usr/libexec/at-spi-bus-launcher")


def missing():
    if shutil.which("dbus-daemon") is None:
        return "dbus-daemon is not installed"
    if not LAUNCHER.exists():
        return "at-spi2-core is not installed"
    if importlib.util.find_spec("pyatspi") is None:
        return "python3-pyatspi is not installed"
    return None


class AccessibilityBus:
    def __init__(self, session):
        self.session = session
        socket = session.root / "session-bus"
        address = f"unix:path={socket}"
        session.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                       f"--address={address}"], log="session-bus.log")
        session.wait_for(socket.exists, patient(10), what="the session bus")
        # Qt publishes its tree only when a screen reader asks for it, or always with this.
        session.env.update({"DBUS_SESSION_BUS_ADDRESS": address,
                            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                            "QT_ACCESSIBILITY": "1"})
        # pyatspi finds the bus through these when it is first imported.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DISPLAY"] = session.env["DISPLAY"]
        # pyatspi calls GObject introspection in ways Python and Atspi call old.
        warnings.filterwarnings("ignore", category=DeprecationWarning)
        warnings.filterwarnings("ignore", category=ImportWarning)
        import pyatspi  # noqa: E402 (the environment above must come first)
        self.pyatspi = pyatspi
        self.desktop = pyatspi.Registry.getDesktop(0)

    def application(self, pid, timeout=20.0):
        """The accessible application of the process `pid`, once it has published its tree."""
        def found():
            for i in range(self.desktop.childCount):
                app = self.desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == pid and app.childCount:
                        return app
                except Exception:  # an application that went away meanwhile
                    continue
            return None
        return self.session.wait_for(found, patient(timeout), what=f"the tree of process {pid}")

    def pump(self, seconds=0.0):
        """Lets events that arrived reach the listeners, for at least `seconds`."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while True:
            while context.iteration(False):
                pass
            if time.monotonic() >= end:
                return
            time.sleep(0.01)


def walk(node):
    """node and everything below it, depth first."""
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def states(node, pyatspi):
    """The names of a node's states: {"focusable", "focused", "checked", ...}."""
    state = node.getState()
    return {pyatspi.stateToString(s) for s in state.getStates()}
