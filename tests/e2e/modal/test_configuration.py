"""The Configuration dialog as a user drives it: typed formats reach "&Clip" only through OK, and
the main window's "Always on Top" comes back after every way of closing."""

import desktoptestcase
from form7layout import Form7Layout as L
from modalwindows import DIALOG, DIALOG_CLIENT, open_configuration

ABOVE = "_NET_WM_STATE_ABOVE"
DAT_EMPTY = ["", "", "", ""]


class ConfigurationDialog(desktoptestcase.DesktopTestCase):
    def clip(self, program, expected):
        program.window.click(*L.centre("Command1"))
        self.wait_clipboard(expected)

    def above(self, window):
        return ABOVE in window.state()

    def test_typed_format_confirmed_with_enter_then_kept_by_every_dismissal(self):
        program = self.start_program(ini={"Properties": {"BackPal": "FF8001", "CScale": "hex"}},
                                     dat=DAT_EMPTY)
        main = program.window
        self.wait_until(lambda: self.above(main), True, what="topmost at start")
        self.clip(program, "FF8001")

        dialog = open_configuration(self.session, program)
        self.assertFalse(self.above(main), "the main window must leave the topmost band")
        self.assertEqual(dialog.geometry()[2:], DIALOG_CLIENT)
        # Centred over the main window's frame by integer halves in twips (15 per pixel).
        mx, my, mw, mh = main.frame_geometry()
        dx, dy, dw, dh = dialog.frame_geometry()
        self.assertEqual((dx, dy), (round((mx * 15 + (mw * 15) // 2 - (dw * 15) // 2) / 15),
                                    round((my * 15 + (mh * 15) // 2 - (dh * 15) // 2) / 15)))

        for field, text in (("Text1", "rgb("), ("Text2", ", "), ("Text3", ", "), ("Text4", ")")):
            dialog.click(*DIALOG[field])
            dialog.type(text)
        dialog.click(*DIALOG["Option1"])  # Decimal
        dialog.click(*DIALOG["Text4"])
        dialog.screenshot()  # kept with the test's artifacts to look at
        dialog.key("Return")
        dialog.wait_gone()
        self.wait_until(lambda: self.above(main), True, what="topmost after OK")
        self.clip(program, "rgb(255, 128, 1)")

        # Every other way out leaves the format as it was, and topmost comes back each time.
        dismissals = (
            ("Escape", lambda d: d.key("Escape")),
            ("Cancel", lambda d: d.click(*DIALOG["Command2"])),
            ("close box", lambda d: d.click_close_box()),
        )
        for name, dismiss in dismissals:
            with self.subTest(name):
                dialog = open_configuration(self.session, program)
                self.assertFalse(self.above(main))
                dialog.click(*DIALOG["Text1"])  # selects the whole prefix
                dialog.type("#")
                dialog.click(*DIALOG["Option2"])
                dismiss(dialog)
                dialog.wait_gone()
                self.wait_until(lambda: self.above(main), True, what=f"topmost after {name}")
                self.clip(program, "rgb(255, 128, 1)")

        main.key("Escape")
        program.wait_exit()
        self.assertEqual(program.ini().get("Properties", "CScale"), "dec")
        self.assertEqual(program.dat(), b"rgb(\r\n, \r\n, \r\n)\r\n")

    def test_code_page_bytes_and_a_pasted_line_break(self):
        # Written on Windows in its code page: B0 is a degree sign there, A4 a currency sign.
        program = self.start_program(ini={"Properties": {"CScale": "hex"}},
                                     dat=b"\xb0\r\n\r\n\r\n\xa4\r\n")
        self.clip(program, "\u00b0808080\u00a4")

        dialog = open_configuration(self.session, program)
        dialog.key("Return")  # OK without a change
        dialog.wait_gone()
        self.clip(program, "\u00b0808080\u00a4")

        # A line break pasted into a field stays out of it, so the file keeps four lines.
        self.session.set_clipboard("a\r\nb")
        dialog = open_configuration(self.session, program)
        dialog.click(*DIALOG["Text2"])
        dialog.key("ctrl+v")
        dialog.key("Return")
        dialog.wait_gone()
        self.clip(program, "\u00b080ab8080\u00a4")

        program.window.key("Escape")
        program.wait_exit()
        self.assertEqual(program.dat(), b"\xb0\r\nab\r\n\r\n\xa4\r\n")

    def test_not_topmost_stays_off(self):
        program = self.start_program(ini={"Properties": {"TopMost": "0"}}, dat=DAT_EMPTY)
        main = program.window
        for round_ in range(2):
            dialog = open_configuration(self.session, program)
            dialog.key("Escape")
            dialog.wait_gone()
            main.settle(0.3)
            self.assertNotIn(ABOVE, main.state(), f"round {round_ + 1}")


if __name__ == "__main__":
    desktoptestcase.main()
