"""The two modal windows of the main window, found and driven as a user would, and a board of
known colours for the picker to pick from."""

from form7layout import Form7Layout as L
from pickerwindows import client_list, covering_windows
from window import Window

# Client pixels of the Configuration dialog's controls (the frame's children sit 4 pixels in
# and 4 pixels up, since the frame starts above the client area).
DIALOG = {
    "Option1": (40, 16), "Option2": (40, 32),
    "Text1": (80, 53), "Text2": (176, 53), "Text3": (216, 53), "Text4": (282, 53),
    "Command1": (204, 86), "Command2": (288, 86),
}
DIALOG_CLIENT = (333, 103)


def open_configuration(session, program):
    """Clicks the Configuration button; returns the dialog's Window once it is up and active."""
    program.window.click(*L.centre("Command3"))
    dialog = Window.find(session, "Configuration", pid=program.process.pid)
    session.wait_for(dialog.is_active, 5, what="the dialog to take the focus")
    return dialog


def picker_windows(session, program):
    """The program's visible windows that cover the whole screen.

    Read from the window manager's client list: one xprop and an xwininfo per managed window
    cost a fraction of an xdotool search over every window of the display, and this runs in a
    tight loop around every pick."""
    screen = (0, 0, session.width, session.height)
    found = covering_windows(session, program.process.pid, [screen], client_list(session))
    return [found[screen]] if screen in found else []


def open_picker(session, program, scale=1, clicks=1):
    """Clicks the picker icon (clicks=2: a double click); returns the picker's Window once it
    covers the screen, active."""
    x, y = L.centre("Image1")
    program.window.click(x * scale, y * scale, clicks=clicks)
    picker = session.wait_for(lambda: (picker_windows(session, program) or [None])[0], 10,
                              what="the picker to cover the screen")
    session.wait_for(picker.is_active, 5, what="the picker to take the focus")
    return picker


def wait_picker_closed(session, program):
    session.wait_for(lambda: not picker_windows(session, program), 5,
                     what="the picker to close")


class ColourBoard:
    """Plain windows of one solid colour each, 100 x 100 client pixels, side by side."""

    def __init__(self, session, colours, left=40, top=60, step=130):
        self.session = session
        self.squares = []  # (colour, client rectangle on the screen)
        self.processes = []
        for i, colour in enumerate(colours):
            hex_colour = "#%02x%02x%02x" % colour
            process, wid = session.open_plain_window(
                f"colour board {hex_colour}", (left + i * step, top, 100, 100), hex_colour,
                options=("-buttons", "", "-xrm", "*borderWidth: 0"))
            window = Window(session, wid)
            session.wait_for(lambda: window._property("_NET_FRAME_EXTENTS").count(",") == 3, 10,
                             what="the colour window's frame")
            self.squares.append((colour, window.geometry()))
            self.processes.append((process, window))

    def close(self, index):
        """Ends the program showing square `index`; waits until its window is gone."""
        process, window = self.processes[index]
        self.session.end_process(process)
        window.wait_gone()

    def close_all(self):
        """Ends every square, so the next test's screen shows none of them."""
        for index in range(len(self.processes)):
            self.close(index)

    def wait_shown(self, test):
        """Waits until every square shows its colour on the screen, edge to edge."""
        for colour, (x, y, width, height) in self.squares:
            for point in ((x, y), (x + width - 1, y + height - 1)):
                test.wait_until(lambda: self.session.root_screenshot().pixel(*point), colour,
                                what=f"colour window pixel at {point}")
