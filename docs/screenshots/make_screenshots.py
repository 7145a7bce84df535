#!/usr/bin/env python3
"""Makes the screenshots of the software-centre metadata from the real program, on a private
Xvfb display with openbox and a colourful desktop picture (the desktop tests' harness):

  overview.png                the main window beside the picker's loupe over the desktop
  main-window-on-desktop.png  the main window alone on the desktop
  main-window.png             the main window alone, with its frame (the README's)

The first two are the metadata's: software centres ask for at least 624 x 351 pixels at 16:9.

    python3 docs/screenshots/make_screenshots.py build/app/tintwell [FOLDER]

FOLDER is docs/screenshots by default. Look at both pictures before committing them.
"""

import colorsys
import math
import os
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parents[1]
sys.path[:0] = [str(SOURCE / "tests/e2e/harness"), str(SOURCE / "tests/e2e/modal")]

SCREEN = (1280, 800)
# The software centres' smallest default screenshot, and its shape (16:9).
SMALLEST = (624, 351)
MARGIN = 24
WINDOW_PLACE = (96, 120)  # the main window's client area on the screen
AIM = (580, 223)  # where the pointer aims in the picker: the soft edge of a bright disc
# The colours of the two slots and the copied format, so the loupe shows a form people know.
SETTINGS = {"Properties": {"BackPal": "E8553A", "ForePal": "1B2A4A", "CScale": "dec",
                           "StartPal": "0", "TopMost": "0", "Loupe": "1",
                           "Left": str(WINDOW_PLACE[0]), "Top": str(WINDOW_PLACE[1])}}
# A row of one's own: a sweep of hues, as if stored from the desktop picture.
SETTINGS["UserPalette"] = {
    "%03d" % i: "%02X%02X%02X" % tuple(round(255 * c)
                                       for c in colorsys.hls_to_rgb(i / 36, 0.55, 0.7))
    for i in range(36)}
CLIP_FORMAT = ["rgb(", ", ", ", ", ")"]


def desktop_picture(width, height):
    """A calm picture of every hue, with a few bright discs: colours worth picking from, as a
    binary PPM."""
    discs = [(0.50, 0.36, 0.12, (0.98, 0.85, 0.30)), (0.78, 0.70, 0.16, (0.20, 0.75, 0.65)),
             (0.30, 0.86, 0.10, (0.90, 0.35, 0.45)), (0.92, 0.22, 0.09, (0.55, 0.40, 0.90))]
    rows = []
    for y in range(height):
        v = y / (height - 1)
        row = bytearray()
        for x in range(width):
            u = x / (width - 1)
            hue = (u * 0.85 + 0.08 * math.sin(v * 5.0)) % 1.0
            r, g, b = colorsys.hls_to_rgb(hue, 0.35 + 0.30 * (1 - v), 0.65)
            for cx, cy, radius, colour in discs:
                # Distances in the picture's height, so a disc stays round on a wide screen.
                d = math.hypot((u - cx) * width / height, v - cy) / radius
                if d < 1.0:
                    mix = min(1.0, (1.0 - d) * 6.0)  # a soft edge of a sixth of the radius
                    r, g, b = (c + (k - c) * mix for c, k in zip((r, g, b), colour))
            row += bytes(int(255 * c + 0.5) for c in (r, g, b))
        rows.append(bytes(row))
    return b"P6\n%d %d\n255\n" % (width, height) + b"".join(rows)


def around(box, screen, smallest):
    """The rectangle (x, y, width, height) of the screen that holds box (left, top, right,
    bottom) with a margin, at least `smallest` and of its shape, centred on the box where the
    screen allows."""
    left, top, right, bottom = box
    width = max(right - left + 1 + 2 * MARGIN, smallest[0])
    height = max(bottom - top + 1 + 2 * MARGIN, smallest[1])
    # Widen or heighten to the shape of `smallest`.
    width = max(width, math.ceil(height * smallest[0] / smallest[1]))
    height = max(height, math.ceil(width * smallest[1] / smallest[0]))
    if width > screen[0] or height > screen[1]:
        raise RuntimeError(f"{width} x {height} does not fit on the screen")
    x = min(max(0, (left + right + 1 - width) // 2), screen[0] - width)
    y = min(max(0, (top + bottom + 1 - height) // 2), screen[1] - height)
    return x, y, width, height


def union(*boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes))


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    os.environ["TINTWELL_EXE"] = str(Path(sys.argv[1]).resolve())
    os.environ.setdefault("TINTWELL_VERSION", version_of(Path(sys.argv[1])))
    folder = Path(sys.argv[2]) if len(sys.argv) == 3 else HERE

    from form7layout import Form7Layout as L
    from modalwindows import open_picker, wait_picker_closed
    from program import Program
    from screenshot import near
    from xsession import XSession

    session = XSession(*SCREEN)
    session.start()
    try:
        picture = session.root / "desktop.ppm"
        picture.write_bytes(desktop_picture(*SCREEN))
        # ImageMagick's display sets the root window's background and exits, with status 1
        # even then: the picture on the screen is what tells.
        session.run("display", "-window", "root", str(picture), timeout=60, check=False)
        session.wait_for(lambda: session.root_screenshot().pixel(*AIM) != (0, 0, 0), 10,
                         what="the desktop picture on the root window")

        program = Program(session)
        program.write_ini(SETTINGS)
        program.write_dat(CLIP_FORMAT)
        window = program.start()
        window.move_pointer_away()
        frame = window.frame_geometry()
        background = tuple(bytes.fromhex(SETTINGS["Properties"]["BackPal"]))
        session.wait_for(lambda: window.pixel(*L.BACKGROUND_SWATCH) == background, 10,
                         what="the main window painted")
        window.settle(0.5)  # the one pause: the window's last paint after its first frame
        window_box = (frame[0], frame[1], frame[0] + frame[2] - 1, frame[1] + frame[3] - 1)
        shot = session.root_screenshot()
        alone = shot.crop(*frame)
        alone.save_png(folder / "main-window.png")
        on_desktop = around(window_box, SCREEN, SMALLEST)
        shot.crop(*on_desktop).save_png(folder / "main-window-on-desktop.png")

        frozen = session.root_screenshot()
        picker = open_picker(session, program)
        session.xdotool("mousemove", *AIM)

        def loupe():
            box = session.root_screenshot().changed_box(frozen)
            return box if near(box, AIM, 260) else None

        loupe_box = session.wait_for(loupe, 10, what="the loupe beside the aimed pixel")
        overview = around(union(window_box, loupe_box), SCREEN, SMALLEST)
        session.root_screenshot().crop(*overview).save_png(folder / "overview.png")
        picker.key("Escape")
        wait_picker_closed(session, program)
        for name, (width, height) in (("overview.png", overview[2:]),
                                      ("main-window-on-desktop.png", on_desktop[2:]),
                                      ("main-window.png", (alone.width, alone.height))):
            print(f"{folder / name}: {width} x {height}")
    finally:
        session.stop()
    return 0


def version_of(executable):
    """The version the program prints, which its window's caption names."""
    import subprocess
    printed = subprocess.run([str(executable), "--version"], capture_output=True, text=True,
                             timeout=30, check=True).stdout
    return printed.split()[-1]


if __name__ == "__main__":
    sys.exit(main())
