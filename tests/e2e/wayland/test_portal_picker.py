"""The screen picker on a Wayland desktop, where only the desktop itself can show what programs
that speak Wayland draw: a headless sway with an output at scale 1 beside one at scale 2, each
painted by a native Wayland client (swaybg), which X11 cannot read. The picker takes its copy from
the desktop portal and picks the colour the user saw on either output, by mouse and by the arrow
keys plus Enter, read back through "&Clip" and through --pick; on XWayland and natively; and on
XWayland the first and last column and row of each output, on either side of the seam. With the
portal stopped, the picker opens all the same, says so, and picks nothing, not even an X11
window's colour. The compositor's own copy of its outputs is refused here (TINTWELL_SCREENCOPY=0),
so that these tests show the portal, the picker's way on desktops without that copy and its
fallback where the copy fails."""

import json
import os
import re
import subprocess
import time

import swaysession
import swaytestcase
from form7layout import Form7Layout as L
from outputedges import ArrowKeysAcrossTheSeam, OutputEdges
from pickerwindows import covering_windows, hex_of
from virtualpointer import VirtualPointer
from window import Window

RED, BLUE, GREEN = (200, 10, 20), (10, 30, 220), (20, 180, 40)
NOTICE = "The desktop did not share the screen: nothing can be picked"
PORTAL_SHOT = "/tmp/out.png"  # where the wlroots portal writes every screenshot


class PortalPickerCase(swaytestcase.SwayTestCase):
    SCREENCOPY = "0"  # TINTWELL_SCREENCOPY of every program the tests start
    EDGE_COLOURS = (RED, BLUE)  # what each output shows along its edges

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session.env["TINTWELL_SCREENCOPY"] = cls.SCREENCOPY
        first, second = cls.session.outputs
        cls.session.paint(first.name, RED)
        cls.session.paint(second.name, BLUE)
        cls.first, cls.second = first, second
        # swaybg paints a moment after it starts: a picker opened before would freeze an output
        # still black.
        cls.wait_painted()

    @classmethod
    def wait_painted(cls):
        """Waits until both outputs show their colours (again: a native picker's full-screen
        windows that just closed leave sway showing black for a frame or two)."""
        cls.session.wait_for(lambda: [cls.session.screenshot(o.name).pixel(0, 0)
                                      for o in (cls.first, cls.second)] == [RED, BLUE], 20,
                             what="both outputs painted")

    def start(self):
        program = self.start_program(ini={"Properties": {"BackPal": "123456", "CScale": "hex"}},
                                     dat=["", "", "", ""])
        return program

    # -- the picker on X11 (XWayland) -----------------------------------------------------------

    def picker_windows(self, program):
        """The program's X11 windows that cover an output exactly, once one covers each."""
        by_rect = {output.logical: output.name for output in self.session.outputs}
        found = covering_windows(self.session, program.process.pid, by_rect)
        if len(found) != len(self.session.outputs):
            return None
        return {by_rect[rect]: window for rect, window in found.items()}

    def picker_ready(self, program):
        """Whether the picker is up and takes keys: on X11 it holds the keyboard itself."""
        return self.picker_windows(program)

    def open_picker(self, program):
        program.window.click(*L.centre("Image1"))
        return self.session.wait_for(lambda: self.picker_windows(program), 20,
                                     what="the picker over every output")

    def wait_picker_closed(self, program):
        self.session.wait_for(lambda: self.picker_windows(program) is None, 10,
                              what="the picker to close")

    def move_pointer(self, point):
        self.session.xdotool("mousemove", *point)
        self.session.wait_for(lambda: self.session.run(
            "xdotool", "getmouselocation", check=False).startswith("x:%d y:%d" % point), 5,
                              what="the pointer")

    def clip(self, program, expected):
        program.window.click(*L.centre("Command1"))  # "&Clip"
        self.wait_clipboard(expected)

    def look(self, name):
        """Keeps a screenshot of the whole desktop, both outputs, for a look after the run."""
        folder = os.environ.get("TINTWELL_DESKTOP_ARTIFACTS")
        if folder:
            self.session.screenshot().save_png(f"{folder}/{name}.png")


