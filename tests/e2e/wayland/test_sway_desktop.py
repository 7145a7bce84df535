"""The headless Wayland desktop the picker is tested on: two outputs at their own scale, side by
side, XWayland showing them as two monitors, outputs painted by a native Wayland client, and the
desktop portal's screenshot spanning the whole layout at the highest scale."""

import re

import swaytestcase

RED, BLUE = (200, 10, 20), (10, 30, 220)


class SwayDesktop(swaytestcase.SwayTestCase):
    def test_outputs_have_their_size_place_and_scale(self):
        reported = {o["name"]: o for o in self.session.outputs_now()}
        for output in self.session.outputs:
            rect = reported[output.name]["rect"]
            self.assertEqual((rect["x"], rect["y"], rect["width"], rect["height"]), output.logical)
            self.assertEqual(reported[output.name]["scale"], output.scale)

    def test_xwayland_shows_one_monitor_per_output(self):
        # " 0: +XWAYLAND0 1024/271x768/203+0+0  XWAYLAND0": width/mm x height/mm + x + y
        listed = re.findall(r"(\d+)/\d+x(\d+)/\d+\+(-?\d+)\+(-?\d+)",
                            self.session.run("xrandr", "--listmonitors"))
        rects = sorted((int(x), int(y), int(w), int(h)) for w, h, x, y in listed)
        self.assertEqual(rects, sorted(o.logical for o in self.session.outputs))

    def test_painted_outputs_in_one_screenshot_at_the_highest_scale(self):
        first, second = self.session.outputs
        self.session.paint(first.name, RED)
        self.session.paint(second.name, BLUE)
        shot = self.session.screenshot()
        scale = max(o.scale for o in self.session.outputs)
        self.assertEqual((shot.width, shot.height),
                         (self.session.width * scale, self.session.height * scale))
        # The output of scale 1 comes enlarged, and smoothed: its outermost device pixels blend
        # with what lies beyond them. The next ones in are exact.
        inset = scale
        self.assertEqual(shot.pixel(inset, inset), RED)
        self.assertEqual(shot.pixel(first.logical[2] * scale - 1 - inset, inset), RED)
        self.assertEqual(shot.pixel(second.x * scale, 0), BLUE)
        self.assertEqual(shot.pixel(shot.width - 1, second.logical[3] * scale - 1), BLUE)

    def test_the_portal_offers_screenshots_until_it_is_stopped(self):
        def version():
            return self.session.run(
                "gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                "--object-path", "/org/freedesktop/portal/desktop", "--method",
                "org.freedesktop.DBus.Properties.Get", "org.freedesktop.portal.Screenshot",
                "version", check=False).strip()

        self.assertRegex(version(), r"^\(<uint32 \d+>,\)$")
        self.session.stop_portal()
        self.assertEqual(version(), "")
        self.session.start_portal()
        self.assertRegex(version(), r"^\(<uint32 \d+>,\)$")


if __name__ == "__main__":
    swaytestcase.main()
