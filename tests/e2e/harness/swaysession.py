"""A private Wayland desktop for one test file: a headless sway with two outputs of different
scale, XWayland, a private session bus, PipeWire and the desktop portal (xdg-desktop-portal with
its wlroots back end), all run as an unprivileged user.

Sway refuses to run as root, so when the tests run as root (CI) every process of the session is
started as `nobody`, in a private folder that user owns, with its own runtime folder (mode 0700).
The session offers the same calls as XSession (spawn, run, new_folder, wait_for, xdotool,
clipboard, ...): X11 programs run on its XWayland, native Wayland programs on its compositor.

The portal's wlroots back end writes every screenshot to /tmp/out.png, a path shared by all
sessions on the machine: tests that take portal screenshots hold the ctest resource lock
`desktop_portal_shot`, so that no two of them run at once, and every session with the portal
(a test's or a benchmark's) holds a lock file of the machine's (TINTWELL_PORTAL_SHOT_LOCK names
another), so that two runs side by side (two build folders, a benchmark beside the tests) do not
read each other's desktop either.
"""

import fcntl
import json
import os
import pwd
import shutil
import signal
import tempfile
from dataclasses import dataclass
from pathlib import Path

from screenshot import Screenshot
from xsession import (  # noqa: F401 (PATIENCE for the tests)
    PATIENCE, XSession, XUnavailable, _libc, _PR_SET_PDEATHSIG, private_environment)

UNPRIVILEGED_USER = "nobody"
TOOLS = ("sway", "swaybg", "swaymsg", "grim", "Xwayland", "dbus-run-session", "dbus-send", "gdbus",
         "pipewire", "wireplumber", "xdotool", "xclip", "wtype")
LIBEXEC = Path("/usr/libexec")
PORTAL = LIBEXEC / "xdg-desktop-portal"
PORTAL_WLR = LIBEXEC / "xdg-desktop-portal-wlr"
PORTAL_GTK = LIBEXEC / "xdg-desktop-portal-gtk"
PERMISSION_STORE = LIBEXEC / "xdg-permission-store"
PORTAL_NAME = "org.freedesktop.portal.Desktop"
PORTAL_WLR_NAME = "org.freedesktop.impl.portal.desktop.wlr"
PORTAL_GTK_NAME = "org.freedesktop.impl.portal.desktop.gtk"
PERMISSION_STORE_NAME = "org.freedesktop.impl.portal.PermissionStore"


@dataclass(frozen=True)
class Output:
    """One monitor: its name, its mode in device pixels, its place in the layout (logical
    pixels) and its scale; its logical size is the mode divided by the scale."""

    name: str
    width: int
    height: int
    x: int
    y: int
    scale: int

    @property
    def logical(self):
        """(x, y, width, height) in the layout's logical pixels, as X11 programs see it."""
        return (self.x, self.y, self.width // self.scale, self.height // self.scale)


# Side by side, the second one at scale 2 and smaller in logical pixels, so that a mapping
# that confuses logical and device pixels, or one output's scale with the other's, shows.
DEFAULT_OUTPUTS = (
    Output("HEADLESS-1", 1024, 768, 0, 0, 1),
    Output("HEADLESS-2", 1280, 960, 1024, 0, 2),
)


class SwayUnavailable(XUnavailable):
    """Sway or the portal cannot run here (not installed)."""


def missing_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    missing += [str(path) for path in (PORTAL, PORTAL_WLR, PORTAL_GTK) if not path.exists()]
    return missing


def _run_as(uid, gid):
    """A preexec function: gives up root for uid and gid, then dies with its parent (the kernel
    forgets the parent-death signal on a change of user, so it is set afterwards)."""

    def preexec():
        if os.getuid() != uid:
            os.setgroups([])
            os.setgid(gid)
            os.setuid(uid)
        _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)

    return preexec


