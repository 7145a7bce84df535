"""The desktop session ending with the program open (logout, shutdown): the program is asked to
end by a signal and keeps what the user set, as a close would."""

import signal

import desktoptestcase
from form7layout import Form7Layout as L


class SessionEnd(desktoptestcase.DesktopTestCase):
    def test_a_terminating_signal_saves_like_a_close(self):
        for signum in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=signum.name):
                program = self.start_program(dat=["#", "", "", ""])
                window = program.window
                window.click(*L.common_cell(5))  # pure blue
                window.click(*L.user_cell(0), button=3, modifiers=("shift",))
                window.move_pointer_away()
                self.wait_pixel(window, L.user_cell(0), (0, 0, 255), what="stored user cell")

                program.process.send_signal(signum)
                self.assertEqual(program.wait_exit(), 0)
                ini = program.ini()
                self.assertEqual(ini.get("Properties", "BackPal"), "0000FF")
                self.assertEqual(ini.get("UserPalette", "000"), "0000FF")
                self.assertEqual(program.dat(), b"#\r\n\r\n\r\n\r\n")


if __name__ == "__main__":
    desktoptestcase.main()
