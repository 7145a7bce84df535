"""A pointer device of the test's own on the headless sway (wlr-virtual-pointer), spoken over the
Wayland wire directly, for the few tests that need the compositor's own pointer: the session has
no input device, so sway draws no cursor until a pointer appears, and X11's pointer (xdotool)
moves only within XWayland. Moving this pointer moves both: sway's cursor, and X11's over an X11
window."""

import os
import socket
import struct
import time

DISPLAY_ID = 1
SYNC, GET_REGISTRY = 0, 1
BIND = 0
CREATE_VIRTUAL_POINTER = 0
MOTION_ABSOLUTE, BUTTON, FRAME = 1, 2, 4
BTN_LEFT = 0x110
RELEASED, PRESSED = 0, 1


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)


class VirtualPointer:
    def __init__(self, session):
        self.session = session
        path = os.path.join(session.env["XDG_RUNTIME_DIR"], session.env["WAYLAND_DISPLAY"])
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(path)
        self.socket.settimeout(30)
        self.buffer = b""
        self.next_id = 2
        self.registry = self._new_id()
        self._send(DISPLAY_ID, GET_REGISTRY, struct.pack("=I", self.registry))
        globals_ = {}
        for _, _, body in self._roundtrip(watch=self.registry):
            name, length = struct.unpack_from("=II", body)
            interface = body[8:8 + length - 1].decode()
            globals_[interface] = name
        manager_name = globals_.get("zwlr_virtual_pointer_manager_v1")
        if manager_name is None:
            raise RuntimeError("the compositor offers no virtual pointer")
        manager = self._new_id()
        self._send(self.registry, BIND, struct.pack("=I", manager_name)
                   + _string("zwlr_virtual_pointer_manager_v1") + struct.pack("=II", 1, manager))
        self.pointer = self._new_id()
        self._send(manager, CREATE_VIRTUAL_POINTER, struct.pack("=II", 0, self.pointer))
        self._roundtrip()

    def move(self, x, y):
        """Puts the pointer on a point of the layout (logical pixels) and waits until the
        compositor has handled it."""
        width, height = self.session.width, self.session.height
        stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
        self._send(self.pointer, MOTION_ABSOLUTE, struct.pack("=IIIII", stamp, x, y, width, height))
        self._send(self.pointer, FRAME, b"")
        self._roundtrip()

    def click(self, button=BTN_LEFT):
        """Presses and releases a button (Linux input code) where the pointer is, as a mouse or
        a tablet does, and waits until the compositor has handled both."""
        for state in (PRESSED, RELEASED):
            stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
            self._send(self.pointer, BUTTON, struct.pack("=III", stamp, button, state))
            self._send(self.pointer, FRAME, b"")
        self._roundtrip()

    def close(self):
        self.socket.close()

    # -- the wire -----------------------------------------------------------------------------

    def _new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def _send(self, target, opcode, body):
        self.socket.sendall(struct.pack("=II", target, (8 + len(body)) << 16 | opcode) + body)

    def _roundtrip(self, watch=None):
        """Sends wl_display.sync and returns the events for `watch` that came before its done."""
        callback = self._new_id()
        self._send(DISPLAY_ID, SYNC, struct.pack("=I", callback))
        events = []
        while True:
            while len(self.buffer) < 8 or len(self.buffer) < struct.unpack_from(
                    "=II", self.buffer)[1] >> 16:
                data = self.socket.recv(65536)
                if not data:
                    raise RuntimeError("the compositor closed the connection")
                self.buffer += data
            target, word = struct.unpack_from("=II", self.buffer)
            size, opcode = word >> 16, word & 0xFFFF
            body, self.buffer = self.buffer[8:size], self.buffer[size:]
            if target == DISPLAY_ID and opcode == 0:
                raise RuntimeError("the compositor reported a protocol error: %r" % body)
            if target == callback:
                return events
            if target == watch:
                events.append((target, opcode, body))
