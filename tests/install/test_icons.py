"""The installed icons show the window icon's picture, at the sizes the desktop asks for."""

import sys
import unittest
import xml.etree.ElementTree as ElementTree

from installtree import APP_ID, SOURCE_DIR
from pngimage import ico_images, png_pixels, png_size, xpm_pixels

ICONS = SOURCE_DIR / "packaging" / "icons"
WINDOW_ICON = SOURCE_DIR / "ui" / "resources" / "tintwell.ico"


class IconTest(unittest.TestCase):
    def test_each_size_is_the_size_its_folder_names(self):
        for size in (16, 32, 48):
            with self.subTest(size=size):
                data = (ICONS / f"{size}x{size}" / f"{APP_ID}.png").read_bytes()
                self.assertEqual(png_size(data), (size, size))

    def test_small_icons_are_the_window_icon_pixel_for_pixel(self):
        window = ico_images(WINDOW_ICON.read_bytes())
        for size in (16, 32):
            with self.subTest(size=size):
                installed = png_pixels((ICONS / f"{size}x{size}" / f"{APP_ID}.png").read_bytes())
                differing = [(x, y) for y in range(size) for x in range(size)
                             if installed[y][x] != window[size][y][x]]
                self.assertEqual(differing, [], "run packaging/icons/drawicons.py after a change "
                                                "of the window icon")

    def test_the_program_shows_the_window_icon_pixel_for_pixel(self):
        # The program carries the two images as XPM, which Qt reads without an image plug-in.
        window = ico_images(WINDOW_ICON.read_bytes())
        for size in (16, 32):
            with self.subTest(size=size):
                shown = (SOURCE_DIR / "ui" / "resources" / f"tintwell{size}.xpm").read_text()
                self.assertEqual(xpm_pixels(shown), window[size],
                                 "run ui/resources/drawpictures.py after a change of the icon")

    def test_scalable_icon_is_a_square_svg(self):
        root = ElementTree.parse(ICONS / "scalable" / f"{APP_ID}.svg").getroot()
        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
        _, _, width, height = (float(v) for v in root.get("viewBox").split())
        self.assertEqual(width, height)

    def test_large_icon_has_the_same_colours_in_the_same_places(self):
        # The 48 pixel image is drawn from the SVG, smoothly; sampled at the middle of each
        # 16 pixel image's pixel it must show the same colour, except along the edges of shapes.
        small = png_pixels((ICONS / "16x16" / f"{APP_ID}.png").read_bytes())
        large = png_pixels((ICONS / "48x48" / f"{APP_ID}.png").read_bytes())
        agree = sum(1 for y in range(16) for x in range(16)
                    if small[y][x][3] == 255 and large[3 * y + 1][3 * x + 1] == small[y][x])
        opaque = sum(1 for y in range(16) for x in range(16) if small[y][x][3] == 255)
        self.assertGreater(agree / opaque, 0.6, f"only {agree} of {opaque} pixels agree")


if __name__ == "__main__":
    result = unittest.main(verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
