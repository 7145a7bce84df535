"""Prints what KWin shows as a binary PPM on standard output: the whole desktop, or one output
(its name the first argument), in device pixels and without the pointer.

Run by KWinSession with the system's own Python, whose module gi (python3-gi) passes the pipe
KWin writes the pixels into."""

import os
import sys
import threading

from gi.repository import Gio, GLib

# QImage::Format_RGB32, _ARGB32 and _ARGB32_Premultiplied: one 32-bit word a pixel, 0xAARRGGBB
# in the machine's (little-endian) byte order, so B, G, R, A in memory.
WORD_FORMATS = (4, 5, 6)


def capture(output=None):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    reader, writer = os.pipe()
    fds = Gio.UnixFDList.new()
    index = fds.append(writer)
    os.close(writer)
    options = {"include-cursor": GLib.Variant("b", False),
               "native-resolution": GLib.Variant("b", True)}
    if output:
        method, args = "CaptureScreen", GLib.Variant("(sa{sv}h)", (output, options, index))
    else:
        method, args = "CaptureWorkspace", GLib.Variant("(a{sv}h)", (options, index))

    # KWin writes the pixels after it answered; the pipe holds less than a picture, so it is
    # read meanwhile.
    chunks = []
    def drain():
        while True:
            chunk = os.read(reader, 1 << 20)
            if not chunk:
                return
            chunks.append(chunk)
    thread = threading.Thread(target=drain)
    thread.start()
    try:
        reply = bus.call_with_unix_fd_list_sync(
            "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", method,
            args, GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 20000, fds, None)
    finally:
        for fd in fds.steal_fds():
            os.close(fd)
    thread.join(30)
    os.close(reader)
    facts = reply[0].unpack()[0]
    width, height, stride = facts["width"], facts["height"], facts["stride"]
    if facts["format"] not in WORD_FORMATS:
        sys.exit(f"kwinscreenshot: pixel format {facts['format']} is not handled")
    data = b"".join(chunks)
    rows = b"".join(data[y * stride:y * stride + width * 4] for y in range(height))
    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = rows[2::4], rows[1::4], rows[0::4]
    sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(rgb))


if __name__ == "__main__":
    capture(sys.argv[1] if len(sys.argv) > 1 else None)
