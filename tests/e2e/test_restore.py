"""A run with files from an earlier one: position, colours, slot, user palette and clip format come
back, and closing without changes leaves every stored value as it was, adding only what the files
lack."""

import desktoptestcase
from form7layout import Form7Layout as L

ORANGE = (255, 128, 0)
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

SAVED = {
    "Properties": {
        "Left": "100", "Top": "80", "CScale": "dec", "TopMost": "7",
        "BackPal": "ff8000", "ForePal": "0000FF", "StartPal": "1", "Loupe": "0",
    },
    "UserPalette": {"000": "FF0000", "017": "00ff00", "035": "336699 the sea"},
}
CLIP_FORMAT = ["rgb(", ", ", ", ", ")"]


class Restore(desktoptestcase.DesktopTestCase):
    def test_everything_saved_comes_back_and_is_written_back(self):
        program = self.start_program(ini=SAVED, dat=CLIP_FORMAT)
        window = program.window

        with self.subTest("the window opens where it was left, on top"):
            self.assertEqual(window.frame_geometry()[:2], (100, 80))
            self.assertIn("_NET_WM_STATE_ABOVE", window.state())

        window.move_pointer_away()
        self.wait_pixel(window, L.FOREGROUND_SWATCH, BLUE, what="foreground swatch")
        shot = window.screenshot()
        with self.subTest("both slots, with the foreground slot current"):
            self.assertEqual(shot.pixel(*L.BACKGROUND_SWATCH), ORANGE)
            self.assertEqual(shot.pixel(*L.CURRENT_COLOUR), BLUE)
            left, top = L.rect("Picture6")[:2]
            self.assertEqual(shot.pixel(left, top), BLACK, "outline")
            self.assertEqual(shot.pixel(left + 1, top + 1), WHITE, "ring")
            self.assertEqual(shot.colours(left + 3, top + 3, 5, 5), {BLACK}, "centre")

        with self.subTest("the user palette, the comment after the colour cut off"):
            expected = {i: WHITE for i in range(36)}
            expected.update({0: (255, 0, 0), 17: (0, 255, 0), 35: (0x33, 0x66, 0x99)})
            self.assertEqual({i: shot.pixel(*L.user_cell(i)) for i in range(36)}, expected)

        with self.subTest("&Clip composes the stored format in decimal"):
            window.click(*L.centre("Command1"))
            self.wait_clipboard("rgb(0, 0, 255)")

        window.click(*L.centre("Command2"))  # "Close"
        self.assertEqual(program.wait_exit(), 0)
        ini = program.ini()
        # The keys the file lacks are added with their defaults.
        self.assertEqual(ini.section("Properties"),
                         dict(SAVED["Properties"], LoupeZoom="8", HexCase="upper"))
        user = {f"{i:03d}": "FFFFFF" for i in range(36)}
        user.update(SAVED["UserPalette"])
        self.assertEqual(ini.section("UserPalette"), user)
        self.assertEqual(program.dat(), b"rgb(\r\n, \r\n, \r\n)\r\n")

    def test_a_saved_edge_is_used_up_to_the_screen_edge_and_centred_beyond(self):
        # Each axis on its own: beyond the screen centres it, an edge exactly at the screen's
        # edge is kept.
        first = self.start_program(ini={"Properties": {"Left": "5000", "Top": "0"}})
        x, y, width, height = first.window.frame_geometry()
        self.assertLessEqual(abs(x - (self.session.width - width) // 2), 1, "left centred")
        self.assertEqual(y, 0, "top kept")
        first.window.click_close_box()
        self.assertEqual(first.wait_exit(), 0)
        self.assertEqual(first.ini().get("Properties", "Left"), str(x))
        self.assertEqual(first.ini().get("Properties", "Top"), "0")

        right, bottom = self.session.width - width, self.session.height - height
        second = self.start_program(
            ini={"Properties": {"Left": str(right), "Top": str(bottom + 1)}})
        x, y = second.window.frame_geometry()[:2]
        self.assertEqual(x, right, "left edge at the screen's right bound kept")
        self.assertLessEqual(abs(y - (self.session.height - height) // 2), 1, "top centred")
        second.window.close_by_window_manager()
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(second.ini().get("Properties", "Left"), str(right))

    def test_a_window_nobody_moves_stays_put_at_a_fractional_factor(self):
        # Qt's scaling off and a font DPI of 192: 1440 / 192 = 7.5 twips per pixel.
        factor_7_5 = {"QT_ENABLE_HIGHDPI_SCALING": "0", "QT_FONT_DPI": "192"}
        program = self.new_program(ini={"Properties": {"Left": "100", "Top": "81"}})
        for start in range(3):
            with self.subTest(start=start):
                window = program.start(env=factor_7_5)
                self.assertEqual(window.frame_geometry()[:2], (100, 81))
                window.key("Escape")
                self.assertEqual(program.wait_exit(), 0)
                self.assertEqual(program.ini().get("Properties", "Left"), "100")
                self.assertEqual(program.ini().get("Properties", "Top"), "81")


if __name__ == "__main__":
    desktoptestcase.main()
