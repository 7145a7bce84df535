#!/usr/bin/env python3
"""Draws the screen picker's pipette cursor and writes it as a Windows cursor file.

One 32 x 32 image, 16 colours (4 bits per pixel, the standard 16-colour palette), hot spot
(0, 0). The pipette points to the upper left with its tip on the hot spot, so the pixel that is
picked is the one under the tip. It is outlined in black and filled with white; the rubber bulb
at the far end is grey so the shape reads as a pipette at a glance.

Usage: pipette.py [OUTPUT]   (default: pipette.cur beside this script)
       pipette.py --show     prints the drawing as text
"""
import math
import pathlib
import struct
import sys

SIZE = 32

# The standard 16-colour palette, (red, green, blue), in the usual index order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, GREY, WHITE = 0, 8, 15


def half_width(t):
    """Half the pipette's width at distance t from the tip, along its axis; None past its end."""
    if t < 3.0:  # the fine tip
        return 0.75 + t * 0.25
    if t < 7.0:  # the taper up to the glass
        return 1.5 + (t - 3.0) * 0.25
    if t < 22.0:  # the glass tube
        return 2.5
    if t < 24.5:  # the collar
        return 3.6
    if t < 38.0:  # the rubber bulb, rounded at its end
        r = 4.2
        centre = 38.0 - r
        return r if t <= centre else math.sqrt(max(0.0, r * r - (t - centre) ** 2))
    return None


def axial(x, y):
    """Distance of the centre of pixel (x, y) from the tip, measured along the axis."""
    return (x + y + 1.0) / math.sqrt(2.0)


def inside(x, y):
    # The axis runs from the tip at (0, 0) along the diagonal towards the lower right.
    t = axial(x, y)
    d = abs(x - y) / math.sqrt(2.0)
    w = half_width(t)
    return w is not None and d <= w


def draw():
    shape = [[inside(x, y) for x in range(SIZE)] for y in range(SIZE)]
    pixels = [[None] * SIZE for _ in range(SIZE)]  # None: transparent
    for y in range(SIZE):
        for x in range(SIZE):
            if not shape[y][x]:
                continue
            edge = any(
                not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE and shape[y + dy][x + dx])
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
            )
            if edge or axial(x, y) < 2.0:
                pixels[y][x] = BLACK
            elif axial(x, y) >= 24.5:
                pixels[y][x] = GREY
            else:
                pixels[y][x] = WHITE
    # The collar between the glass and the bulb is solid black.
    for y in range(SIZE):
        for x in range(SIZE):
            if pixels[y][x] is not None and 22.0 <= axial(x, y) < 24.5:
                pixels[y][x] = BLACK
    assert pixels[0][0] == BLACK, "the tip must lie on the hot spot"
    return pixels


def cursor_file(pixels):
    """The bytes of a .cur file holding the drawing, hot spot (0, 0)."""
    xor_rows = []
    and_rows = []
    for y in reversed(range(SIZE)):  # DIB rows run bottom-up
        row = pixels[y]
        xor = bytearray()
        for x in range(0, SIZE, 2):
            hi = row[x] if row[x] is not None else 0
            lo = row[x + 1] if row[x + 1] is not None else 0
            xor.append(hi << 4 | lo)
        xor_rows.append(bytes(xor))
        mask = 0
        for x in range(SIZE):
            mask = mask << 1 | (1 if row[x] is None else 0)
        and_rows.append(mask.to_bytes(SIZE // 8, "big"))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    bits = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(bits), 0, 0, 16, 0)
    image = header + palette + bits
    hot_x, hot_y = 0, 0
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, hot_x, hot_y, len(image), 6 + 16)
    return directory + entry + image


def main():
    pixels = draw()
    if sys.argv[1:] == ["--show"]:
        glyph = {None: ".", BLACK: "#", GREY: "+", WHITE: "o"}
        print("\n".join("".join(glyph[p] for p in row) for row in pixels))
        return
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).with_name("pipette.cur")
    out.write_bytes(cursor_file(pixels))


if __name__ == "__main__":
    main()