class PortalPickerOnXWayland(ArrowKeysAcrossTheSeam, PortalPickerCase):
    def points(self):
        """A point inside each output, in X11's pixels (the layout's logical pixels)."""
        return [((self.first.x + 300, self.first.y + 500), RED),
                ((self.second.x + 500, self.second.y + 400), BLUE)]

    def test_mouse_picks_what_each_output_shows(self):
        program = self.start()
        for point, colour in self.points():
            with self.subTest(point=point):
                self.open_picker(program)
                self.move_pointer(point)
                self.look(f"xwayland-mouse-{colour}")
                self.session.xdotool("click", "1")
                self.wait_picker_closed(program)
                self.clip(program, hex_of(colour))
        if self.PORTAL:
            # The portal's file lies in /tmp, a folder that is not the user's: it stays.
            self.assertTrue(subprocess.run(["test", "-f", PORTAL_SHOT]).returncode == 0)

    def test_the_first_key_reaches_the_picker(self):
        """The picker holds the keyboard from the moment it shows: the keys come straight after
        the click that opened it, with nothing given the focus and the pointer left on the
        pipette, so the keys pick the pixels around the pipette: what a click there picks. (A
        click in the picker within the double-click distance of the one that opened it would be
        the rest of a double click, so the clicks go six pixels away.)"""
        program = self.start()
        x, y = L.centre("Image1")

        def clicked(dx, dy):
            program.window.click(x, y)
            self.session.wait_for(lambda: self.picker_windows(program), 20,
                                  what="the picker over every output")
            self.session.xdotool("mousemove_relative", "--", dx, dy, "click", "1")
            self.wait_picker_closed(program)
            program.window.click(*L.centre("Command1"))
            return self.session.wait_for(lambda: self.session.clipboard(), 5, what="a clip")

        beside, below = clicked(6, 0), clicked(0, 6)
        for keys, expected in ((["Escape"], below), (["Right"] * 6 + ["Return"], beside),
                               (["l", "Down", "Down", "l"] + ["Down"] * 4 + ["space"], below)):
            with self.subTest(keys=keys):
                self.session.set_clipboard("")
                program.window.click(x, y)
                self.session.wait_for(lambda: self.picker_windows(program), 20,
                                      what="the picker over every output")
                # Through the compositor's seat, as a keyboard types: keys of xdotool would reach
                # an X11 grab even without the compositor's focus.
                self.session.wayland_keys(*keys)
                self.wait_picker_closed(program)
                self.clip(program, expected)

    def test_the_command_line_picker_takes_the_keyboard_from_a_wayland_window(self):
        """`tintwell --pick` started while a native Wayland window has the keyboard (the main
        window of another copy, run on Wayland): the compositor gives the picker's X11 window
        the keyboard as it shows, so the first key typed is the picker's."""
        native = self.new_program()
        native.process = self.session.spawn([native.executable], log="native.log",
                                            env={"QT_QPA_PLATFORM": "wayland"})
        self.session.wait_for(lambda: self.focused_pid() == native.process.pid, 20,
                              what="the native window to take the keyboard")
        # On the output that has the keyboard, beside the native window: the compositor moves
        # the pointer along when the keyboard moves to another output.
        (point, colour), _ = self.points()
        for keys, expected in ((["Escape"], 1), (["Return"], 0)):
            with self.subTest(keys=keys):
                self.move_pointer(point)
                picker = PickCommand(self)
                picker.wait_shown()
                self.session.wayland_keys(*keys)
                status, printed = picker.result()
                self.assertEqual(status, expected, printed)
                if expected == 0:
                    self.assertEqual(printed, hex_of(colour))
                self.session.wait_for(lambda: self.focused_pid() == native.process.pid, 20,
                                      what="the keyboard back on the native window")

    def focused_pid(self):
        """The process whose window has the compositor's keyboard focus."""
        def walk(node):
            if node.get("focused"):
                return node.get("pid")
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = walk(child)
                if found:
                    return found
            return None
        try:
            return walk(json.loads(self.session.run("swaymsg", "-t", "get_tree", "-r",
                                                    check=False)))
        except json.JSONDecodeError:
            return None

    def test_pick_on_the_command_line(self):
        for point, colour in self.points():
            with self.subTest(point=point):
                picker = PickCommand(self)
                picker.wait_shown()
                self.session.xdotool("mousemove", *point)
                self.session.xdotool("click", "1")
                self.assertEqual(picker.result(), (0, hex_of(colour)))

    def test_without_the_portal_nothing_is_picked(self):
        # What X11 shows of an XWayland is not the screen: an X11 window's colour is not picked
        # from it either.
        self.session.stop_portal()
        self.addCleanup(self.session.start_portal)
        process, wid = self.session.open_plain_window(
            "x11 colour", (600, 100, 200, 200), "#%02x%02x%02x" % GREEN,
            options=("-buttons", "", "-xrm", "*borderWidth: 0"))
        self.addCleanup(self.session.end_process, process)
        x, y, _, _ = Window(self.session, wid).geometry()
        program = self.start()
        started = time.monotonic()
        covering = self.open_picker(program)
        self.assertLess(time.monotonic() - started, 10, "the picker waited too long for a portal")
        titles = {window.title() for window in covering.values()}
        self.assertIn(NOTICE, titles, "the picker says what it cannot show")
        self.look("xwayland-without-portal")
        self.session.xdotool("mousemove", x + 100, y + 100)
        self.session.xdotool("click", "1")  # ends the picker, picking nothing
        self.wait_picker_closed(program)
        self.assertTrue(program.running)
        program.window.click(*L.centre("Command2"))  # "Close"
        self.assertEqual(program.wait_exit(), 0)
        # The colour as it was: a pick would have been saved at the close.
        self.assertEqual(program.ini().get("Properties", "BackPal"), "123456")


