"""A top-level window on the test display, driven and read as a user would: mouse, keyboard, eyes.

Positions given to the click and pixel methods are pixels of the window's client area, the
coordinates the layout tables use; the window manager's frame lies around it.
"""

import re
import time

from xsession import patient

_MODIFIERS = {"shift": "shift", "ctrl": "ctrl", "alt": "alt"}


class Window:
    def __init__(self, session, wid):
        self.session = session
        self.wid = str(wid)
        self.last_screenshot = None
        self.last_frame = None  # the frame's place when last asked, still known after the close

    @classmethod
    def find(cls, session, title, pid=None, timeout=15.0, process=None):
        """Waits until a visible window with exactly this title (of this process) is mapped."""
        pattern = "^" + re.escape(title) + "$"
        args = ["xdotool", "search", "--onlyvisible", "--name", pattern]
        if pid is not None:
            args[2:2] = ["--all", "--pid", str(pid)]

        def found():
            if process is not None and process.poll() is not None:
                raise RuntimeError(f"the program ended ({process.returncode}) before its window "
                                   f"'{title}' appeared")
            ids = session.run(*args, check=False).split()
            return ids[0] if len(ids) == 1 else None

        window = cls(session, session.wait_for(found, timeout, what=f"the window '{title}'"))
        # The frame extents arrive once the window manager has framed the window (sway, which
        # draws no frames here, sets none).
        if getattr(session, "frames_windows", True):
            session.wait_for(lambda: window._property("_NET_FRAME_EXTENTS").count(",") == 3,
                             timeout, what="the window manager's frame")
        return window

    # -- reading --------------------------------------------------------------------------------

    def _property(self, name):
        return self.session.run("xprop", "-id", self.wid, name, check=False)

    def _atoms(self, name):
        text = self._property(name)
        if "=" not in text:
            return set()
        return {atom.strip() for atom in text.split("=", 1)[1].split(",") if atom.strip()}

    def exists(self):
        return "Map State" in self.session.run("xwininfo", "-id", self.wid, check=False)

    def title(self):
        text = self.session.run("xdotool", "getwindowname", self.wid)
        return text.rstrip("\n")

    def pid(self):
        """The process the window belongs to (_NET_WM_PID), None when it does not say."""
        found = re.search(r"=\s*(\d+)", self._property("_NET_WM_PID"))
        return int(found.group(1)) if found else None

    def geometry(self, info=None):
        """The client area on the screen: left, top, width, height in pixels. info is what
        xwininfo printed of the window, when the caller has it already."""
        info = info or self.session.run("xwininfo", "-id", self.wid)
        value = {key: int(re.search(rf"{key}:\s+(-?\d+)", info).group(1))
                 for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
        return (value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"],
                value["Height"])

    def frame_extents(self):
        """left, right, top, bottom: the window manager's frame around the client area."""
        text = self._property("_NET_FRAME_EXTENTS")
        return tuple(int(v) for v in text.split("=", 1)[1].split(","))

    def frame_geometry(self):
        """The whole window with its frame, as the user sees it on the screen."""
        x, y, width, height = self.geometry()
        left, right, top, bottom = self.frame_extents()
        self.last_frame = (x - left, y - top, width + left + right, height + top + bottom)
        return self.last_frame

    def state(self):
        """The atoms of _NET_WM_STATE (_NET_WM_STATE_ABOVE for a window kept on top)."""
        return self._atoms("_NET_WM_STATE")

    def icon_sizes(self):
        """The sizes of the images in _NET_WM_ICON (width, height, then its pixels, each one)."""
        out = self.session.run("xprop", "-id", self.wid, "-notype", "32c", "_NET_WM_ICON")
        values = [int(v) for v in out.partition("=")[2].replace(",", " ").split()]
        sizes = []
        while len(values) >= 2:
            width, height = values[0], values[1]
            sizes.append((width, height))
            values = values[2 + width * height:]
        return sizes

    def allowed_actions(self):
        return self._atoms("_NET_WM_ALLOWED_ACTIONS")

    def is_active(self):
        return self.session.run("xdotool", "getactivewindow", check=False).strip() == self.wid

    def screenshot(self):
        """The client area's pixels as they are on the screen now."""
        x, y, width, height = self.geometry()
        self.last_screenshot = self.session.root_screenshot().crop(x, y, width, height)
        return self.last_screenshot

    def frame_screenshot(self):
        x, y, width, height = self.frame_geometry()
        return self.session.root_screenshot().crop(x, y, width, height)

    def pixel(self, x, y):
        return self.screenshot().pixel(x, y)

    # -- driving --------------------------------------------------------------------------------

    def activate(self):
        self.session.xdotool("windowactivate", "--sync", self.wid)
        self.session.wait_for(self.is_active, 5, what="the window to become active")

    def click(self, x, y, button=1, modifiers=(), clicks=1):
        """Presses and releases a mouse button at a client point, holding the given modifiers;
        clicks=2 is a double click (xdotool's 100 ms between the clicks)."""
        mods = [_MODIFIERS[m] for m in modifiers]
        args = []
        for mod in mods:
            args += ["keydown", mod]
        args += ["mousemove", "--window", self.wid, str(x), str(y),
                 "click", "--repeat", str(clicks), str(button)]
        for mod in reversed(mods):
            args += ["keyup", mod]
        self.session.xdotool(*args)

    def move_pointer_away(self):
        """Parks the pointer off the window, so no hover effect or tooltip stays in a screenshot."""
        self.session.xdotool("mousemove", self.session.width - 1, self.session.height - 1)

    def key(self, *keys):
        """Presses key combinations in turn ("ctrl+x", "Escape", "alt+c") in the focused window."""
        self.session.xdotool("key", "--delay", "40", *keys)

    def type(self, text):
        self.session.xdotool("type", "--delay", "40", text)

    def click_close_box(self):
        """A click on the close button at the right end of openbox's title bar."""
        x, y, width, _ = self.frame_geometry()
        left, right, top, _ = self.frame_extents()
        # Client coordinates of the button: it ends 4 pixels before the frame's right edge.
        self.click(width - left - 11, -top // 2 - 1)

    def close_by_window_manager(self, timeout=10.0, wait=True):
        """Alt+F4: the window manager asks the window to close (WM_DELETE_WINDOW). Waits for the
        window to go unless wait is False (for a program that answers with a question)."""
        self.activate()
        self.key("alt+F4")
        if wait:
            self.session.wait_for(lambda: not self.exists(), timeout,
                                  what="the window to close after alt+F4 (the window manager "
                                       "took no close, or the program kept its window)")

    def wait_gone(self, timeout=10.0):
        self.session.wait_for(lambda: not self.exists(), timeout, what="the window to close")

    def settle(self, seconds=0.15):
        """Time for the program to handle input whose lack of effect is checked next (times the
        patience factor); an effect that must come is waited for instead."""
        time.sleep(patient(seconds))
