"""The GNOME desktop's input and eyes for the tests, through mutter's and the shell's own D-Bus
interfaces (run under the system's Python, whose module gi is; python3-gi):

    remotedesktop.py serve        a RemoteDesktop session with a ScreenCast stream of each
                                  monitor, driven by lines on standard input (below)
    remotedesktop.py monitors     DisplayConfig's state as JSON
    remotedesktop.py configure J  lays the monitors out as J asks ({"layout": "physical" or
                                  "logical", "monitors": [[connector, width, height, x, y,
                                  scale], ...]}), the first primary

The session lives as long as this process's connection to the bus. Absolute pointer motion is
given in the coordinates of a monitor's ScreenCast stream, so the session records every monitor
(RecordMonitor). Lines it takes, each answered by "ok" (or "error: ...") once mutter has taken
it:
    move X Y            the pointer to (X, Y) of the layout
    button N 1|0        press or release button N (1 left, 2 middle, 3 right)
    key NAME 1|0        press or release the key of a keysym name (Return, Right, shift, a, ...)
    shot PATH           the whole stage as the shell shows it, without the pointer, as a PPM
    windows             the shell's list of windows (Introspect.GetWindows) as one JSON line,
                        answered before the "ok"

The screenshot goes through the shell's own org.gnome.Shell.Screenshot, and the list of windows
through org.gnome.Shell.Introspect, which answer only a few callers they know by their bus names;
this process owns one of each: org.gnome.Screenshot (GNOME's screenshot program) and
org.freedesktop.impl.portal.desktop.gtk (the portal's GTK back end), neither of which runs here."""

import json
import os
import sys

import gi

gi.require_version("Gio", "2.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

MUTTER = "org.gnome.Mutter"
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}  # BTN_LEFT, BTN_MIDDLE, BTN_RIGHT
KEYSYMS = {
    "Return": 0xff0d, "Escape": 0xff1b, "Tab": 0xff09, "BackSpace": 0xff08, "space": 0x20,
    "Left": 0xff51, "Up": 0xff52, "Right": 0xff53, "Down": 0xff54, "Home": 0xff50,
    "End": 0xff57, "shift": 0xffe1, "ctrl": 0xffe3, "alt": 0xffe9, "super": 0xffeb,
    "KP_Enter": 0xff8d, "F10": 0xffc7, "Menu": 0xff67,
}


def call(bus, name, path, interface, method, args=None, reply=None):
    return bus.call_sync(name, path, interface, method, args,
                         GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 30000, None)


def current_state(bus):
    return call(bus, MUTTER + ".DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                MUTTER + ".DisplayConfig", "GetCurrentState")


def monitors(bus):
    serial, physical, logical, properties = current_state(bus).unpack()
    return {
        "serial": serial,
        "monitors": [{"connector": spec[0], "modes": [[m[0], m[1], m[2], m[6]] for m in modes]}
                     for spec, modes, _ in physical],
        "logical": [{"rect": [lm[0], lm[1]], "scale": lm[2], "primary": lm[4],
                     "connectors": [m[0] for m in lm[5]]} for lm in logical],
        "properties": {key: str(value) for key, value in properties.items()},
    }


def with_sizes(bus, state):
    """The logical monitors' rectangles: mutter gives only their places, the sizes follow from
    each one's mode, its scale and the layout mode."""
    serial, physical, logical, properties = current_state(bus).unpack()
    layout = properties.get("layout-mode", 2)  # 1 logical, 2 physical
    current = {}
    for spec, modes, _ in physical:
        for mode in modes:
            if mode[6].get("is-current"):
                current[spec[0]] = (mode[1], mode[2])
    for lm, entry in zip(logical, state["logical"]):
        width, height = current[lm[5][0][0]]
        if layout == 1:
            width, height = round(width / lm[2]), round(height / lm[2])
        entry["rect"] += [width, height]
        # A stream's coordinates are the monitor's device pixels where the stage is drawn at
        # each monitor's scale (the logical layout): mutter divides them by the scale.
        entry["stream-scale"] = lm[2] if layout == 1 else 1.0
    state["layout"] = "logical" if layout == 1 else "physical"
    return state


def configure(bus, wanted):
    serial, physical, _, properties = current_state(bus).unpack()
    modes = {spec[0]: modes for spec, modes, _ in physical}
    logical = []
    for number, (connector, width, height, x, y, scale) in enumerate(wanted["monitors"]):
        mode = next(m[0] for m in modes[connector] if (m[1], m[2]) == (width, height))
        logical.append((x, y, float(scale), 0, number == 0, [(connector, mode, {})]))
    options = {}
    if properties.get("supports-changing-layout-mode"):
        options["layout-mode"] = GLib.Variant("u", 1 if wanted["layout"] == "logical" else 2)
    elif wanted["layout"] == "logical":
        raise SystemExit("mutter offers no logical layout (scale-monitor-framebuffer is off)")
    call(bus, MUTTER + ".DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
         MUTTER + ".DisplayConfig", "ApplyMonitorsConfig",
         GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, logical, options)))


