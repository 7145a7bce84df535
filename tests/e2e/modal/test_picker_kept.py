"""The picker keeps its windows and the server's copy of the screens from one opening to the
next, and lets the copy go after an idle spell. Every opening still shows, and picks from, the
screen as it is at that click: a square that has gone since the last opening is gone from the
frozen screen too, whether the copy was kept or let go meanwhile."""

import time

import desktoptestcase
from form7layout import Form7Layout as L
from modalwindows import ColourBoard, open_picker, wait_picker_closed
from pickerwindows import hex_of
from xsession import patient

COLOURS = [(255, 0, 0), (0, 0, 255), (0, 200, 0)]


class KeptPicker(desktoptestcase.DesktopTestCase):
    def pick(self, program, point, expected):
        """Opens the picker, checks that it shows `expected` at `point`, picks there and reads
        the colour back through "&Clip"."""
        open_picker(self.session, program)
        self.assertEqual(self.session.root_screenshot().pixel(*point), expected,
                         "the frozen screen shows the screen of this click")
        self.session.xdotool("mousemove", *point, "click", "1")
        wait_picker_closed(self.session, program)
        program.window.click(*L.centre("Command1"))
        self.wait_clipboard(hex_of(expected))

    def run_changing_screen(self, keep_ms, idle_seconds):
        board = ColourBoard(self.session, COLOURS)
        self.addCleanup(board.close_all)
        program = self.new_program(ini={"Properties": {"CScale": "hex", "TopMost": "0"}},
                                   dat=["", "", "", ""])
        program.start(env={"TINTWELL_PICKER_KEEP_MS": str(keep_ms)})
        board.wait_shown(self)
        for index, (colour, (x, y, width, height)) in enumerate(board.squares):
            middle = (x + width // 2, y + height // 2)
            with self.subTest(square=index):
                self.pick(program, middle, colour)
                board.close(index)
                now = self.session.root_screenshot().pixel(*middle)
                self.assertNotEqual(now, colour)
                # Time passes as a user's would between two picks: the copy let go, or not.
                time.sleep(patient(idle_seconds))
                self.pick(program, middle, now)

    def test_a_kept_copy_shows_the_screen_of_each_click(self):
        self.run_changing_screen(keep_ms=60000, idle_seconds=0)

    def test_after_the_idle_spell_each_click_is_copied_anew(self):
        self.run_changing_screen(keep_ms=100, idle_seconds=0.5)


if __name__ == "__main__":
    desktoptestcase.main()
