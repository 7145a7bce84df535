"""Pixels of the screen as a user sees them: an xwd dump or a PPM read without any image library."""

import re
import struct
import zlib
from pathlib import Path

_XWD_HEADER = struct.Struct(">25I")
_Z_PIXMAP = 2


def near(box, point, reach):
    """Whether a box (left, top, right, bottom) lies within `reach` pixels of the point on every
    side."""
    return box is not None and (point[0] - reach <= box[0] and box[2] <= point[0] + reach
                                and point[1] - reach <= box[1] and box[3] <= point[1] + reach)


class Screenshot:
    """An RGB image, 8 bits per channel, rows top to bottom; (x, y) relative to its origin."""

    def __init__(self, width, height, rgb, origin=(0, 0)):
        assert len(rgb) == width * height * 3
        self.width = width
        self.height = height
        self.rgb = bytes(rgb)
        self.origin = origin  # where this image's (0, 0) lies on the screen

    @classmethod
    def from_xwd(cls, data):
        fields = _XWD_HEADER.unpack_from(data)
        (header_size, version, pixmap_format, depth, width, height, _xoffset, byte_order,
         _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
         blue_mask, _bits_rgb, _entries, ncolors) = fields[:20]
        step = bits_per_pixel // 8  # Xvfb packs its 24-bit pixels in 3 bytes, others use 4
        if version != 7 or pixmap_format != _Z_PIXMAP or bits_per_pixel not in (24, 32) or depth < 24:
            raise ValueError(f"unsupported xwd dump: version {version}, format {pixmap_format}, "
                             f"{bits_per_pixel} bits per pixel, depth {depth}")
        start = header_size + 12 * ncolors

        def byte_of(mask):
            shift = (mask & -mask).bit_length() - 1
            if mask >> shift != 0xFF or shift % 8:
                raise ValueError(f"unsupported colour mask {mask:#x}")
            index = shift // 8
            return index if byte_order == 0 else step - 1 - index

        red, green, blue = byte_of(red_mask), byte_of(green_mask), byte_of(blue_mask)
        rgb = bytearray(width * height * 3)
        for y in range(height):
            row = data[start + y * bytes_per_line: start + y * bytes_per_line + step * width]
            out = 3 * width * y
            rgb[out: out + 3 * width: 3] = row[red::step]
            rgb[out + 1: out + 3 * width: 3] = row[green::step]
            rgb[out + 2: out + 3 * width: 3] = row[blue::step]
        return cls(width, height, rgb)

    @classmethod
    def from_ppm(cls, data):
        """A binary PPM (P6, 8 bits per channel), as grim writes it."""
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        if header is None:
            raise ValueError("unsupported PPM: expected P6 with 8 bits per channel")
        width, height = int(header[1]), int(header[2])
        return cls(width, height, data[header.end(): header.end() + width * height * 3])

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel ({x}, {y}) outside a {self.width} x {self.height} image")
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at: at + 3])

    def crop(self, x, y, width, height):
        """The part at (x, y) of this image, clipped to it."""
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + width), min(self.height, y + height)
        rows = b"".join(self.rgb[3 * (row * self.width + x0): 3 * (row * self.width + x1)]
                        for row in range(y0, y1))
        return Screenshot(x1 - x0, y1 - y0, rows,
                          (self.origin[0] + x0, self.origin[1] + y0))

    def colours(self, x, y, width, height):
        """The set of colours inside a rectangle."""
        return {self.pixel(px, py) for py in range(y, y + height) for px in range(x, x + width)}

    def changed_box(self, reference):
        """The smallest box (left, top, right, bottom; inclusive) holding every pixel where this
        image differs from another of the same size, or None where they are alike."""
        stride = 3 * self.width
        rows = [y for y in range(self.height) if self.rgb[stride * y: stride * (y + 1)]
                != reference.rgb[stride * y: stride * (y + 1)]]
        if not rows:
            return None
        left, right = self.width, -1
        for y in rows:
            start = stride * y
            columns = [x for x in range(self.width)
                       if self.rgb[start + 3 * x: start + 3 * x + 3]
                       != reference.rgb[start + 3 * x: start + 3 * x + 3]]
            left, right = min(left, columns[0]), max(right, columns[-1])
        return left, rows[0], right, rows[-1]

    def save_png(self, path, scale=1):
        """Writes the image as a PNG, each pixel scale x scale times (for a closer look)."""
        rows = []
        for y in range(self.height):
            line = self.rgb[3 * y * self.width: 3 * (y + 1) * self.width]
            if scale > 1:
                line = b"".join(line[i: i + 3] * scale for i in range(0, len(line), 3))
            rows.extend([b"\0" + line] * scale)

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width * scale, self.height * scale, 8, 2, 0, 0, 0)
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                               + chunk(b"IDAT", zlib.compress(b"".join(rows), 6))
                               + chunk(b"IEND", b""))
