"""A first run in an empty program folder: what the user sees, and the files the close leaves."""

from pathlib import Path

import desktoptestcase
from form7layout import Form7Layout as L

GREY = (128, 128, 128)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

PROPERTIES = ["Left", "Top", "CScale", "TopMost", "BackPal", "ForePal", "StartPal", "Loupe",
              "LoupeZoom", "HexCase"]
USER_KEYS = [f"{i:03d}" for i in range(36)]


class FirstRun(desktoptestcase.DesktopTestCase):
    def test_first_run_shows_the_defaults_and_the_close_writes_every_key(self):
        program = self.new_program()
        self.assertEqual(sorted(p.name for p in program.folder.iterdir()), ["tintwell"])
        window = program.start()

        with self.subTest("files at start: four empty clip lines, no settings yet"):
            self.assertEqual(program.dat(), b"\r\n" * 4)
            self.assertFalse(program.ini_path.exists())

        with self.subTest("fixed 333 x 195 client area, centred frame"):
            self.assertEqual(window.geometry()[2:], L.CLIENT_SIZE)
            x, y, width, height = window.frame_geometry()
            self.assertLessEqual(abs(x - (self.session.width - width) // 2), 1)
            self.assertLessEqual(abs(y - (self.session.height - height) // 2), 1)

        with self.subTest("on top, neither resizable nor maximisable"):
            self.assertIn("_NET_WM_STATE_ABOVE", window.state())
            actions = window.allowed_actions()
            self.assertIn("_NET_WM_ACTION_MINIMIZE", actions)
            self.assertIn("_NET_WM_ACTION_CLOSE", actions)
            for forbidden in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                              "_NET_WM_ACTION_MAXIMIZE_VERT"):
                self.assertNotIn(forbidden, actions)

        maps = (Path("/proc") / str(program.process.pid) / "maps").read_text()
        with self.subTest("the window icon at 32 and 16 pixels, read without an image plug-in"):
            self.assertEqual(sorted(window.icon_sizes()), [(16, 16), (32, 32)])
            self.assertNotIn("/imageformats/", maps)

        with self.subTest("an X11 desktop without a compositor maps no Wayland library"):
            self.assertNotIn("libwayland-client", maps)

        window.move_pointer_away()
        self.wait_pixel(window, L.BACKGROUND_SWATCH, GREY, what="background swatch")
        shot = window.screenshot()

        with self.subTest("both swatches and the current colour are mid grey"):
            for name, point in (("background", L.BACKGROUND_SWATCH),
                                ("foreground", L.FOREGROUND_SWATCH),
                                ("current", L.CURRENT_COLOUR)):
                self.assertEqual(shot.pixel(*point), GREY, name)

        with self.subTest("the indicator marks the background slot: black ring, white centre"):
            left, top = L.rect("Picture6")[:2]
            self.assertEqual(shot.pixel(left + 1, top + 1), BLACK)
            self.assertEqual(shot.pixel(left + 9, top + 9), BLACK)
            self.assertEqual(shot.colours(left + 3, top + 3, 5, 5), {WHITE})

        with self.subTest("216 web-safe cells with black grid lines"):
            wrong = {i: shot.pixel(*L.common_cell(i)) for i in range(216)
                     if shot.pixel(*L.common_cell(i)) != L.common_colour(i)}
            self.assertEqual(wrong, {})
            left, top = L.rect("Picture2")[:2]
            for column in range(37):
                self.assertEqual(shot.pixel(left + 9 * column, top + 6), BLACK, f"line {column}")
            for row in range(7):
                self.assertEqual(shot.pixel(left + 4, top + 13 * row), BLACK, f"row line {row}")

        with self.subTest("36 white user cells"):
            self.assertEqual({shot.pixel(*L.user_cell(i)) for i in range(36)}, {WHITE})
            left, top = L.rect("Picture3")[:2]
            self.assertEqual(shot.pixel(left + 9 * 36, top + 7), BLACK)
            self.assertEqual(shot.pixel(left + 4, top + 13), BLACK)

        with self.subTest("Alt+C copies the grey as six hexadecimal digits"):
            window.activate()
            window.key("alt+c")
            self.wait_clipboard("808080")

        window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        ini = program.ini()
        self.assertTrue(ini.crlf, "every line of twl.ini ends with CR LF")
        self.assertEqual(ini.sections, ["Properties", "UserPalette"])
        self.assertEqual(ini.keys("Properties"), PROPERTIES)
        self.assertEqual(ini.keys("UserPalette"), USER_KEYS)
        frame_x, frame_y = window.last_frame[:2]
        self.assertEqual(ini.section("Properties"), {
            "Left": str(frame_x), "Top": str(frame_y), "CScale": "hex", "TopMost": "1",
            "BackPal": "808080", "ForePal": "808080", "StartPal": "0", "Loupe": "1",
            "LoupeZoom": "8", "HexCase": "upper"})
        self.assertEqual(set(ini.section("UserPalette").values()), {"FFFFFF"})
        self.assertEqual(program.dat(), b"\r\n" * 4)


if __name__ == "__main__":
    desktoptestcase.main()