class PortalPickerAtTheEdgesOnXWayland(OutputEdges, PortalPickerCase):
    """The first and last pixel column and row of each output, which on the seam are the pixels
    either side of it, picked on XWayland. Each output shows its background in a band along its
    edges and an X11 window of another colour inside it (tiled, held off the edges by the
    workspace's gap), so a pick a pixel inside the edge, or on the wrong side of the seam, shows
    a colour of its own.

    The band is one pixel of X11 wide on the output of scale 2 (two device pixels there: X11
    programs address that output in whole logical pixels). The portal's picture enlarges the
    output of scale 1 twice and smooths it, so a pixel there is read from a picture pixel that
    holds a quarter of its inner neighbour: that output's band is two pixels wide, so that its
    edge pixel is read unblended (a pick a pixel inside it is a blend, and a pick two pixels
    inside it the window's colour)."""

    INNER = {"HEADLESS-1": (240, 150, 10), "HEADLESS-2": (20, 180, 40)}
    BAND = {"HEADLESS-1": 2, "HEADLESS-2": 1}  # logical pixels

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        session = cls.session
        # One tiled window per output, held off the output's edges by the workspace's gap; the
        # windows last as long as the session.
        session.swaymsg("gaps", "inner", "all", "set", "0")
        for output in session.outputs:
            session.swaymsg("focus", "output", output.name)
            session.swaymsg("gaps", "outer", "current", "set", str(cls.BAND[output.name]))
            session.open_plain_window(
                f"inner {output.name}", output.logical, "#%02x%02x%02x" % cls.INNER[output.name],
                options=("-buttons", "", "-xrm", "*borderWidth: 0"))
        session.swaymsg("focus", "output", cls.first.name)

    def band(self, output):
        return self.BAND[output.name] * output.scale

    def test_mouse_picks_the_edges_and_either_side_of_the_seam(self):
        program = self.start()
        self.wait_desktop_shown()
        for output, pixel, _, colour in self.edges():
            with self.subTest(output=output.name, pixel=pixel):
                self.open_picker(program)
                self.move_pointer(self.logical(output, pixel))
                self.session.xdotool("click", "1")
                self.wait_picker_closed(program)
                self.clip(program, hex_of(colour))
        self.look("xwayland-edges")

    def test_arrow_keys_reach_the_edges_on_the_command_line(self):
        self.wait_desktop_shown()
        for output, pixel, inside, colour in self.edges():
            # From the inner window's first pixel to the edge, a key a pixel of X11 (the pixels
            # XWayland addresses: two device pixels on the output of scale 2).
            start, target = self.logical(output, inside), self.logical(output, pixel)
            dx, dy = target[0] - start[0], target[1] - start[1]
            keys = (["Right" if dx > 0 else "Left"] * abs(dx)
                    + ["Down" if dy > 0 else "Up"] * abs(dy))
            with self.subTest(output=output.name, pixel=pixel, keys=len(keys)):
                picker = PickCommand(self)
                picker.wait_shown()
                self.move_pointer(start)
                self.session.xdotool("key", "--delay", "40", *keys, "Return")
                self.assertEqual(picker.result(), (0, hex_of(colour)))


