"""Finds the clipboard keepers serving one display, wherever they were started from."""

import os

# The program runs its own executable again as the keeper, with this one argument.
KEEPER_ARGUMENT = b"--internal-clipboard-keeper"


def keeper_processes(display):
    """Process ids of the keepers whose DISPLAY is `display` (tests run displays in parallel).
    A display's name means a display only within one mount namespace, whose /tmp holds its
    socket: a GNOME test's private XWayland is ":0" too, so keepers of other namespaces are not
    this display's."""
    ours = os.readlink("/proc/self/ns/mnt")
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                arguments = cmdline.read().split(b"\0")
            if arguments[1:2] != [KEEPER_ARGUMENT]:
                continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                variables = environ.read().split(b"\0")
            namespace = os.readlink(f"/proc/{entry}/ns/mnt")
        except OSError:
            continue  # gone meanwhile, or not ours to read
        if namespace == ours and f"DISPLAY={display}".encode() in variables:
            found.append(int(entry))
    return sorted(found)