class SwaySession(XSession):
    frames_windows = False  # sway sets no _NET_FRAME_EXTENTS on X11 windows

    def __init__(self, outputs=DEFAULT_OUTPUTS, portal=True):
        super().__init__()
        self.outputs = tuple(outputs)
        self.with_portal = portal
        self.uid, self.gid = os.getuid(), os.getgid()
        if self.uid == 0:
            user = pwd.getpwnam(UNPRIVILEGED_USER)
            self.uid, self.gid = user.pw_uid, user.pw_gid
        self.preexec = _run_as(self.uid, self.gid)
        self._portals = []
        self._shot_lock = None
        self.width = max(o.logical[0] + o.logical[2] for o in self.outputs)
        self.height = max(o.logical[1] + o.logical[3] for o in self.outputs)

    # -- life cycle -----------------------------------------------------------------------------

    def start(self):
        missing = missing_tools()
        if missing:
            raise SwayUnavailable("not installed: " + ", ".join(missing))
        lock_path = os.environ.get("TINTWELL_PORTAL_SHOT_LOCK", "/tmp/tintwell-portal-shot.lock")
        if self.with_portal:
            # Read-only, so that a file another user made first still serves.
            self._shot_lock = os.open(lock_path, os.O_RDONLY | os.O_CREAT, 0o644)
            fcntl.flock(self._shot_lock, fcntl.LOCK_EX)  # ctest's timeout bounds the wait
        self.root = Path(tempfile.mkdtemp(prefix="tintwell-sway-"))
        self.env, home, runtime = private_environment(self.root)
        self.env.update({
            "USER": pwd.getpwuid(self.uid).pw_name,
            "XDG_CURRENT_DESKTOP": "sway",
            "XDG_SESSION_TYPE": "wayland",
            "WLR_BACKENDS": "headless",
            "WLR_HEADLESS_OUTPUTS": str(len(self.outputs)),
            "WLR_RENDERER": "pixman",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={runtime}/bus",
        })
        self._write_configs(home, runtime)
        self._give_to_user(self.root)
        XSession.live.add(self)
        try:
            self._start_sway(runtime)
            # A virtual keyboard held for the whole session, so that the seat has a keyboard
            # before any program starts and the keys `wtype` sends later are not lost while a
            # program only now learns of one. Sway here has no pointer for native Wayland
            # programs (no input device); X11 programs are driven through XWayland.
            self.spawn(["wtype", "-s", "86400000", "-k", "F24"], log="keyboard.log")
            self.spawn(["pipewire"], log="pipewire.log")
            self.spawn(["wireplumber"], log="wireplumber.log")
            if self.with_portal:
                self.start_portal()
        except BaseException:
            self.stop()
            raise

    def _write_configs(self, home, runtime):
        lines = [f"output {o.name} mode {o.width}x{o.height} position {o.x} {o.y} scale {o.scale}"
                 for o in self.outputs]
        lines += [
            "xwayland force",
            "default_border none",
            "focus_follows_mouse no",
            "seat * hide_cursor 0",
            # The environment sway gives its clients (DISPLAY of its XWayland, WAYLAND_DISPLAY,
            # SWAYSOCK), published once complete so the harness never reads half of it.
            f"exec env -0 > {runtime}/sway.env.part && mv {runtime}/sway.env.part {runtime}/sway.env",
        ]
        (self.root / "sway.config").write_text("\n".join(lines) + "\n")

        # A bus of this session only, at a known address, that activates nothing but the
        # permission store: the portals are started and stopped by the harness alone.
        services = self.root / "dbus-services"
        services.mkdir()
        (services / "org.freedesktop.impl.portal.PermissionStore.service").write_text(
            "[D-BUS Service]\nName=org.freedesktop.impl.portal.PermissionStore\n"
            f"Exec={PERMISSION_STORE}\n")
        (self.root / "session-bus.conf").write_text(f"""<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:path={runtime}/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        # The screenshot of the whole desktop needs no choice; a screen cast takes the first
        # output without asking.
        wlr = home / ".config/xdg-desktop-portal-wlr"
        wlr.mkdir(parents=True)
        (wlr / "config").write_text(f"[screencast]\nchooser_type=none\noutput_name="
                                    f"{self.outputs[0].name}\n")

    def _give_to_user(self, path):
        if self.uid == os.getuid():
            return
        for folder, dirs, files in os.walk(path):
            os.chown(folder, self.uid, self.gid)
            for name in dirs + files:
                os.lchown(os.path.join(folder, name), self.uid, self.gid)

    def _start_sway(self, runtime):
        self.spawn(["dbus-run-session", f"--config-file={self.root / 'session-bus.conf'}", "--",
                    "sway", "--config", self.root / "sway.config"], log="sway.log")
        env_file = runtime / "sway.env"

        def published():
            if self._processes[0].poll() is not None:
                raise RuntimeError(f"sway ended ({self._processes[0].returncode}): "
                                   + self.log("sway.log")[-3000:])
            return env_file.exists()

        self.wait_for(published, 30, what="sway to start")
        given = dict(item.split("=", 1) for item in env_file.read_text().split("\0") if "=" in item)
        for name in ("WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK"):
            if not given.get(name):
                raise RuntimeError(f"sway gave its clients no {name}: " + self.log("sway.log"))
            self.env[name] = given[name]
        self.display = self.env["DISPLAY"]
        self.wait_for(lambda: len(self.outputs_now()) == len(self.outputs), 30,
                      what="sway's outputs")
        self.wait_for(lambda: self.run("xdpyinfo", check=False, timeout=30), 30,
                      what="XWayland to answer")

    def stop(self):
        self._portals.clear()
        super().stop()
        if self._shot_lock is not None:
            os.close(self._shot_lock)  # closing lets the lock go
            self._shot_lock = None

    # -- the desktop portal ---------------------------------------------------------------------

    def start_portal(self, screenshots="yes"):
        """Starts the portal with its back ends and returns once it owns its name.

        The wlroots back end takes the screenshots; the GTK one answers the portal's question
        whether a program may take them, without which the portal offers no Screenshot. The
        answer stored in the permission store spares a dialog: "yes" as after a user allowed it
        once. (The wlroots back end of Debian 12 is of a version the portal asks no question
        for, so there every screenshot is allowed.)"""
        if self._portals:
            return
        self.set_screenshot_permission(screenshots)
        for executable, name, extra in ((PORTAL_WLR, PORTAL_WLR_NAME, ["--loglevel=INFO"]),
                                        (PORTAL_GTK, PORTAL_GTK_NAME, ["--verbose"]),
                                        (PORTAL, PORTAL_NAME, ["--verbose"])):
            self._portals.append(self.spawn([executable, *extra], log=f"{executable.name}.log"))
            self.wait_for(lambda: self.bus_has(name), 20, what=f"{executable.name} on the bus")

    def stop_portal(self):
        """Ends both portal processes; no one answers for the portal on the bus afterwards."""
        for process in reversed(self._portals):
            self.end_process(process)
        self._portals.clear()
        self.wait_for(lambda: not self.bus_has(PORTAL_NAME), 10, what="the portal to leave")

    def set_screenshot_permission(self, answer):
        """Stores whether programs without a sandbox may take screenshots ("yes" or "no")."""
        self.run("gdbus", "call", "--session", "--dest", PERMISSION_STORE_NAME,
                 "--object-path", "/org/freedesktop/impl/portal/PermissionStore", "--method",
                 f"{PERMISSION_STORE_NAME}.SetPermission", "screenshot", "true", "screenshot",
                 "", f"['{answer}']", timeout=30)

    def bus_has(self, name):
        reply = self.run("dbus-send", "--session", "--print-reply=literal",
                         "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus.NameHasOwner", f"string:{name}", check=False)
        return reply.split()[-1:] == ["true"]

    # -- processes ------------------------------------------------------------------------------

    def new_folder(self, prefix):
        folder = super().new_folder(prefix)
        self._give_to_user(folder)
        return folder

    # -- the compositor -------------------------------------------------------------------------

    def swaymsg(self, *args):
        return self.run("swaymsg", *args)

    def outputs_now(self):
        """The outputs as sway reports them (name, rect, scale), active ones only."""
        reply = self.run("swaymsg", "-r", "-t", "get_outputs", check=False)
        try:
            return [o for o in json.loads(reply) if o.get("active")]
        except json.JSONDecodeError:
            return []

    def output(self, name):
        return next(o for o in self.outputs if o.name == name)

    def paint(self, name, colour):
        """Paints the background of one output a solid colour (a native Wayland client draws
        it); returns once a screenshot of that output shows it."""
        hex_colour = "#%02x%02x%02x" % tuple(colour)
        self.spawn(["swaybg", "-o", name, "-c", hex_colour], log=f"swaybg-{name}.log")
        output = self.output(name)
        self.wait_for(lambda: self.screenshot(name).pixel(output.width // 2, output.height // 2)
                      == tuple(colour), 20, what=f"{name} painted {hex_colour}")

    def screenshot(self, name=None):
        """The desktop as the compositor shows it: one output in its device pixels, or the whole
        layout (at the highest scale of its outputs) when no name is given."""
        args = ["grim", "-t", "ppm"] + (["-o", name] if name else []) + ["-"]
        return Screenshot.from_ppm(self.run(*args, binary=True, timeout=30))

    def root_screenshot(self):
        return self.screenshot()

    def wayland_keys(self, *keys):
        """Presses keys in turn on the focused native Wayland window ("Right", "shift+Right",
        "Return"), through a virtual keyboard."""
        args = []
        for key in keys:
            *modifiers, name = key.split("+")
            for modifier in modifiers:
                args += ["-M", modifier]
            args += ["-k", name]
            for modifier in reversed(modifiers):
                args += ["-m", modifier]
        self.run("wtype", *args, timeout=30)
