"""The screen picker as a user drives it: a screen of known colours, each picked with a left
click and read back through "&Clip"; other buttons and Escape pick nothing; the arrow keys and
Enter pick without the mouse; the loupe follows the pointer and leaves the frozen screen whole; "Always on Top" comes back after every opening, and stays off when
it was off; a window that appears over the open picker and goes away leaves the frozen screen
whole. Again at a device pixel ratio of 2, where the pixel picked must be the one under the
pointer, not a neighbour."""

import desktoptestcase
from form7layout import Form7Layout as L
from modalwindows import ColourBoard, open_picker, wait_picker_closed
from pickerwindows import hex_of
from screenshot import near

ABOVE = "_NET_WM_STATE_ABOVE"
COLOURS = [(0, 0, 0), (255, 0, 0), (255, 128, 0), (0, 1, 0), (255, 255, 255)]
START_COLOUR = "123456"


def pointer(session):
    """Where the pointer is, in the root window's pixels."""
    fields = dict(line.split("=", 1) for line in
                  session.xdotool("getmouselocation", "--shell").split())
    return int(fields["X"]), int(fields["Y"])


class PickerCase(desktoptestcase.DesktopTestCase):
    SCALE = 1

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if cls.SCALE != 1:
            cls.session.env["QT_SCALE_FACTOR"] = str(cls.SCALE)

    def start(self, topmost):
        board = ColourBoard(self.session, COLOURS)
        self.addCleanup(board.close_all)
        program = self.start_program(
            ini={"Properties": {"BackPal": START_COLOUR, "CScale": "hex",
                                "TopMost": "1" if topmost else "0"}},
            dat=["", "", "", ""])
        board.wait_shown(self)
        return board, program

    def at(self, name):
        x, y = L.centre(name)
        return x * self.SCALE, y * self.SCALE

    def clip(self, program, expected):
        program.window.click(*self.at("Command1"))
        self.wait_clipboard(expected)

    def pick(self, program, point, button=1, topmost=True):
        """Opens the picker, presses `button` at a screen point; checks topmost around it."""
        main = program.window
        picker = open_picker(self.session, program, self.SCALE)
        self.assertNotIn(ABOVE, main.state(), "the main window must leave the topmost band")
        self.assertIn(ABOVE, picker.state(), "the picker covers everything")
        self.session.xdotool("mousemove", *point, "click", str(button))
        wait_picker_closed(self.session, program)
        self.after_close(main, topmost)

    def after_close(self, main, topmost):
        if topmost:
            self.wait_until(lambda: ABOVE in main.state(), True, what="topmost again")
        else:
            main.settle(0.3)
            self.assertNotIn(ABOVE, main.state())

    def corners(self, rect):
        x, y, width, height = rect
        # At a ratio of 2 the two corners have different parities: one of them is an odd device
        # pixel, which a picker reading logical pixels would miss.
        return [("middle", (x + width // 2, y + height // 2)), ("top left", (x, y)),
                ("bottom right", (x + width - 1, y + height - 1))]

    def run_picks(self):
        board, program = self.start(topmost=True)
        self.clip(program, START_COLOUR)

        # The snapshot shows the main window as it was at the click: its own swatch can be picked.
        mx, my, _, _ = program.window.geometry()
        sx, sy = L.BACKGROUND_SWATCH
        self.pick(program, (mx + sx * self.SCALE, my + sy * self.SCALE))
        self.clip(program, START_COLOUR)

        for colour, rect in board.squares:
            for where, point in self.corners(rect):
                with self.subTest(colour=colour, where=where):
                    self.pick(program, point)
                    self.clip(program, hex_of(colour))

        # Other buttons and Escape close the picker and pick nothing, topmost restored each time.
        red = board.squares[1][1]
        before = hex_of(board.squares[-1][0])
        for name, button in (("right", 3), ("middle", 2)):
            with self.subTest(button=name):
                self.pick(program, (red[0] + 50, red[1] + 50), button=button)
                self.clip(program, before)
        with self.subTest(key="Escape"):
            picker = open_picker(self.session, program, self.SCALE)
            self.session.xdotool("mousemove", red[0] + 50, red[1] + 50)
            picker.key("a", "Tab", "Escape")
            wait_picker_closed(self.session, program)
            self.after_close(program.window, True)
            self.clip(program, before)

        # The picker shows, and picks from, the screen as it was at the click: a window that
        # goes away while it is open is still there to see and to pick.
        with self.subTest("still copy"):
            colour, (x, y, width, height) = board.squares[1]
            picker = open_picker(self.session, program, self.SCALE)
            board.close(1)
            middle = (x + width // 2, y + height // 2)
            self.assertEqual(self.session.root_screenshot().pixel(*middle), colour)
            self.session.xdotool("mousemove", *middle, "click", "1")
            wait_picker_closed(self.session, program)
            self.after_close(program.window, True)
            self.clip(program, hex_of(colour))
            self.assertNotEqual(self.session.root_screenshot().pixel(*middle), colour,
                                "the square's window has gone from the live screen")

    def keys_to(self, start, target):
        """The arrow keys that move the pointer from `start` to `target` (device pixels): ten at
        a time with Shift, then one at a time."""
        keys = []
        for delta, minus, plus in ((target[0] - start[0], "Left", "Right"),
                                   (target[1] - start[1], "Up", "Down")):
            name = plus if delta > 0 else minus
            keys += ["shift+" + name] * (abs(delta) // 10) + [name] * (abs(delta) % 10)
        return keys

    def run_keyboard(self):
        """From the moment it opens, the picker is used with the keyboard alone: the arrows walk
        from where the click left the pointer to a pixel, one device pixel at a time, and Enter
        or Space picks it, as a click there would."""
        board, program = self.start(topmost=True)
        for key, index, corner in (("Return", 2, "bottom right"), ("space", 3, "top left"),
                                   ("KP_Enter", 4, "bottom right")):
            colour, rect = board.squares[index]
            target = dict(self.corners(rect))[corner]
            with self.subTest(key=key, colour=colour, where=corner):
                picker = open_picker(self.session, program, self.SCALE)
                start = pointer(self.session)
                picker.key(*self.keys_to(start, target))
                self.session.wait_for(lambda: pointer(self.session) == target, 5,
                                      what="the pointer on the target pixel")
                picker.key(key)
                wait_picker_closed(self.session, program)
                self.after_close(program.window, True)
                self.clip(program, hex_of(colour))
        # One pixel past a square's last column is the desktop's background, not the square.
        colour, rect = board.squares[1]
        x, y = dict(self.corners(rect))["bottom right"]
        picker = open_picker(self.session, program, self.SCALE)
        self.session.xdotool("mousemove", x, y)
        picker.key("Right", "Return")
        wait_picker_closed(self.session, program)
        self.after_close(program.window, True)
        program.window.click(*self.at("Command1"))
        self.wait_until(lambda: self.session.clipboard() not in ("", hex_of(colour)), True,
                        what="the clip of the pixel beside the square")

    def run_exposure(self):
        """A window of another program that covers part of the open picker for a moment (here
        one the window manager does not manage, as a notification would be) leaves no hole: the
        picker draws its frozen screen again where it was."""
        board, program = self.start(topmost=True)
        colour, (x, y, width, height) = board.squares[2]
        picker = open_picker(self.session, program, self.SCALE)
        middle = (x + width // 2, y + height // 2)
        # Unmanaged, it has no title to be found by: its colour on the screen shows it is up.
        process = self.session.spawn(
            ["xmessage", "-geometry", f"{width + 40}x{height + 40}+{x - 20}+{y - 20}", "-buttons",
             "", "-xrm", "*overrideRedirect: True", "-bg", "#ff00ff", "-fg", "#ff00ff", ""],
            log="over-the-picker.log")
        self.wait_until(lambda: self.session.root_screenshot().pixel(*middle), (255, 0, 255),
                        what="the other window over the picker")
        self.session.end_process(process)
        for point in (middle, (x, y), (x + width - 1, y + height - 1)):
            self.wait_until(lambda: self.session.root_screenshot().pixel(*point), colour,
                            what=f"the frozen square again at {point}")
        picker.key("Escape")
        wait_picker_closed(self.session, program)

    def run_loupe(self):
        """The loupe follows the pointer over the frozen screen and leaves nothing behind: where
        it was, the frozen screen shows again, and L hides it, leaving the frozen screen whole."""
        board, program = self.start(topmost=True)
        frozen = self.session.root_screenshot()
        picker = open_picker(self.session, program, self.SCALE)
        (_, first), (_, last) = board.squares[0], board.squares[-1]
        reach = 240 * self.SCALE  # the loupe and its gap to the pointer fit within this
        for square in (first, last, first):
            point = (square[0] + square[2] // 2, square[1] + square[3] // 2)
            self.session.xdotool("mousemove", *point)
            self.wait_until(lambda: near(self.session.root_screenshot().changed_box(frozen),
                                         point, reach), True,
                            what=f"the loupe at {point}, and nothing changed elsewhere")
        picker.key("l")
        self.wait_until(lambda: self.session.root_screenshot().changed_box(frozen), None,
                        what="the frozen screen whole once the loupe is hidden")
        picker.key("l", "Escape")
        wait_picker_closed(self.session, program)

    def run_double_click(self):
        """A double click on the pipette opens the picker once: the second press, which lands on
        the picker, picks nothing, and the picker waits for the user."""
        board, program = self.start(topmost=True)
        picker = open_picker(self.session, program, self.SCALE, clicks=2)
        picker.key("Escape")
        wait_picker_closed(self.session, program)
        self.after_close(program.window, True)
        self.clip(program, START_COLOUR)

    def run_not_topmost(self):
        board, program = self.start(topmost=False)
        orange = board.squares[2][1]
        for _ in range(2):
            self.pick(program, (orange[0] + 50, orange[1] + 50), topmost=False)
            self.clip(program, "FF8000")
        picker = open_picker(self.session, program, self.SCALE)
        picker.key("Escape")
        wait_picker_closed(self.session, program)
        self.after_close(program.window, False)


class Picker(PickerCase):
    def test_each_colour_then_cancelled_picks(self):
        self.run_picks()

    def test_not_topmost_stays_off(self):
        self.run_not_topmost()

    def test_keyboard_alone(self):
        self.run_keyboard()

    def test_exposure_redraws_the_frozen_screen(self):
        self.run_exposure()

    def test_a_double_click_on_the_pipette_opens_it_once(self):
        self.run_double_click()

    def test_the_loupe_follows_and_leaves_nothing_behind(self):
        self.run_loupe()


class PickerAtScale2(PickerCase):
    SCALE = 2

    def test_each_colour_then_cancelled_picks(self):
        self.run_picks()

    def test_keyboard_alone(self):
        self.run_keyboard()


if __name__ == "__main__":
    desktoptestcase.main()
