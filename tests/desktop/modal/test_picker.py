"""The screen picker as a user drives it: a screen of known colours, each picked with a left
click and read back through "&Clip"; other buttons and Escape pick nothing; "Always on Top" comes
back after every opening, and stays off when it was off. Again at a device pixel ratio of 2,
where the pixel picked must be the one under the pointer, not a neighbour."""

import desktoptestcase
from form7layout import Form7Layout as L
from modalwindows import ColourBoard, open_picker, wait_picker_closed

ABOVE = "_NET_WM_STATE_ABOVE"
COLOURS = [(0, 0, 0), (255, 0, 0), (255, 128, 0), (0, 1, 0), (255, 255, 255)]
START_COLOUR = "123456"


def hex_of(colour):
    return "%02X%02X%02X" % colour


class PickerCase(desktoptestcase.DesktopTestCase):
    SCALE = 1

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if cls.SCALE != 1:
            cls.session.env["QT_SCALE_FACTOR"] = str(cls.SCALE)

    def start(self, topmost):
        board = ColourBoard(self.session, COLOURS)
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
            picker.key("Return", "space", "Escape")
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


class PickerAtScale2(PickerCase):
    SCALE = 2

    def test_each_colour_then_cancelled_picks(self):
        self.run_picks()


if __name__ == "__main__":
    desktoptestcase.main()
