"""Just enough PNG and ICO reading to compare icons pixel by pixel, with the standard library."""

import re
import struct
import zlib


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", data[16:24])


def png_pixels(data):
    """RGBA rows of an 8-bit RGBA or RGB, non-interlaced PNG."""
    width, height = png_size(data)
    depth, colour, _, _, interlace = data[24:29]
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}")
    channels = 4 if colour == 6 else 3
    idat, at = b"", 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * channels:(x + 1) * channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        previous = line
    return rows


def ico_images(data):
    """{size: RGBA rows} of every 4-bit image of an ICO file, transparent where masked."""
    _, kind, count = struct.unpack("<HHH", data[:6])
    if kind != 1:
        raise ValueError("not an icon file")
    images = {}
    for n in range(count):
        width, height, _, _, _, bits, length, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * n:22 + 16 * n])
        width, height = width or 256, height or 256
        header = data[offset:offset + 40]
        bpp = struct.unpack("<H", header[14:16])[0]
        if bpp != 4:
            raise ValueError(f"icon image of {bpp} bits per pixel")
        table_at = offset + struct.unpack("<I", header[:4])[0]
        table = [tuple(data[table_at + 4 * i:table_at + 4 * i + 3][::-1]) for i in range(16)]
        pixels_at = table_at + 64
        stride = ((width * 4 + 31) // 32) * 4
        mask_at = pixels_at + stride * height
        mask_stride = ((width + 31) // 32) * 4
        rows = []
        for y in range(height):
            src = height - 1 - y  # bottom-up
            row = []
            for x in range(width):
                byte = data[pixels_at + src * stride + x // 2]
                index = byte >> 4 if x % 2 == 0 else byte & 0x0F
                masked = data[mask_at + src * mask_stride + x // 8] >> (7 - x % 8) & 1
                row.append((0, 0, 0, 0) if masked else table[index] + (255,))
            rows.append(row)
        images[width] = rows
    return images


def xpm_pixels(text):
    """RGBA rows of an XPM picture with one character per pixel and "None" for transparent."""
    strings = re.findall(r'"([^"]*)"', text)
    width, height, colours, _ = (int(v) for v in strings[0].split())
    table = {}
    for entry in strings[1:1 + colours]:
        key, value = entry[0], entry.split()[-1]
        table[key] = (0, 0, 0, 0) if value == "None" else (
            int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
    rows = strings[1 + colours:1 + colours + height]
    return [[table[c] for c in row[:width]] for row in rows]
