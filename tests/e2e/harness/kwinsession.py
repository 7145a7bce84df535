"""A private KDE desktop for one test file: KWin on its virtual back end (`kwin_wayland
--virtual`, drawn by Mesa's software renderer) with outputs side by side, XWayland, a private
session bus and the desktop portal with its KDE back end, all run as an unprivileged user; the
calls the picker's tests make of SwaySession.

KWin's executable carries a file capability (cap_sys_resource), which a sandbox that forbids new
privileges refuses to execute, and its Qt platform plug-in serves only the process of that very
path. So KWin runs in a private mount namespace in which a plain copy of the executable (a copy
carries no capability) is bind-mounted over the installed one; nothing outside the namespace
sees the mount. That needs root (CI) or, for another user, a user namespace of its own.

KDE's portal saves every screenshot as ~/Pictures/Screenshot_<date>_<time>.png of the session's
private home: no path is shared with other sessions, so no lock is needed. It builds its
screenshot dialog (QML) even for a shot that shows none; the dialog's frame comes from Plasma's
workspace, which this session does without: tests/e2e/kde/systemdialog is a stand-in that
loads the dialog and shows nothing of its own.

KWin answers screenshots only to programs whose desktop entry allows them (the KDE portal's
does), looked up in its database of desktop entries (KSycoca). Here that database is, in about
half the starts, built without the entry of the session's own (one that allows the system's
Python, for kwinscreenshot.py), and KWin then refuses that tool for the whole session. So the
session's KWin runs with that check off (KWIN_SCREENSHOT_NO_PERMISSION_CHECKS): the tests are of
the portal and the picker, not of KWin's list of who may take screenshots."""

import ctypes
import os
import pwd
import shutil
import tempfile
from pathlib import Path

from screenshot import Screenshot
from xsession import XSession, private_environment
from swaysession import (  # noqa: F401 (PATIENCE for the tests)
    PATIENCE, PERMISSION_STORE, PORTAL, PORTAL_NAME, Output, SwaySession, SwayUnavailable,
    _libc, _PR_SET_PDEATHSIG)

KWIN = Path("/usr/bin/kwin_wayland")
PORTAL_KDE = Path("/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde")
PORTAL_KDE_NAME = "org.freedesktop.impl.portal.desktop.kde"
SYSTEM_PYTHON = Path("/usr/bin/python3")
HARNESS = Path(__file__).resolve().parent
SCREENSHOT_TOOL = HARNESS / "kwinscreenshot.py"
SYSTEM_DIALOG = HARNESS.parent / "kde" / "systemdialog"
TOOLS = ("Xwayland", "dbus-daemon", "dbus-send", "gdbus", "swaybg", "xdotool", "xclip")
SOCKET = "wayland-tintwell"

# KWin's virtual outputs are all of one size and one scale, laid out left to right.
DEFAULT_OUTPUTS = (
    Output("Virtual-0", 1024, 768, 0, 0, 1),
    Output("Virtual-1", 1024, 768, 1024, 0, 1),
)

_CLONE_NEWNS, _CLONE_NEWUSER = 0x00020000, 0x10000000
_MS_BIND, _MS_REC, _MS_PRIVATE = 4096, 16384, 1 << 18


class KWinUnavailable(SwayUnavailable):
    """KWin or the KDE portal is not installed here."""


def missing_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    missing += [str(path) for path in (KWIN, PORTAL, PORTAL_KDE, PERMISSION_STORE, SYSTEM_PYTHON)
                if not path.exists()]
    if SYSTEM_PYTHON.exists() and os.system(f"{SYSTEM_PYTHON} -c 'import gi' 2>/dev/null") != 0:
        missing.append("python3-gi")
    return missing


def _check(result, what):
    if result != 0:
        raise OSError(ctypes.get_errno(), f"{what}: {os.strerror(ctypes.get_errno())}")


def _in_own_mount_namespace(plain_copy, uid, gid):
    """A preexec function: a mount namespace of the process's own in which `plain_copy` lies
    over KWin's installed executable, then uid and gid (as _run_as gives them)."""

    def preexec():
        real_uid, real_gid = os.getuid(), os.getgid()
        if real_uid == 0:
            _check(_libc.unshare(_CLONE_NEWNS), "unshare")
        else:
            # A user namespace in which the user keeps its own ids and may mount.
            _check(_libc.unshare(_CLONE_NEWUSER | _CLONE_NEWNS), "unshare")
            Path("/proc/self/setgroups").write_text("deny")
            Path("/proc/self/uid_map").write_text(f"{real_uid} {real_uid} 1")
            Path("/proc/self/gid_map").write_text(f"{real_gid} {real_gid} 1")
        _check(_libc.mount(None, b"/", None, _MS_REC | _MS_PRIVATE, None), "mount --make-rprivate")
        _check(_libc.mount(bytes(plain_copy), bytes(KWIN), None, _MS_BIND, None), "mount --bind")
        if real_uid != uid:
            os.setgroups([])
            os.setgid(gid)
            os.setuid(uid)
        _libc.prctl(_PR_SET_PDEATHSIG, 9)

    return preexec


