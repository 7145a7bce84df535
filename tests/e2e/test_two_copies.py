"""Two copies of the program on one folder: each writes at its close only what it changed since
it read the files, so closing a copy that changed nothing never undoes what the other saved, and
two copies ended at the same instant (a session's end) each keep their own change."""

import os
import signal

import desktoptestcase
from form7layout import Form7Layout as L
from program import TITLE
from window import Window

BLUE = (0, 0, 255)


class TwoCopies(desktoptestcase.DesktopTestCase):
    def start_both(self):
        """The first copy at (100, 80), the second at (700, 400): the file says so as each one
        starts, so their windows do not overlap. Both read the same colours."""
        program = self.new_program(ini={"Properties": {"Left": "100", "Top": "80",
                                                       "BackPal": "102030"}},
                                   dat=["<", ",", ",", ">"])
        first = program.start()
        program.write_ini({"Properties": {"Left": "700", "Top": "400", "BackPal": "102030"}})
        process = self.session.spawn([program.executable], cwd=self.session.root,
                                     log="second.log")
        second = Window.find(self.session, TITLE, pid=process.pid, process=process)
        return program, first, second, process

    def change_and_close_the_second(self, second, process):
        second.click(*L.common_cell(5))  # pure blue into the background slot
        second.move_pointer_away()
        self.wait_pixel(second, L.BACKGROUND_SWATCH, BLUE, what="the second copy's colour")
        second.activate()
        second.key("Escape")  # "Close"
        self.assertEqual(process.wait(10), 0)

    def test_closing_an_unchanged_copy_keeps_the_other_copys_change(self):
        program, first, second, process = self.start_both()
        self.change_and_close_the_second(second, process)
        self.assertEqual(program.ini().get("Properties", "BackPal"), "0000FF")
        saved_by_the_second = (program.ini_path.read_bytes(), program.dat())

        first.activate()
        first.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual((program.ini_path.read_bytes(), program.dat()), saved_by_the_second,
                         "the copy that changed nothing wrote nothing")

    def test_a_moved_window_is_a_change_of_its_place_only(self):
        program, first, second, process = self.start_both()
        self.change_and_close_the_second(second, process)

        self.session.xdotool("windowmove", "--sync", first.wid, 260, 150)
        self.session.wait_for(lambda: first.frame_geometry()[:2] == (260, 150), 5,
                              what="the first copy's window at its new place")
        first.activate()
        first.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        ini = program.ini()
        self.assertEqual((ini.get("Properties", "Left"), ini.get("Properties", "Top")),
                         ("260", "150"))
        self.assertEqual(ini.get("Properties", "BackPal"), "0000FF")

    def test_two_copies_ended_at_once_keep_both_changes(self):
        # The two saves meet in the middle of each other only now and then, so a few rounds.
        red, blue = 5 * 36, 5  # common cells: pure red and pure blue
        self.assertEqual(L.common_colour(red), (255, 0, 0))
        for round_ in range(5):
            with self.subTest(round=round_):
                program, first, second, process = self.start_both()
                first.click(*L.common_cell(red))  # the first copy's background
                second.click(*L.FOREGROUND_SWATCH)  # the second copy's foreground
                second.click(*L.common_cell(blue))
                second.move_pointer_away()
                self.wait_pixel(first, L.BACKGROUND_SWATCH, (255, 0, 0),
                                what="the first copy's background")
                self.wait_pixel(second, L.FOREGROUND_SWATCH, BLUE,
                                what="the second copy's foreground")

                os.kill(program.process.pid, signal.SIGTERM)
                os.kill(process.pid, signal.SIGTERM)
                self.assertEqual(program.wait_exit(), 0)
                self.assertEqual(process.wait(desktoptestcase.patient(10)), 0)
                ini = program.ini()
                self.assertEqual((ini.get("Properties", "BackPal"),
                                  ini.get("Properties", "ForePal")), ("FF0000", "0000FF"))


if __name__ == "__main__":
    desktoptestcase.main()
