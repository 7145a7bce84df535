"""The desktop session ending with the program open (logout, shutdown, Ctrl+C in the terminal
that started it): the program is asked to end by a signal and keeps what the user set, as a
close would, the copied text included."""

import signal

import desktoptestcase
from form7layout import Form7Layout as L


class SessionEnd(desktoptestcase.DesktopTestCase):
    def pick_and_store_blue(self, window):
        window.click(*L.common_cell(5))  # pure blue
        window.click(*L.user_cell(0), button=3, modifiers=("shift",))
        window.move_pointer_away()
        self.wait_pixel(window, L.user_cell(0), (0, 0, 255), what="stored user cell")

    def test_an_ending_signal_saves_like_a_close(self):
        for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=signum.name):
                program = self.start_program(dat=["#", "", "", ""])
                self.pick_and_store_blue(program.window)

                program.process.send_signal(signum)
                self.assertEqual(program.wait_exit(), 0)
                ini = program.ini()
                self.assertEqual(ini.get("Properties", "BackPal"), "0000FF")
                self.assertEqual(ini.get("UserPalette", "000"), "0000FF")
                self.assertEqual(program.dat(), b"#\r\n\r\n\r\n\r\n")

    def test_ctrl_c_keeps_the_copied_text_on_the_clipboard(self):
        # The program keeps the clipboard itself, in a keeper mode of its own executable.
        program = self.new_program(dat=["#", "", "", ""])
        # Another program takes the clipboard at the end, so the keeper does not outlive the test.
        self.addCleanup(self.session.set_clipboard, "")
        window = program.start()
        window.click(*L.common_cell(5))
        window.click(*L.centre("Command1"))  # "&Clip"
        self.wait_clipboard("#0000FF")

        program.process.send_signal(signal.SIGINT)
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().get("Properties", "BackPal"), "0000FF")
        self.assertEqual(self.session.clipboard(), "#0000FF")


if __name__ == "__main__":
    desktoptestcase.main()