class KWinSession(SwaySession):
    """The calls of SwaySession that the picker's tests use, on KWin."""

    def __init__(self, outputs=DEFAULT_OUTPUTS, portal=True):
        sizes = {(o.width, o.height, o.scale) for o in outputs}
        if len(sizes) != 1:
            raise ValueError("KWin's virtual outputs share one size and scale")
        super().__init__(outputs=outputs, portal=portal)

    # -- life cycle -----------------------------------------------------------------------------

    def start(self):
        missing = missing_tools()
        if missing:
            raise KWinUnavailable("not installed: " + ", ".join(missing))
        self.root = Path(tempfile.mkdtemp(prefix="tintwell-kwin-"))
        self.env, home, runtime = private_environment(self.root)
        self.env.update({
            "USER": pwd.getpwuid(self.uid).pw_name,
            "XDG_CURRENT_DESKTOP": "KDE",
            "XDG_SESSION_TYPE": "wayland",
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={runtime}/bus",
        })
        self._write_kde_files(home, runtime)
        self._give_to_user(self.root)
        XSession.live.add(self)
        try:
            self._start_bus(runtime)
            self._start_kwin(runtime)
            if self.with_portal:
                self.start_portal()
        except BaseException:
            self.stop()
            raise

    def _write_kde_files(self, home, runtime):
        # The private bus of SwaySession (its files for sway and the wlroots portal lie unused).
        self._write_configs(home, runtime)
        # The KDE portal saves its pictures here and fails the shot without the folder.
        (home / "Pictures").mkdir()
        dialogs = self.root / "qml/org/kde/plasma/workspace/dialogs"
        shutil.copytree(SYSTEM_DIALOG, dialogs)
        # KWin starts this once it and XWayland are up, with the environment of its clients.
        published = self.root / "publish-environment"
        published.write_text(f"#!/bin/sh\nenv -0 > {runtime}/kwin.env.part && "
                             f"mv {runtime}/kwin.env.part {runtime}/kwin.env\n")
        published.chmod(0o755)
        shutil.copy(KWIN, self.root / "kwin_wayland")  # a copy carries no file capability
        (self.root / "kwin_wayland").chmod(0o755)

    def _start_bus(self, runtime):
        self.spawn(["dbus-daemon", "--nofork", "--nopidfile",
                    f"--config-file={self.root / 'session-bus.conf'}"], log="dbus.log",
                   with_display=False)
        self.wait_for(lambda: self.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                       "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId",
                                       check=False, timeout=10), 20, what="the session bus")

    def _start_kwin(self, runtime):
        output = self.outputs[0]
        env_file = runtime / "kwin.env"
        args = [KWIN, "--virtual", "--xwayland", "--socket", SOCKET,
                "--width", output.width // output.scale, "--height", output.height // output.scale,
                "--scale", output.scale, "--output-count", len(self.outputs),
                "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities",
                self.root / "publish-environment"]
        plain = self.preexec
        self.preexec = _in_own_mount_namespace(self.root / "kwin_wayland", self.uid, self.gid)
        try:
            kwin = self.spawn(args, log="kwin.log", with_display=False,
                              env={"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1"})
        finally:
            self.preexec = plain

        def published():
            if kwin.poll() is not None:
                raise RuntimeError(f"KWin ended ({kwin.returncode}): "
                                   + self.log("kwin.log")[-3000:])
            return env_file.exists()

        self.wait_for(published, 30, what="KWin to start")
        given = dict(item.split("=", 1) for item in env_file.read_text().split("\0") if "=" in item)
        for name in ("WAYLAND_DISPLAY", "DISPLAY"):
            if not given.get(name):
                raise RuntimeError(f"KWin gave its clients no {name}: " + self.log("kwin.log"))
            self.env[name] = given[name]
        self.display = self.env["DISPLAY"]
        self.wait_for(lambda: self.run("xdpyinfo", check=False, timeout=30), 30,
                      what="XWayland to answer")

    # -- the desktop portal ---------------------------------------------------------------------

    def start_portal(self, screenshots="yes"):
        """Starts the portal with its KDE back end and returns once it owns its name; the stored
        answer spares the question whether a program may take screenshots."""
        if self._portals:
            return
        self.set_screenshot_permission(screenshots)
        for executable, name, env in (
                (PORTAL_KDE, PORTAL_KDE_NAME,
                 {"QT_QPA_PLATFORM": "wayland", "QML2_IMPORT_PATH": str(self.root / "qml")}),
                (PORTAL, PORTAL_NAME, {})):
            self._portals.append(self.spawn([executable, "--verbose"] if executable == PORTAL
                                            else [executable], log=f"{executable.name}.log",
                                            env=env))
            self.wait_for(lambda: self.bus_has(name), 20, what=f"{executable.name} on the bus")

    def pictures(self):
        """The files in the private Pictures folder (where the KDE portal saves its shots)."""
        return sorted(p.name for p in (Path(self.env["HOME"]) / "Pictures").iterdir())

    # -- the compositor -------------------------------------------------------------------------

    def pointer(self):
        """Where KWin's own pointer is (X11 pixels): it starts in the middle of the first output
        and, with no input device, stays there. X11's pointer (xdotool) moves within XWayland
        only, and jumps back here when a window of XWayland appears under KWin's pointer over
        a surface that is not XWayland's."""
        x, y, width, height = self.outputs[0].logical
        return (x + width // 2 - 1, y + height // 2 - 1)

    def outputs_now(self):
        return list(self.outputs)

    def screenshot(self, name=None):
        """What KWin shows: one output, or the whole desktop, in device pixels."""
        args = [SYSTEM_PYTHON, SCREENSHOT_TOOL] + ([name] if name else [])
        return Screenshot.from_ppm(self.run(*args, binary=True, timeout=30))

    def swaymsg(self, *args):
        raise NotImplementedError("KWin takes no sway commands")

    def wayland_keys(self, *keys):
        raise NotImplementedError("KWin offers the tests no virtual keyboard")