class Served:
    def __init__(self, bus):
        self.bus = bus
        self.loop = GLib.MainLoop()
        state = with_sizes(bus, monitors(bus))
        self.rects = [(lm["connectors"][0], lm["rect"], lm["stream-scale"])
                      for lm in state["logical"]]
        path = call(bus, MUTTER + ".RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                    MUTTER + ".RemoteDesktop", "CreateSession", None, "(o)").unpack()[0]
        self.session = path
        session_id = bus.call_sync(MUTTER + ".RemoteDesktop", path,
                                   "org.freedesktop.DBus.Properties", "Get",
                                   GLib.Variant("(ss)", (MUTTER + ".RemoteDesktop.Session",
                                                         "SessionId")),
                                   None, Gio.DBusCallFlags.NONE, 30000, None).unpack()[0]
        cast = call(bus, MUTTER + ".ScreenCast", "/org/gnome/Mutter/ScreenCast",
                    MUTTER + ".ScreenCast", "CreateSession",
                    GLib.Variant("(a{sv})", ({"remote-desktop-session-id":
                                              GLib.Variant("s", session_id)},)), "(o)").unpack()[0]
        self.streams = {}
        for connector, _, _ in self.rects:
            self.streams[connector] = call(
                bus, MUTTER + ".ScreenCast", cast, MUTTER + ".ScreenCast.Session",
                "RecordMonitor", GLib.Variant("(sa{sv})", (connector, {
                    "cursor-mode": GLib.Variant("u", 0)})), "(o)").unpack()[0]
        self.remote(path, "Start")
        # The names the shell's screenshot and its list of windows answer (see the file's
        # comment), owned before the first line is taken.
        for name in ("org.gnome.Screenshot", "org.freedesktop.impl.portal.desktop.gtk"):
            call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 "RequestName", GLib.Variant("(su)", (name, 4)), "(u)")

    def remote(self, path, method, args=None):
        return call(self.bus, MUTTER + ".RemoteDesktop", path, MUTTER + ".RemoteDesktop.Session",
                    method, args)

    def handle(self, words):
        kind = words[0]
        if kind == "move":
            x, y = float(words[1]), float(words[2])
            for connector, (left, top, width, height), scale in self.rects:
                if left <= x < left + width and top <= y < top + height:
                    self.remote(self.session, "NotifyPointerMotionAbsolute",
                                GLib.Variant("(sdd)", (self.streams[connector],
                                                       (x - left) * scale, (y - top) * scale)))
                    return
            raise ValueError(f"({x}, {y}) lies on no monitor")
        if kind == "button":
            self.remote(self.session, "NotifyPointerButton",
                        GLib.Variant("(ib)", (BUTTONS[int(words[1])], words[2] == "1")))
            return
        if kind == "key":
            name = words[1]
            keysym = KEYSYMS.get(name, ord(name) if len(name) == 1 else None)
            if keysym is None:
                raise ValueError(f"no keysym for {name!r}")
            self.remote(self.session, "NotifyKeyboardKeysym",
                        GLib.Variant("(ub)", (keysym, words[2] == "1")))
            return
        if kind == "shot":
            self.shot(words[1])
            return
        if kind == "windows":
            windows = call(self.bus, "org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect",
                           "org.gnome.Shell.Introspect", "GetWindows", None,
                           "(a{ta{sv}})").unpack()[0]
            print(json.dumps(list(windows.values())), flush=True)
            return
        raise ValueError(f"unknown command {kind!r}")

    def shot(self, path):
        png = path + ".png"
        reply = call(self.bus, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                     "org.gnome.Shell.Screenshot", "Screenshot",
                     GLib.Variant("(bbs)", (False, False, png)), "(bs)").unpack()
        if not reply[0]:
            raise RuntimeError("the shell took no screenshot")
        picture = GdkPixbuf.Pixbuf.new_from_file(reply[1])
        width, height, stride = picture.get_width(), picture.get_height(), picture.get_rowstride()
        step = picture.get_n_channels()
        pixels = picture.get_pixels()
        rows = bytearray(width * height * 3)
        for row in range(height):
            line = pixels[row * stride:row * stride + width * step]
            for channel in range(3):
                rows[row * width * 3 + channel:(row + 1) * width * 3:3] = line[channel::step]
        with open(path + ".part", "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (width, height) + rows)
        os.replace(path + ".part", path)
        os.remove(reply[1])


def serve(bus):
    served = Served(bus)
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            served.handle(words)
            # Everything mutter was told before this returns has been taken in order.
            print("ok", flush=True)
        except Exception as error:  # noqa: BLE001 (the harness shows it)
            print(f"error: {error}".replace("\n", " "), flush=True)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    command = sys.argv[1]
    if command == "serve":
        serve(bus)
    elif command == "monitors":
        print(json.dumps(with_sizes(bus, monitors(bus))))
    elif command == "configure":
        configure(bus, json.loads(sys.argv[2]))
    else:
        raise SystemExit(f"unknown command {command!r}")


if __name__ == "__main__":
    main()
