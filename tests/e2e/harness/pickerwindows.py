"""The screen picker as the desktop tests find it: its windows over the screens, and the colour
text it prints and copies."""

import re

from window import Window


def hex_of(colour):
    """The colour as the picker writes it without a clip format: RRGGBB, upper case."""
    return "%02X%02X%02X" % colour


def covering_windows(session, pid, rects, window_ids=None):
    """The viewable X11 windows of process `pid` that cover one of `rects` (x, y, width, height)
    exactly, as {rect: Window}.

    `window_ids` limits the look to those windows (the window manager's client list is quicker
    to read than a search of every window on the display); without it, every window of the
    process is looked at, also those the window manager does not manage."""
    of_pid = window_ids is None  # a search by pid needs no second look at the owner
    if of_pid:
        window_ids = session.run("xdotool", "search", "--onlyvisible", "--pid", pid,
                                 check=False).split()
    wanted = set(rects)
    covering = {}
    for wid in window_ids:
        info = session.run("xwininfo", "-id", wid, check=False)  # empty when gone meanwhile
        if "IsViewable" not in info:
            continue
        window = Window(session, int(wid, 0))  # decimal or 0x..., as xdotool names windows
        rect = window.geometry(info)
        if rect in wanted and (of_pid or window.pid() == pid):
            covering[rect] = window
    return covering


def client_list(session):
    """The ids of the windows the window manager manages."""
    clients = session.run("xprop", "-root", "_NET_CLIENT_LIST", check=False)
    return re.findall(r"0x[0-9a-fA-F]+", clients.partition("#")[2])
