"""A private GNOME desktop for one test file: GNOME Shell headless (`gnome-shell --headless
--wayland`) with one or two virtual monitors, XWayland, a private session bus and system bus,
PipeWire and the desktop portal with its GNOME back end, all run as an unprivileged user; the
calls the picker's tests make of SwaySession, and an input device of mutter's own (RemoteDesktop,
see remotedesktop.py).

Every process of the session runs in one private mount and network namespace, which a holder
process keeps open for the session:
- GNOME Shell's JavaScript takes logind whenever /run/systemd/seats exists and then dies: a
  tmpfs over /run/systemd sends it down its path without logind;
- mutter takes the first free X display for XWayland and has no option for another: a private
  /tmp (where the display's lock file and socket lie) and a network namespace of its own (where
  the abstract X sockets live) make `:0` free and the session's own. The session's folder, below
  the machine's /tmp, is bound back to its own path inside, so paths are the same in and out.
That needs root (CI) or, for another user, a user namespace of its own.

The shell's own question before a screenshot ("Allow Applications to Take Screenshots?") is
answered by the permission store when it holds an answer; `set_screenshot_permission` stores
"yes" or "no", or with None takes the answer away, so that the shell asks."""

import ctypes
import json
import os
import pwd
import shutil
import subprocess
import tempfile
from dataclasses import dataclass
from pathlib import Path

from screenshot import Screenshot
from xsession import XSession, private_environment
from swaysession import (  # noqa: F401 (PATIENCE for the tests)
    PATIENCE, PERMISSION_STORE, PERMISSION_STORE_NAME, PORTAL, PORTAL_NAME, SwaySession,
    SwayUnavailable, _libc, _PR_SET_PDEATHSIG)

GNOME_SHELL = Path("/usr/bin/gnome-shell")
PORTAL_GNOME = Path("/usr/libexec/xdg-desktop-portal-gnome")
PORTAL_GNOME_NAME = "org.freedesktop.impl.portal.desktop.gnome"
SYSTEM_PYTHON = Path("/usr/bin/python3")
HARNESS = Path(__file__).resolve().parent
REMOTE_DESKTOP_TOOL = HARNESS / "remotedesktop.py"
TOOLS = ("dbus-daemon", "dbus-send", "gdbus", "pipewire", "wireplumber", "xdotool", "xclip",
         "xdpyinfo", "wl-paste")
SOCKET = "wayland-tintwell"
# The shell's top bar over the primary monitor, in its logical pixels: tests keep clear of it.
TOP_BAR = 32

_CLONE_NEWNS, _CLONE_NEWUSER, _CLONE_NEWNET = 0x00020000, 0x10000000, 0x40000000
_MS_BIND, _MS_REC, _MS_PRIVATE = 4096, 16384, 1 << 18


