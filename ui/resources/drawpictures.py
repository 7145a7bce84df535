#!/usr/bin/env python3
"""Draws the main window's pictures in the standard 16-colour palette.

Run from anywhere; it rewrites, beside itself:
  tintwell32.xpm,    the window icon: three overlapping light discs, red, green and blue, that
  tintwell16.xpm     mix where they meet (32 x 32 and 16 x 16, 16 colours); XPM, which Qt reads
                     without an image plug-in
  tintwell.ico       the same two images as a Windows icon (4 bits per pixel), for the program
                     file of a Windows build and the check of the installed icons
  configuration.xpm  the Configuration button's 15 x 15 gear
  picker.xpm         the screen picker's 16 x 16 pipette

The shapes are computed, not painted by hand, so they stay crisp at both icon sizes and a change
of mind is a change of a number here.
"""

import math
import os
import struct

# The 16 colours every 4-bit picture is drawn from, in their usual order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)
CLEAR = None  # transparent: the icon's mask, or "None" in an XPM

HERE = os.path.dirname(os.path.abspath(__file__))


def outline(pixels, ink=BLACK):
    """Inks every drawn pixel that touches a transparent one (or the edge) on four sides."""
    size_y, size_x = len(pixels), len(pixels[0])
    out = [row[:] for row in pixels]
    for y in range(size_y):
        for x in range(size_x):
            if pixels[y][x] is CLEAR:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < size_x and 0 <= ny < size_y) or pixels[ny][nx] is CLEAR:
                    out[y][x] = ink
                    break
    return out


def light_discs(size):
    """Red, green and blue discs in a triangle; overlaps add like light, white in the middle."""
    radius = size * 0.30
    spread = size * 0.19
    centre = (size - 1) / 2
    middle = centre + spread / 4  # the triangle's middle, so the three sit centred
    discs = [  # (centre x, centre y, channel bit: 1 red, 2 green, 4 blue)
        (centre, middle - spread, 1),
        (centre - spread * math.cos(math.pi / 6), middle + spread * math.sin(math.pi / 6), 2),
        (centre + spread * math.cos(math.pi / 6), middle + spread * math.sin(math.pi / 6), 4),
    ]
    mix = {1: RED, 2: LIME, 4: BLUE, 3: YELLOW, 5: FUCHSIA, 6: AQUA, 7: WHITE}
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            bits = 0
            for cx, cy, bit in discs:
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2:
                    bits |= bit
            row.append(mix.get(bits, CLEAR))
        pixels.append(row)
    return outline(pixels)


def gear(size=15, teeth=8):
    """A grey gear with a round hole through which the button face shows."""
    centre = (size - 1) / 2
    directions = [(math.cos(k * 2 * math.pi / teeth), math.sin(k * 2 * math.pi / teeth))
                  for k in range(teeth)]
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x - centre, y - centre
            distance = math.hypot(dx, dy)
            in_tooth = any(dx * ux + dy * uy > 0 and abs(dx * -uy + dy * ux) <= 1.2
                           for ux, uy in directions)
            body = distance <= 5.2 or (in_tooth and distance <= 7.4)
            if not body or distance < 1.9:
                row.append(CLEAR)
            elif (dx + dy) < -2.5:
                row.append(SILVER)  # light falls from the top left
            else:
                row.append(GRAY)
        pixels.append(row)
    return outline(pixels)


def pipette(size=16):
    """A pipette lying from its tip at the bottom left to a red bulb at the top right.

    Drawn in diagonal coordinates, so every edge is a clean staircase: `across` counts the
    diagonals away from the pipette's axis, `along` runs from the tip (-15) to the bulb (15).
    """
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            across, along = x + y - (size - 1), x - y
            width = abs(across)
            colour = CLEAR
            if -14 <= along <= -11 and width <= 1:
                colour = BLUE  # a drop of the colour being picked
            elif -10 <= along <= 2 and width <= 2:
                colour = BLUE if along <= -6 else (WHITE if across < 0 else AQUA)  # glass
            elif 3 <= along <= 4 and width <= 4:
                colour = SILVER  # the collar
            elif 5 <= along <= 14 and width <= 4 - max(0, along - 11):
                colour = RED if across <= 0 else MAROON  # the rubber bulb, lit from the top
            row.append(colour)
        pixels.append(row)
    return outline(pixels)


def write_xpm(path, name, pixels):
    used = sorted({p for row in pixels for p in row if p is not CLEAR})
    keys = {CLEAR: "."}
    keys.update({colour: "0123456789abcdef"[colour] for colour in used})
    lines = [f"/* XPM */", f"static const char *{name}[] = {{",
             f'"{len(pixels[0])} {len(pixels)} {len(keys)} 1",', '". c None",']
    for colour in used:
        r, g, b = PALETTE[colour]
        lines.append(f'"{keys[colour]} c #{r:02X}{g:02X}{b:02X}",')
    rows = ['"' + "".join(keys[p] for p in row) + '"' for row in pixels]
    lines.append(",\n".join(rows))
    lines.append("};")
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def ico_image(pixels):
    """One icon image: a 4-bit bottom-up bitmap with the 16-colour table and its 1-bit mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colour_rows, mask_rows = b"", b""
    for row in reversed(pixels):
        nibbles = [0 if p is CLEAR else p for p in row]
        packed = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        colour_rows += packed + b"\0" * (-len(packed) % 4)
        bits = 0
        for p in row:
            bits = (bits << 1) | (1 if p is CLEAR else 0)
        mask = bits.to_bytes(size // 8, "big")
        mask_rows += mask + b"\0" * (-len(mask) % 4)
    return header + colours + colour_rows + mask_rows


def write_ico(path, images):
    entries, data = b"", b""
    offset = 6 + 16 * len(images)
    for pixels in images:
        image = ico_image(pixels)
        size = len(pixels)
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset + len(data))
        data += image
    with open(path, "wb") as out:
        out.write(struct.pack("<HHH", 0, 1, len(images)) + entries + data)


if __name__ == "__main__":
    write_ico(os.path.join(HERE, "tintwell.ico"), [light_discs(32), light_discs(16)])
    for size in (32, 16):
        write_xpm(os.path.join(HERE, f"tintwell{size}.xpm"), f"tintwell{size}", light_discs(size))
    write_xpm(os.path.join(HERE, "configuration.xpm"), "configuration", gear())
    write_xpm(os.path.join(HERE, "picker.xpm"), "picker", pipette())
