"""The screen picker on sway copying the compositor's outputs itself into shared memory
(wlr-screencopy), with no desktop portal running at all: every Wayland colour picked here can only
have come from that copy. The same picks as through the portal (test_portal_picker.py): either
output by mouse and by keys, the first and last column and row of each output and either side of
the seam, through "&Clip" and through --pick, on XWayland and natively; an output turned a
quarter; the copy refused (TINTWELL_SCREENCOPY=0), where without the portal nothing is picked;
and the pointer, which is not in the copy, so a pick where it rested gives the colour under it."""

import swaysession
import swaytestcase
import test_portal_picker as portal
from virtualpointer import VirtualPointer

RED, BLUE, hex_of = portal.RED, portal.BLUE, portal.hex_of


class ScreencopyPickerOnXWayland(portal.PortalPickerOnXWayland):
    PORTAL = False
    SCREENCOPY = "1"

    def test_without_the_portal_nothing_is_picked(self):
        self.skipTest("no portal runs here: the copy is the compositor's (the other tests)")


class ScreencopyPickerAtTheEdgesOnXWayland(portal.PortalPickerAtTheEdgesOnXWayland):
    PORTAL = False
    SCREENCOPY = "1"
    # The copy is each output's own pixels, not enlarged and smoothed: a band of one pixel of X11
    # shows on either output.
    BAND = {"HEADLESS-1": 1, "HEADLESS-2": 1}


class ScreencopyPickerOnWayland(portal.PortalPickerOnWayland):
    PORTAL = False
    SCREENCOPY = "1"

    def test_without_the_portal_nothing_is_picked_and_the_command_line_says_why(self):
        # With the copy refused only the portal could show the screen, and none runs.
        self.session.env["TINTWELL_SCREENCOPY"] = "0"
        self.addCleanup(self.session.env.__setitem__, "TINTWELL_SCREENCOPY", self.SCREENCOPY)
        self.expect_nothing_picked()


class ScreencopyPickerOnALargeDesktop(portal.PortalPickerOnALargeDesktop):
    PORTAL = False
    SCREENCOPY = "1"


class ScreencopyPickerAfterOneMotion(portal.PortalPickerAfterOneMotion):
    PORTAL = False
    SCREENCOPY = "1"


class ScreencopyPickerOnATurnedOutput(portal.PortalPickerCase):
    """The output of scale 2 turned a quarter (transform 90): the compositor copies it in the
    buffer's own orientation, which the picker turns back. A window of its own colour fills the
    output's upper half, so a turn the wrong way (or none) picks the other colour."""

    PORTAL = False
    SCREENCOPY = "1"
    UPPER = (240, 150, 10)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        session = cls.session
        session.swaymsg("output", cls.second.name, "transform", "90")
        session.wait_for(lambda: any(o["name"] == cls.second.name and o["rect"]["width"] == 480
                                     for o in session.outputs_now()), 20, what="the turned output")
        # As the desktop shows it now: 960 x 1280 device pixels, 480 x 640 logical.
        cls.second = swaysession.Output(cls.second.name, 960, 1280, cls.second.x, 0, 2)
        session.outputs = (cls.first, cls.second)
        session.swaymsg("focus", "output", cls.second.name)
        # Split the turned output (480 x 640 logical) into an upper and a lower half.
        session.swaymsg("gaps", "inner", "all", "set", "0")
        session.swaymsg("gaps", "outer", "all", "set", "0")
        session.swaymsg("workspace", "turned")
        session.open_plain_window("upper", (cls.second.x, 0, 480, 320),
                                  "#%02x%02x%02x" % cls.UPPER,
                                  options=("-buttons", "", "-xrm", "*borderWidth: 0"))
        session.swaymsg("split", "vertical")
        session.open_plain_window("lower", (cls.second.x, 320, 480, 320),
                                  "#%02x%02x%02x" % portal.GREEN,
                                  options=("-buttons", "", "-xrm", "*borderWidth: 0"))
        session.swaymsg("focus", "output", cls.first.name)
        # Both halves painted before any picker copies the output (under load the windows map
        # well before they draw).
        session.wait_for(lambda: cls.halves_shown(session), 20, what="the turned output's halves")

    @classmethod
    def halves_shown(cls, session):
        shot = session.screenshot(cls.second.name)
        return (shot.pixel(480, 80), shot.pixel(480, 1200)) == (cls.UPPER, portal.GREEN)

    def test_the_turned_output_is_picked_as_it_shows(self):
        x = self.second.x + 240
        for point, colour in (((x, 40), self.UPPER), ((x, 600), portal.GREEN),
                              ((300, 300), RED)):
            with self.subTest(point=point):
                picker = portal.PickCommand(self)
                picker.wait_shown()
                self.move_pointer(point)
                self.look(f"turned-{hex_of(colour)}")
                self.session.xdotool("click", "1")
                self.assertEqual(picker.result(), (0, hex_of(colour)))


class ScreencopyPickerWithThePointer(portal.PortalPickerCase):
    """Sway's own pointer (a virtual pointer device; the session has none otherwise) rests over
    an output when the picker opens: the picker asks for the copy without it, so Enter, which
    picks where the pointer is, gives the output's colour, not the cursor's."""

    PORTAL = False
    SCREENCOPY = "1"

    def compositor_draws_its_pointer_into_every_copy(self, point):
        """Whether a copy without the pointer (grim's default) shows it all the same, as a
        compositor with software cursors only (sway's headless back end) does."""
        output = self.second
        shot = self.session.screenshot(output.name)
        x, y = (point[0] - output.x) * output.scale, (point[1] - output.y) * output.scale
        return any(shot.pixel(x + d, y + d) != BLUE for d in range(0, 6))

    def test_a_pick_where_the_pointer_rested_gives_the_colour_under_it(self):
        point = (self.second.x + 200, self.second.y + 200)
        pointer = VirtualPointer(self.session)
        self.addCleanup(pointer.close)
        pointer.move(*point)
        if self.compositor_draws_its_pointer_into_every_copy(point):
            self.skipTest("this compositor draws its pointer into every copy of an output "
                          "(software cursors), whatever the copy asks for")
        picker = portal.PickCommand(self)
        picker.wait_shown()
        pointer.move(*point)  # X11 learns where the pointer is once it moves over its window
        self.move_pointer(point)
        self.session.xdotool("key", "Return")
        self.assertEqual(picker.result(), (0, hex_of(BLUE)))


if __name__ == "__main__":
    swaytestcase.main()
