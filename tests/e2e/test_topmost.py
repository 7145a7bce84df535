""""Always on Top" as a user sees it: whether another program's window can cover the main window."""

import desktoptestcase
from form7layout import Form7Layout as L

GREY = (128, 128, 128)
COVER = (0, 255, 0)  # the covering window's colour


class AlwaysOnTop(desktoptestcase.DesktopTestCase):
    def test_stored_off_starts_normal_and_the_check_box_toggles_the_top_band(self):
        program = self.start_program(ini={"Properties": {"TopMost": "0"}})
        window = program.window
        self.assertNotIn("_NET_WM_STATE_ABOVE", window.state())
        place = window.frame_geometry()

        cover = self.open_cover_window(*place)
        self.session.xdotool("windowactivate", "--sync", cover)
        self.wait_pixel(window, L.BACKGROUND_SWATCH, COVER, what="covered swatch")

        # The user brings the window back and checks "Always on Top".
        window.activate()
        self.wait_pixel(window, L.BACKGROUND_SWATCH, GREY, what="swatch in front")
        window.click(*L.centre("Check1"))
        self.wait_until(lambda: "_NET_WM_STATE_ABOVE" in window.state(), True, what="on top")
        self.session.xdotool("windowactivate", "--sync", cover)
        window.settle(0.3)
        self.assertEqual(window.pixel(*L.BACKGROUND_SWATCH), GREY, "the cover stays behind")
        self.assertEqual(window.frame_geometry(), place, "neither moved nor resized")

        window.click(*L.centre("Check1"))
        self.wait_until(lambda: "_NET_WM_STATE_ABOVE" in window.state(), False, what="on top")
        self.session.xdotool("windowactivate", "--sync", cover)
        self.wait_pixel(window, L.BACKGROUND_SWATCH, COVER, what="covered again")
        self.assertEqual(window.frame_geometry(), place, "neither moved nor resized")

        window.close_by_window_manager()
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().get("Properties", "TopMost"), "0")

    def test_stored_on_keeps_the_window_above_an_active_window(self):
        program = self.start_program(ini={"Properties": {"TopMost": "1"}})
        window = program.window
        self.assertIn("_NET_WM_STATE_ABOVE", window.state())
        cover = self.open_cover_window(*window.frame_geometry())
        self.session.xdotool("windowactivate", "--sync", cover)
        window.settle(0.3)
        self.assertEqual(window.pixel(*L.BACKGROUND_SWATCH), GREY)
        window.activate()
        window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().get("Properties", "TopMost"), "1")


if __name__ == "__main__":
    desktoptestcase.main()
