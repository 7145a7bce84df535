"""A private desktop of several monitors for one test file: Xorg with the dummy video driver,
one RandR output per monitor side by side, openbox on it, and a private home, as XSession has.

The xorg.conf comes from printxorgdummyconfig (tests/e2e/xorg), the writer bench_picker's
desktops use, named by TINTWELL_PRINT_XORG_DUMMY_CONFIG. Xorg runs with a configuration folder
of its own (empty), so nothing of the machine's settings counts, takes no input device of the
machine and no virtual terminal: pointer and keyboard are the server's virtual ones, which
xdotool drives.
"""

import os
import re
import subprocess
from dataclasses import dataclass
from pathlib import Path

from xsession import XSession, XUnavailable, patient

XORG = Path("/usr/lib/xorg/Xorg")
DUMMY_DRIVER = Path("/usr/lib/xorg/modules/drivers/dummy_drv.so")


@dataclass(frozen=True)
class Monitor:
    """One monitor: its RandR output and its place in the root window, in pixels."""

    name: str
    x: int
    y: int
    width: int
    height: int

    @property
    def rect(self):
        return (self.x, self.y, self.width, self.height)


def missing_server():
    """What of Xorg and its dummy driver is not installed here, as a reason to skip, or None."""
    missing = [str(path) for path in (XORG, DUMMY_DRIVER) if not path.exists()]
    if missing:
        return (f"{', '.join(missing)} not installed (Debian packages xserver-xorg-core, "
                "xserver-xorg-video-dummy: scripts/deps.sh --tests)")
    return None


class XorgDummySession(XSession):
    """Monitors of the given sizes (width, height) from left to right, tops aligned, the first
    one primary; `monitors` holds each one's output and place once the session runs."""

    def __init__(self, sizes=((1920, 1080), (1280, 1024)), **kwargs):
        super().__init__(width=sum(w for w, _ in sizes), height=max(h for _, h in sizes),
                         **kwargs)
        self.sizes = tuple(sizes)
        self.monitors = ()

    @staticmethod
    def check_installed():
        reason = missing_server()
        if reason:
            raise XUnavailable(reason)

    def _start_server(self):
        writer = os.environ.get("TINTWELL_PRINT_XORG_DUMMY_CONFIG")
        if not writer:
            raise RuntimeError("TINTWELL_PRINT_XORG_DUMMY_CONFIG names no printxorgdummyconfig")
        config = self.root / "xorg.conf"
        config.write_text(subprocess.run(
            [writer, *(f"{w}x{h}" for w, h in self.sizes)], check=True, capture_output=True,
            text=True, timeout=patient(10)).stdout)
        config_folder = self.root / "xorg.conf.d"
        config_folder.mkdir()
        self.start_display_server(
            [XORG, "-config", config, "-configdir", config_folder, "-logfile",
             self.root / "Xorg.log", "-dpi", "96", "-nolisten", "tcp", "-noreset", "-novtswitch",
             "-displayfd"], "xorg-output.log")
        self.monitors = self.wait_for(self._monitors_as_configured, 20,
                                      what="the monitors of xorg.conf in RandR")

    def _monitors_as_configured(self):
        """The active RandR monitors, left to right, once they are the ones configured."""
        listed = self.run("xrandr", "--listmonitors", check=False)
        found = sorted((Monitor(name, int(x), int(y), int(w), int(h)) for w, h, x, y, name in
                        re.findall(r"(\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)\s+(\S+)", listed)),
                       key=lambda monitor: monitor.x)
        left = 0
        for monitor, (width, height) in zip(found, self.sizes):
            if monitor.rect != (left, 0, width, height):
                return None
            left += width
        return tuple(found) if len(found) == len(self.sizes) else None
