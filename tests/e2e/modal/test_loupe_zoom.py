"""The picker's loupe zooms with the mouse wheel and with + and - (the keypad's too), in steps
that keep the loupe's size: its magnified cells, read back from the screen, are as wide as the zoom
says. The zoom is remembered for the next run. Again at a device pixel ratio of 2."""

import os
from pathlib import Path

import desktoptestcase
from form7layout import Form7Layout as L
from modalwindows import ColourBoard, open_picker, wait_picker_closed

RED = (255, 0, 0)
GRID = 120  # the magnified pixels' side in the loupe, at every zoom


def runs(shot, y, start, end, colour):
    """The lengths of the runs of `colour` on row y between start and end (exclusive)."""
    lengths, length = [], 0
    for x in range(start, end):
        if shot.pixel(x, y) == colour:
            length += 1
        elif length:
            lengths.append(length)
            length = 0
    return lengths + [length] if length else lengths


class LoupeZoom(desktoptestcase.DesktopTestCase):
    SCALE = 1

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if cls.SCALE != 1:
            cls.session.env["QT_SCALE_FACTOR"] = str(cls.SCALE)

    def setUp(self):
        super().setUp()
        # A red square, aimed at its last column: the loupe's cells left of the centre are red,
        # whatever the zoom.
        self.board = ColourBoard(self.session, [RED])
        self.addCleanup(self.board.close_all)
        self.board.wait_shown(self)
        _, (x, y, width, height) = self.board.squares[0]
        self.aim = (x + width - 1, y + height // 2)

    def frozen_screen(self, program):
        """The screen as the picker will freeze it: the main window drawn, the pointer on the
        aim (the X server's picture holds no pointer)."""
        self.session.xdotool("mousemove", *self.aim)
        x, y = L.CURRENT_COLOUR
        self.wait_pixel(program.window, (x * self.SCALE, y * self.SCALE), (128, 128, 128),
                        what="the main window drawn")
        return self.session.root_screenshot()

    def cell_width(self, frozen, what):
        """Waits for the loupe and returns the width of its cells: the runs of red between two grid
        lines on a row near the loupe's top, the first and the last (cut by the loupe's edge, or
        the square's) left out."""
        def measured():
            shot = self.session.root_screenshot()
            box = shot.changed_box(frozen)
            if box is None:
                return None
            left, top, right, _ = box
            scale = self.SCALE
            if right - left + 1 != (GRID + 2) * scale:
                return None  # the loupe not drawn whole yet
            widths = set(runs(shot, top + 2 * scale, left + scale, left + (1 + GRID) * scale,
                              RED)[1:-1])
            self.last = shot, box
            return widths if len(widths) == 1 else None
        widths = self.session.wait_for(measured, 10, what=f"the loupe's cells {what}")
        shot, (left, top, right, bottom) = self.last
        folder = os.environ.get("TINTWELL_DESKTOP_ARTIFACTS")
        if folder:
            Path(folder).mkdir(parents=True, exist_ok=True)
            shot.crop(left, top, right - left + 1, bottom - top + 1).save_png(
                Path(folder) / f"loupe-x{self.SCALE}-{what.replace(' ', '-')}.png", scale=2)
        # The grid line between two cells is one pixel of the cell's width; a cell is as many
        # logical pixels wide as the zoom says.
        return (widths.pop() + 1) / self.SCALE

    def wait_cells(self, frozen, cell, what):
        self.wait_until(lambda: self.cell_width(frozen, what), cell, timeout=10,
                        what=f"cells of {cell} pixels {what}")

    def test_wheel_and_keys_step_the_zoom_and_it_is_remembered(self):
        program = self.start_program()
        frozen = self.frozen_screen(program)
        picker = open_picker(self.session, program, self.SCALE)
        self.session.xdotool("mousemove", *self.aim)
        self.wait_cells(frozen, 8, "by default")
        for keys, cell, what in ((["plus"], 12, "after plus"),
                                 (["KP_Add"], 16, "after the keypad's plus"),
                                 (["plus", "plus", "plus"], 24, "at the largest"),
                                 (["minus"], 16, "after minus"),
                                 (["KP_Subtract", "KP_Subtract", "KP_Subtract"], 6,
                                  "after the keypad's minus")):
            picker.key(*keys)
            self.wait_cells(frozen, cell, what)
        # Button 5 turns the wheel down (out), button 4 up (in).
        self.session.xdotool("click", "5")
        self.wait_cells(frozen, 4, "at the smallest")
        self.session.xdotool("click", "5")
        picker.settle()
        self.wait_cells(frozen, 4, "still at the smallest")
        self.session.xdotool("click", "4", "click", "4", "click", "4")
        self.wait_cells(frozen, 12, "after the wheel turned up")
        picker.key("Escape")
        wait_picker_closed(self.session, program)
        program.window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().get("Properties", "LoupeZoom"), "12")

        # The next run opens the loupe where this one left it.
        program.start()
        frozen = self.frozen_screen(program)
        picker = open_picker(self.session, program, self.SCALE)
        self.session.xdotool("mousemove", *self.aim)
        self.wait_cells(frozen, 12, "in the next run")
        picker.key("Escape")
        wait_picker_closed(self.session, program)


class LoupeZoomAtScale2(LoupeZoom):
    """The same at a device pixel ratio of 2: the cells are as many logical pixels wide, each
    of them two pixels of the screen."""
    SCALE = 2


if __name__ == "__main__":
    desktoptestcase.main()
