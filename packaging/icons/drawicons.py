#!/usr/bin/env python3
"""Draws the installed program icon at every size the desktop asks for.

The picture is the window icon's: three overlapping light discs, red, green and blue, that mix
where they meet, outlined in black. The 16 and 32 pixel images are exactly the window icon's
(computed by ui/resources/drawpictures.py, whose functions this script calls); the scalable SVG
uses the same geometry, and the 48 pixel image is rendered from it with rsvg-convert.

Run from anywhere; it rewrites 16x16/, 32x32/, 48x48/ and scalable/ beside itself.
"""

import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "ui", "resources"))
import drawpictures  # noqa: E402  (the window icon's own drawing)

ICON = "io.github.tintwell.Tintwell"

# The window icon's geometry, as fractions of the icon's side (see drawpictures.light_discs).
RADIUS, SPREAD = 0.30, 0.19


def write_png(path, pixels):
    """An RGBA PNG of palette indices, transparent where a pixel is CLEAR."""
    size_y, size_x = len(pixels), len(pixels[0])
    raw = b""
    for row in pixels:
        raw += b"\0"
        for p in row:
            raw += bytes((0, 0, 0, 0)) if p is drawpictures.CLEAR else bytes(drawpictures.PALETTE[p] + (255,))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size_x, size_y, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg(size=48, line=1.5):
    """The discs on a size-unit canvas: black discs under everything form the outline, then the
    three colours, then each overlap clipped to the discs it lies in."""
    import math
    radius, spread, centre = size * RADIUS, size * SPREAD, size / 2
    middle = centre + spread / 4
    discs = {
        "red": (centre, middle - spread),
        "green": (centre - spread * math.cos(math.pi / 6), middle + spread * math.sin(math.pi / 6)),
        "blue": (centre + spread * math.cos(math.pi / 6), middle + spread * math.sin(math.pi / 6)),
    }

    def circle(name, r, extra=""):
        x, y = discs[name]
        return f'<circle cx="{x:.3f}" cy="{y:.3f}" r="{r:.3f}"{extra}/>'

    inner = radius - line
    fill = lambda name, colour, clip="": circle(  # noqa: E731
        name, inner, f' fill="{colour}"' + (f' clip-path="url(#{clip})"' if clip else ""))
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">',
        "  <!-- Tintwell: red, green and blue light discs that mix where they meet. -->",
        "  <defs>",
        f'    <clipPath id="r">{circle("red", inner)}</clipPath>',
        f'    <clipPath id="g">{circle("green", inner)}</clipPath>',
        "  </defs>",
        '  <g fill="#000000">',
        "    " + circle("red", radius), "    " + circle("green", radius), "    " + circle("blue", radius),
        "  </g>",
        "  " + fill("red", "#ff0000"), "  " + fill("green", "#00ff00"), "  " + fill("blue", "#0000ff"),
        "  " + fill("green", "#ffff00", "r"), "  " + fill("blue", "#ff00ff", "r"),
        "  " + fill("blue", "#00ffff", "g"),
        '  <g clip-path="url(#r)">' + fill("blue", "#ffffff", "g") + "</g>",
        "</svg>", ""])


if __name__ == "__main__":
    for size in (16, 32):
        os.makedirs(os.path.join(HERE, f"{size}x{size}"), exist_ok=True)
        write_png(os.path.join(HERE, f"{size}x{size}", ICON + ".png"), drawpictures.light_discs(size))
    os.makedirs(os.path.join(HERE, "scalable"), exist_ok=True)
    scalable = os.path.join(HERE, "scalable", ICON + ".svg")
    with open(scalable, "w", encoding="ascii", newline="\n") as out:
        out.write(svg())
    os.makedirs(os.path.join(HERE, "48x48"), exist_ok=True)
    subprocess.run(["rsvg-convert", "-w", "48", "-h", "48", scalable,
                    "-o", os.path.join(HERE, "48x48", ICON + ".png")], check=True)