@dataclass(frozen=True)
class Monitor:
    """One virtual monitor: its connector, its mode in device pixels, its place in the layout
    and its scale. `x` and `y` are in the layout's own pixels: device pixels in GNOME's default
    (physical) layout, logical pixels in the logical one."""

    name: str
    width: int
    height: int
    x: int
    y: int
    scale: int
    layout: str = "physical"

    @property
    def logical(self):
        """(x, y, width, height) in the pixels X11 programs address on XWayland: device pixels
        in the physical layout, logical ones in the logical layout."""
        step = self.scale if self.layout == "logical" else 1
        return (self.x, self.y, self.width // step, self.height // step)

    @property
    def x11_scale(self):
        """Device pixels per pixel of X11."""
        return self.scale if self.layout == "logical" else 1


def monitors(*specs, layout="physical"):
    """Monitors side by side from (width, height, scale) in the order given, named as mutter
    names its virtual monitors (Meta-0, Meta-1, ...)."""
    found, x = [], 0
    for number, (width, height, scale) in enumerate(specs):
        monitor = Monitor(f"Meta-{number}", width, height, x, 0, scale, layout)
        found.append(monitor)
        x += monitor.logical[2]
    return tuple(found)


ONE_MONITOR = monitors((1920, 1080, 1))


class GnomeUnavailable(SwayUnavailable):
    """GNOME Shell or its portal is not installed here."""


def missing_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    missing += [str(path) for path in (GNOME_SHELL, PORTAL, PORTAL_GNOME, PERMISSION_STORE,
                                       SYSTEM_PYTHON) if not path.exists()]
    if SYSTEM_PYTHON.exists() and subprocess.run(
            [SYSTEM_PYTHON, "-c", "import gi"], capture_output=True).returncode != 0:
        missing.append("python3-gi")
    return missing


def _check(result, what):
    if result != 0:
        raise OSError(ctypes.get_errno(), f"{what}: {os.strerror(ctypes.get_errno())}")


def _make_namespaces(root, uid, gid):
    """A preexec function for the holder of the session's namespaces: a mount and a network
    namespace (and a user namespace when not root), a tmpfs over /run/systemd and over /tmp,
    the session's folder bound back to its place in /tmp."""

    def preexec():
        real_uid, real_gid = os.getuid(), os.getgid()
        flags = _CLONE_NEWNS | _CLONE_NEWNET
        if real_uid != 0:
            _check(_libc.unshare(_CLONE_NEWUSER | flags), "unshare")
            Path("/proc/self/setgroups").write_text("deny")
            Path("/proc/self/uid_map").write_text(f"{real_uid} {real_uid} 1")
            Path("/proc/self/gid_map").write_text(f"{real_gid} {real_gid} 1")
        else:
            _check(_libc.unshare(flags), "unshare")
        _check(_libc.mount(None, b"/", None, _MS_REC | _MS_PRIVATE, None), "mount --make-rprivate")
        if Path("/run/systemd").is_dir():
            _check(_libc.mount(b"tmpfs", b"/run/systemd", b"tmpfs", 0, b"mode=0755"),
                   "mount tmpfs on /run/systemd")
        kept = os.open(root, os.O_PATH | os.O_DIRECTORY)
        _check(_libc.mount(b"tmpfs", b"/tmp", b"tmpfs", 0, b"mode=1777"), "mount tmpfs on /tmp")
        for sockets in ("/tmp/.X11-unix", "/tmp/.ICE-unix"):  # as the system makes them
            os.mkdir(sockets)
            os.chmod(sockets, 0o1777)
        os.makedirs(root)
        _check(_libc.mount(f"/proc/self/fd/{kept}".encode(), bytes(root), None, _MS_BIND, None),
               "mount --bind the session's folder")
        os.close(kept)
        _libc.prctl(_PR_SET_PDEATHSIG, 9)

    return preexec


def _join_namespaces(holder_pid, uid, gid, root):
    """A preexec function: the holder's namespaces, the working folder again (joining a mount
    namespace leaves it at the root; one in /tmp, which the session covers, becomes the
    session's folder), then uid and gid, and death with the parent."""

    def preexec():
        folder = os.getcwd()
        kinds = (("user", _CLONE_NEWUSER),) if os.getuid() != 0 else ()
        for kind, flag in kinds + (("mnt", _CLONE_NEWNS), ("net", _CLONE_NEWNET)):
            fd = os.open(f"/proc/{holder_pid}/ns/{kind}", os.O_RDONLY)
            _check(_libc.setns(fd, flag), f"setns {kind}")
            os.close(fd)
        try:
            os.chdir(folder)
        except OSError:
            os.chdir(root)
        if os.getuid() != uid:
            os.setgroups([])
            os.setgid(gid)
            os.setuid(uid)
        _libc.prctl(_PR_SET_PDEATHSIG, 9)

    return preexec


class GnomeSession(SwaySession):
    """The calls of SwaySession that the picker's tests use, on GNOME Shell."""

    frames_windows = True

    def __init__(self, outputs=ONE_MONITOR, portal=True, screenshots="yes", picture=None):
        """`picture`, a Screenshot of the layout's size in its own pixels, is the desktop's
        background, spread over every monitor; without it the background is one colour."""
        super().__init__(outputs=outputs, portal=portal)
        self.screenshots = screenshots
        self.picture = picture
        self.layout = outputs[0].layout
        self._holder = None
        self._input = None

    # -- life cycle -----------------------------------------------------------------------------

    def start(self):
        missing = missing_tools()
        if missing:
            raise GnomeUnavailable("not installed: " + ", ".join(missing))
        self.root = Path(tempfile.mkdtemp(prefix="tintwell-gnome-"))
        # The session's processes see a /tmp of their own, where a checkout in /tmp is not:
        # the tool they run lies in the session's folder, which is bound back.
        self.remote_desktop_tool = self.root / REMOTE_DESKTOP_TOOL.name
        shutil.copyfile(REMOTE_DESKTOP_TOOL, self.remote_desktop_tool)
        self.env, home, runtime = private_environment(self.root)
        self.env.update({
            "USER": pwd.getpwuid(self.uid).pw_name,
            "XDG_CURRENT_DESKTOP": "GNOME",
            "XDG_SESSION_TYPE": "wayland",
            "XDG_SESSION_DESKTOP": "gnome",
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={runtime}/bus",
            "DBUS_SYSTEM_BUS_ADDRESS": f"unix:path={self.root}/system-bus",
            # The settings in a file of the session's own, written before the shell starts.
            "GSETTINGS_BACKEND": "keyfile",
            "NO_AT_BRIDGE": "1",
            "GNOME_SHELL_SLOWDOWN_FACTOR": "1",
        })
        self._write_gnome_files(home, runtime)
        self._give_to_user(self.root)
        XSession.live.add(self)
        try:
            self._start_namespaces()
            self._start_buses(runtime)
            self.spawn(["pipewire"], log="pipewire.log", with_display=False)
            self.spawn(["wireplumber"], log="wireplumber.log", with_display=False)
            self._start_shell(runtime)
            self._configure_monitors()
            self._leave_overview()
            # The input device for the whole session: mutter's seat gets its pointer and its
            # keyboard with the device's first motion and key, and keys sent while a program
            # only now learns of the keyboard would be lost.
            self.input.move(*self.outputs[0].logical[:2])
            self.input.keys("shift")
            self._wait_background()
            if self.with_portal:
                self.start_portal(self.screenshots)
        except BaseException:
            self.stop()
            raise

    def stop(self):
        if self._input is not None:
            self._input.close()
            self._input = None
        super().stop()

    def _write_gnome_files(self, home, runtime):
        # The private session bus of SwaySession, with the permission store; and a system bus
        # of its own, empty, which the shell's quick settings want to find.
        self._write_configs(home, runtime)
        (self.root / "system-bus.conf").write_text(f"""<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <keep_umask/>
  <listen>unix:path={self.root}/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        pictures = home / "Pictures"
        pictures.mkdir()
        (home / ".config/user-dirs.dirs").write_text('XDG_PICTURES_DIR="$HOME/Pictures"\n')
        colour = "#%02x%02x%02x" % self.background
        background = {"picture-options": "'none'", "color-shading-type": "'solid'",
                      "primary-color": f"'{colour}'", "secondary-color": f"'{colour}'"}
        if self.picture is not None:
            path = self.root / "background.png"
            self.picture.save_png(path)
            background.update({"picture-options": "'spanned'", "picture-uri": f"'file://{path}'",
                               "picture-uri-dark": f"'file://{path}'"})
        settings = {
            "org/gnome/desktop/background": background,
            "org/gnome/desktop/interface": {"enable-animations": "false",
                                            "enable-hot-corners": "false",
                                            "cursor-blink": "false"},
            "org/gnome/desktop/notifications": {"show-banners": "false"},
            "org/gnome/desktop/screensaver": {"lock-enabled": "false",
                                              "idle-activation-enabled": "false"},
            "org/gnome/desktop/session": {"idle-delay": "uint32 0"},
            "org/gnome/mutter": {
                "experimental-features": "['scale-monitor-framebuffer']"
                if self.layout == "logical" else "@as []",
                "dynamic-workspaces": "false", "edge-tiling": "false"},
            "org/gnome/shell": {"welcome-dialog-last-shown-version": "'999'"},
        }
        keyfile = home / ".config/glib-2.0/settings/keyfile"
        keyfile.parent.mkdir(parents=True)
        keyfile.write_text("".join(
            f"[{group}]\n" + "".join(f"{key}={value}\n" for key, value in keys.items()) + "\n"
            for group, keys in settings.items()))

    background = (90, 40, 120)  # the desktop's own colour where no test paints

    def _start_namespaces(self):
        plain = self.preexec
        self.preexec = _make_namespaces(self.root, self.uid, self.gid)
        try:
            self._holder = self.spawn(["sleep", "infinity"], with_display=False)
        finally:
            self.preexec = plain
        self.wait_for(lambda: self._in_namespaces(), 10, what="the session's namespaces")
        self.preexec = _join_namespaces(self._holder.pid, self.uid, self.gid, self.root)

    def _in_namespaces(self):
        try:
            return (os.readlink(f"/proc/{self._holder.pid}/ns/net")
                    != os.readlink("/proc/self/ns/net"))
        except OSError:
            return False

    def _start_buses(self, runtime):
        self.spawn(["dbus-daemon", "--nofork", "--nopidfile",
                    f"--config-file={self.root / 'system-bus.conf'}"], log="system-bus.log",
                   with_display=False)
        self.spawn(["dbus-daemon", "--nofork", "--nopidfile",
                    f"--config-file={self.root / 'session-bus.conf'}"], log="dbus.log",
                   with_display=False)
        for bus in ("--session", "--system"):
            self.wait_for(lambda: self.run("dbus-send", bus, "--print-reply",
                                           "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus.GetId", check=False, timeout=10),
                          20, what=f"the {bus[2:]} bus")

    def _start_shell(self, runtime):
        args = [GNOME_SHELL, "--headless", "--wayland", "--wayland-display", SOCKET,
                "--sm-disable"]
        for output in self.outputs:
            args += ["--virtual-monitor", f"{output.width}x{output.height}"]
        shell = self.spawn(args, log="gnome-shell.log", with_display=False)
        self.env["WAYLAND_DISPLAY"] = SOCKET

        def up():
            if shell.poll() is not None:
                raise RuntimeError(f"GNOME Shell ended ({shell.returncode}): "
                                   + self.log("gnome-shell.log")[-3000:])
            return self.bus_has("org.gnome.Shell") and list(runtime.glob(".mutter-Xwaylandauth*"))

        self.wait_for(up, 60, what="GNOME Shell to start")
        self.env["DISPLAY"] = self.display = ":0"  # the first display of the private /tmp
        self.env["XAUTHORITY"] = str(next(runtime.glob(".mutter-Xwaylandauth*")))
        self.wait_for(lambda: self.run("xdpyinfo", check=False, timeout=30), 30,
                      what="XWayland to answer")

    # -- the monitors ---------------------------------------------------------------------------

    def display_config(self):
        """mutter's DisplayConfig.GetCurrentState, as JSON through the system's Python."""
        return json.loads(self.run(SYSTEM_PYTHON, self.remote_desktop_tool, "monitors",
                                   timeout=30))

    def _configure_monitors(self):
        """Lays the monitors out as the test file asks (scales, places, the layout mode)."""
        wanted = json.dumps({"layout": self.layout,
                             "monitors": [[o.name, o.width, o.height, o.x, o.y, o.scale]
                                          for o in self.outputs]})
        self.run(SYSTEM_PYTHON, self.remote_desktop_tool, "configure", wanted, timeout=30)

        def laid_out():
            state = self.display_config()
            return sorted(tuple(m["rect"]) + (m["scale"],) for m in state["logical"]) == sorted(
                o.logical + (o.scale,) for o in self.outputs) and self._x11_screens_match()

        self.wait_for(laid_out, 30, what="the monitors laid out as asked")

    def _x11_screens_match(self):
        """Whether XWayland shows its monitors where the layout puts them."""
        reply = self.run("xrandr", "--listactivemonitors", check=False)
        found = []
        for line in reply.splitlines()[1:]:
            geometry = line.split()[2]  # 1920/508x1080/286+0+0
            size, _, place = geometry.partition("+")
            width, height = (int(part.split("/")[0]) for part in size.split("x"))
            x, y = (int(v) for v in place.split("+"))
            found.append((x, y, width, height))
        return sorted(found) == sorted(o.logical for o in self.outputs)

    def _wait_background(self):
        """Waits until every monitor shows the background the session was given, at nine points
        well inside it (the shell loads a picture after it starts)."""

        def expected(monitor, x, y):
            if self.picture is None:
                return self.background
            return self.picture.pixel(monitor.x + x // monitor.x11_scale,
                                      monitor.y + y // monitor.x11_scale)

        def points(monitor):
            # Well inside: a picture's edges may be drawn blended (see the tests).
            return tuple((monitor.width * i // 4, monitor.height * j // 4)
                         for i in (1, 2, 3) for j in (1, 2, 3))

        def shown():
            return all(self.screenshot(m.name).pixel(x, y) == expected(m, x, y)
                       for m in self.outputs for x, y in points(m))

        self.wait_for(shown, 30, what="the desktop's background")

    def _leave_overview(self):
        """The shell starts in the overview; a test wants the bare desktop."""
        self.run("gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path",
                 "/org/gnome/Shell", "--method", "org.freedesktop.DBus.Properties.Set",
                 "org.gnome.Shell", "OverviewActive", "<false>", timeout=30)
        self.wait_for(lambda: "false" in self.run(
            "gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path",
            "/org/gnome/Shell", "--method", "org.freedesktop.DBus.Properties.Get",
            "org.gnome.Shell", "OverviewActive", check=False), 20, what="the overview to close")

    # -- the desktop portal ---------------------------------------------------------------------

    def start_portal(self, screenshots="yes"):
        """Starts the portal with its GNOME back end and returns once it owns its name."""
        if self._portals:
            return
        self.set_screenshot_permission(screenshots)
        for executable, name in ((PORTAL_GNOME, PORTAL_GNOME_NAME), (PORTAL, PORTAL_NAME)):
            self._portals.append(self.spawn([executable, "--verbose"], log=f"{executable.name}.log"))
            self.wait_for(lambda: self.bus_has(name), 20, what=f"{executable.name} on the bus")

    def set_screenshot_permission(self, answer):
        """Stores whether programs without a sandbox may take screenshots ("yes" or "no"), or
        with None deletes the answer, so that the shell asks the user."""
        store = ["gdbus", "call", "--session", "--dest", PERMISSION_STORE_NAME, "--object-path",
                 "/org/freedesktop/impl/portal/PermissionStore", "--method"]
        if answer is None:
            self.run(*store, f"{PERMISSION_STORE_NAME}.DeletePermission", "screenshot",
                     "screenshot", "", check=False, timeout=30)
        else:
            self.run(*store, f"{PERMISSION_STORE_NAME}.SetPermission", "screenshot", "true",
                     "screenshot", "", f"['{answer}']", timeout=30)

    def pictures(self):
        """The files in the private Pictures folder (where GNOME's portal saves its shots)."""
        return sorted(p.name for p in (Path(self.env["HOME"]) / "Pictures").iterdir())

    # -- input and the screen -------------------------------------------------------------------

    @property
    def input(self):
        """The session's RemoteDesktop device, made at its first use."""
        if self._input is None:
            self._input = RemoteDesktopInput(self)
        return self._input

    def outputs_now(self):
        return list(self.outputs)

    def paint(self, name, colour):
        raise NotImplementedError("the GNOME desktop shows one background colour")

    def screenshot(self, name=None):
        """What the shell shows: one monitor, or the whole layout, in device pixels, through the
        ScreenCast stream of the input device (mutter's own screenshot answers only itself)."""
        return self.input.screenshot(name)

    def swaymsg(self, *args):
        raise NotImplementedError("GNOME takes no sway commands")

    def wayland_keys(self, *keys):
        self.input.keys(*keys)


class RemoteDesktopInput:
    """A pointer and a keyboard of mutter's own (a RemoteDesktop session, remotedesktop.py),
    which reach X11 and Wayland windows alike as a user's hands do, and the shell's screenshot.
    Each call returns once mutter has taken it."""

    def __init__(self, session):
        self.session = session
        with open(session.root / "remotedesktop.log", "ab") as log:
            self.process = subprocess.Popen(
                [str(SYSTEM_PYTHON), str(session.remote_desktop_tool), "serve"],
                env=session.env,
                cwd=session.root, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log,
                start_new_session=True, preexec_fn=session.preexec)
        session._processes.append(self.process)
        self._answer("ready")
        self._shots = 0
        self.position = None

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.session.end_process(self.process)

    def _answer(self, expected="ok"):
        line = self.process.stdout.readline().decode().strip()
        if line != expected:
            raise RuntimeError(f"the RemoteDesktop device answered {line!r}: "
                               + self.session.log("remotedesktop.log")[-2000:])

    def _tell(self, *words):
        self.process.stdin.write((" ".join(str(w) for w in words) + "\n").encode())
        self.process.stdin.flush()
        self._answer()

    def move(self, x, y):
        """The pointer to (x, y) of the layout (device pixels in the physical layout, logical
        ones in the logical layout; fractions reach the device pixels of a scaled monitor)."""
        self._tell("move", x, y)
        self.position = (x, y)

    def click(self, button=1):
        self._tell("button", button, 1)
        self._tell("button", button, 0)

    def keys(self, *keys):
        """Presses keys in turn ("Right", "shift+Right", "Return", "alt+c")."""
        for key in keys:
            *modifiers, name = key.split("+")
            for held in modifiers:
                self._tell("key", held, 1)
            self._tell("key", name, 1)
            self._tell("key", name, 0)
            for held in reversed(modifiers):
                self._tell("key", held, 0)

    def windows(self):
        """The shell's normal windows: app-id, wm-class, title, width, height, has-focus, ..."""
        self.process.stdin.write(b"windows\n")
        self.process.stdin.flush()
        listed = self.process.stdout.readline().decode()
        self._answer()
        try:
            return json.loads(listed)
        except json.JSONDecodeError:
            raise RuntimeError(f"the RemoteDesktop device answered {listed!r}") from None

    def screenshot(self, name=None):
        """The whole stage, or one monitor, in that monitor's device pixels."""
        self._shots += 1
        path = self.session.root / f"shot-{self._shots}.ppm"
        self._tell("shot", path)
        shot = Screenshot.from_ppm(path.read_bytes())
        path.unlink()
        if name is None:
            return shot
        return _monitor_in(shot, self.session, self.session.output(name))


def _monitor_in(shot, session, monitor):
    """One monitor's device pixels out of a screenshot of the whole stage, which the shell draws
    at one scale for the whole layout (the highest one in the logical layout)."""
    layout_width = max(o.x + o.logical[2] for o in session.outputs)
    per_unit = shot.width / layout_width  # picture pixels per pixel of the layout
    per_device = per_unit / monitor.x11_scale  # picture pixels per device pixel of the monitor
    x0, y0 = round(monitor.x * per_unit), round(monitor.y * per_unit)
    if per_device == 1:
        return shot.crop(x0, y0, monitor.width, monitor.height)
    if per_device != int(per_device):
        raise ValueError(f"a picture of {per_device} pixels per device pixel of {monitor.name}")
    # Each device pixel is read from the middle of the picture pixels over it, where the
    # shell's smoothing of an enlarged monitor mixes in least of its neighbours.
    step = int(per_device)
    middle = step // 2
    rgb = bytearray()
    for y in range(monitor.height):
        start = 3 * ((y0 + y * step + middle) * shot.width + x0 + middle)
        row = shot.rgb[start:start + 3 * monitor.width * step]
        pixels = bytearray(3 * monitor.width)
        for channel in range(3):
            pixels[channel::3] = row[channel::3 * step]
        rgb += pixels
    return Screenshot(monitor.width, monitor.height, bytes(rgb))