class PickCommand:
    """`tintwell --pick` run as from a shell: its standard output is what it picked."""

    def __init__(self, test, platform="xcb"):
        self.test = test
        self.session = test.session
        if platform == "wayland":
            test.wait_painted()
        program = test.new_program()
        program.write_dat(["", "", "", ""])
        self.session.env["QT_QPA_PLATFORM"] = platform
        try:
            self.process = self.session.spawn([program.executable, "--pick"],
                                              log=f"{program.folder.name}-pick.log")
        finally:
            self.session.env["QT_QPA_PLATFORM"] = "xcb"
        self.program = program
        self.program.process = self.process
        self.log = f"{program.folder.name}-pick.log"

    def wait_shown(self):
        self.session.wait_for(lambda: self.test.picker_ready(self.program), 20,
                              what="the picker of --pick")

    def result(self):
        status = self.process.wait(10 * swaytestcase.PATIENCE)
        lines = re.findall(r"^[0-9A-F]{6}$", self.session.log(self.log), re.M)
        return status, lines[-1] if lines else self.session.log(self.log)


class PortalPickerOnWayland(PortalPickerCase):
    """Natively on Wayland: the picker fills each output with a window of its own. Sway here has
    no pointer device for native programs, so the picker is driven by the keyboard alone, as a
    user without a mouse would: it opens aiming at the primary screen's first pixel."""

    def picker_windows(self, program, focused=False):
        """The program's full-screen windows, once there is one on each output (and, with
        `focused`, once the compositor has given one of them the keyboard)."""
        found = []

        def walk(node):
            if node.get("pid") == program.process.pid and node.get("fullscreen_mode") \
                    and node.get("visible"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        try:
            walk(json.loads(self.session.run("swaymsg", "-t", "get_tree", "-r", check=False)))
        except json.JSONDecodeError:
            return None
        if focused and not any(node.get("focused") for node in found):
            return None
        rects = sorted((n["rect"]["x"], n["rect"]["y"], n["rect"]["width"], n["rect"]["height"])
                       for n in found)
        return rects if rects == sorted(o.logical for o in self.session.outputs) else None

    def picker_ready(self, program):
        # Natively on Wayland no program can take the keyboard: keys reach the picker only once
        # the compositor has focused one of its windows, and a key typed before that is sway's.
        return self.picker_windows(program, focused=True)

    def test_a_full_screen_window_on_each_output_and_keys_pick_on_both(self):
        # One device pixel right of the first output's last is the second output's first.
        steps_to_second = self.first.width + 6
        for moves, pick, colour in (([], "Return", RED),
                                    (["shift+Right"] * (steps_to_second // 10)
                                     + ["Right"] * (steps_to_second % 10), "Return", BLUE),
                                    (["Right", "Left", "Down"], "space", RED)):
            with self.subTest(moves=len(moves), colour=colour):
                picker = PickCommand(self, platform="wayland")
                picker.wait_shown()
                self.session.wayland_keys(*moves, "l", "l")  # the loupe off and on: all drawn
                self.look(f"wayland-{hex_of(colour)}")
                self.session.wayland_keys(pick)
                self.assertEqual(picker.result(), (0, hex_of(colour)))

    def test_escape_prints_nothing(self):
        picker = PickCommand(self, platform="wayland")
        picker.wait_shown()
        self.session.wayland_keys("Escape")
        status, printed = picker.result()
        self.assertEqual(status, 1)
        self.assertNotRegex(printed, r"(?m)^[0-9A-F]{6}$")

    def test_without_the_portal_nothing_is_picked_and_the_command_line_says_why(self):
        # Nothing of the screen can be copied natively without the portal's picture.
        self.session.stop_portal()
        self.addCleanup(self.session.start_portal)
        self.expect_nothing_picked()

    def expect_nothing_picked(self):
        """Runs --pick natively where nothing of the screen can be copied: the picker shows
        black, picks nothing and says why."""
        picker = PickCommand(self, platform="wayland")
        picker.wait_shown()
        self.session.wayland_keys("l", "l")  # the loupe off and on: all drawn
        # The picker covers the screen with the black it could not fill.
        self.session.wait_for(lambda: self.session.screenshot(self.first.name).pixel(
            self.first.width // 2, self.first.height // 2) == (0, 0, 0), 10,
                              what="the picker's black screen")
        self.look("wayland-without-portal")
        # Enter and Space pick nothing: the picker is still open for Escape, and a pick would
        # have ended it with status 0 and a colour.
        self.session.wayland_keys("Return", "space", "Escape")
        status, printed = picker.result()
        self.assertEqual(status, 3, printed)
        self.assertNotRegex(printed, r"(?m)^[0-9A-F]{6}$")
        self.assertIn("tintwell: cannot pick: the desktop did not share the screen (no desktop "
                      "portal answers on the session bus)", printed)


class PortalPickerAfterOneMotion(PortalPickerCase):
    """A pointer that reaches the other output in a single motion (a tablet, a remote desktop:
    one absolute move): the first thing the picker's window there may hear of it is the pointer
    entering, with its place and no motion after it. The aim follows it all the same, so a click
    there, or Enter, picks that output's colour; from either output to the other, through the
    compositor's own pointer (the session has none otherwise). On XWayland: natively sway tells
    a full-screen window of no pointer that a single motion brought over it (nor of its first
    press), so there is nothing for the picker to follow."""

    def setUp(self):
        super().setUp()
        self.pointer = VirtualPointer(self.session)
        self.addCleanup(self.pointer.close)

    def test_one_motion_onto_the_other_output_aims_there(self):
        on_first = (self.first.x + 300, self.first.y + 500)
        on_second = (self.second.x + 500, self.second.y + 400)
        for start, target, colour in ((on_first, on_second, BLUE), (on_second, on_first, RED)):
            for pick in ("click", "Return"):
                with self.subTest(target=target, pick=pick):
                    self.pointer.move(*start)
                    picker = PickCommand(self)
                    picker.wait_shown()
                    self.pointer.move(*target)
                    if pick == "click":
                        self.pointer.click()
                    else:
                        self.session.wayland_keys(pick)
                    self.assertEqual(picker.result(), (0, hex_of(colour)))


class PortalPickerOnALargeDesktop(PortalPickerCase):
    """Two 4K outputs at scale 1 and 2: the portal's picture of them is 11520 x 4320 pixels
    (190 MiB), beyond what Qt decodes by default. Picked on XWayland by mouse on either output
    and natively by the keyboard, through --pick."""

    OUTPUTS = (swaysession.Output("HEADLESS-1", 3840, 2160, 0, 0, 1),
               swaysession.Output("HEADLESS-2", 3840, 2160, 3840, 0, 2))

    def test_either_output_is_picked_on_xwayland(self):
        for point, colour in (((self.first.x + 3000, self.first.y + 1800), RED),
                              ((self.second.x + 1500, self.second.y + 900), BLUE)):
            with self.subTest(point=point):
                picker = PickCommand(self)
                self.session.wait_for(lambda: self.picker_windows(picker.program), 20,
                                      what="the picker")
                self.move_pointer(point)
                self.session.xdotool("click", "1")
                self.assertEqual(picker.result(), (0, hex_of(colour)))

    def test_the_first_output_is_picked_natively(self):
        picker = PickCommand(self, platform="wayland")
        self.session.wait_for(lambda: PortalPickerOnWayland.picker_windows(
            self, picker.program, focused=True), 20, what="the picker")
        self.session.wayland_keys("Return")
        self.assertEqual(picker.result(), (0, hex_of(RED)))


if __name__ == "__main__":
    swaytestcase.main()
