"""Colours a user brings back: three colours picked from the screen come back from "Recent
colours" on the pipette after a restart; a colour copied by another program pastes into the
window with Ctrl+V; a text that is no colour changes nothing; a swatch dragged onto the other one
gives it its colour; two copies open on one folder keep each other's recent colours."""

import os
from pathlib import Path

import desktoptestcase
from form7layout import Form7Layout as L
from modalwindows import ColourBoard, open_picker, picker_windows, wait_picker_closed
from program import TITLE
from window import Window

ORANGE = (255, 128, 0)
TEAL = (0, 128, 128)
NAVY = (16, 32, 48)
HASH = ["#", "", "", ""]


class RecentAndPaste(desktoptestcase.DesktopTestCase):
    def save(self, shot, name):
        folder = os.environ.get("TINTWELL_DESKTOP_ARTIFACTS")
        if folder:
            Path(folder).mkdir(parents=True, exist_ok=True)
            shot.save_png(Path(folder) / name)

    def open_recent(self, window):
        """A right click on the pipette; returns once something new shows below it, and the
        screen as it was before, the pointer away."""
        window.move_pointer_away()
        before = self.session.root_screenshot()
        window.click(*L.centre("Image1"), button=3)
        shot = self.session.wait_for(
            lambda: (lambda s: s if s.changed_box(before) else None)(
                self.session.root_screenshot()), 10, what="the menu of recent colours")
        return shot, before

    def test_three_picks_come_back_from_recent_colours_after_a_restart(self):
        board = ColourBoard(self.session, [ORANGE, TEAL, NAVY])
        self.addCleanup(board.close_all)
        board.wait_shown(self)
        program = self.start_program(dat=HASH)
        for _, (x, y, width, height) in board.squares:
            open_picker(self.session, program)
            self.session.xdotool("mousemove", x + width // 2, y + height // 2, "click", "1")
            wait_picker_closed(self.session, program)
        program.window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().section("Recent"),
                         {"000": "102030", "001": "008080", "002": "FF8000"})

        window = program.start()
        window.activate()
        shot, before = self.open_recent(window)
        self.save(shot, "recent-colours.png")
        window.key("Escape")
        window.move_pointer_away()
        self.wait_until(lambda: self.session.root_screenshot().changed_box(before), None,
                        what="the menu closed")
        # From the keyboard: the picker opened and closed with keys leaves the focus on the
        # pipette, where the menu key opens the same menu.
        window.key("ctrl+p")
        picker = self.session.wait_for(lambda: (picker_windows(self.session, program) or
                                                [None])[0], 10, what="the picker")
        self.session.wait_for(picker.is_active, 5, what="the picker to take the focus")
        picker.key("Escape")
        wait_picker_closed(self.session, program)
        self.session.wait_for(window.is_active, 5, what="the main window active again")
        window.key("Menu")
        self.session.wait_for(lambda: self.session.root_screenshot().changed_box(before), 10,
                              what="the menu from the menu key")
        # Newest first: the second item is the teal square.
        window.key("Down", "Down", "Return")
        self.wait_pixel(window, L.CURRENT_COLOUR, TEAL, what="the current colour, teal")
        window.click(*L.centre("Command1"))
        self.wait_clipboard("#008080")
        window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().get("Properties", "BackPal"), "008080")
        # Choosing a recent colour does not reorder them.
        self.assertEqual(program.ini().section("Recent")["000"], "102030")

    def test_a_colour_another_program_copied_pastes_with_ctrl_v(self):
        program = self.start_program(ini={"Properties": {"CScale": "dec"}},
                                     dat=["", ", ", ", ", ""])
        window = program.window
        window.activate()
        # The window opens with the focus on the red slider: no field takes the text.
        self.session.set_clipboard("no colour")
        window.move_pointer_away()
        quiet = self.session.root_screenshot()
        window.key("ctrl+v")
        # Told beside the slider, briefly, without a box to dismiss: a tooltip with its text.
        def notice_shown():
            shot = self.session.root_screenshot()
            box = shot.changed_box(quiet)
            if box is None:
                return None
            left, top, right, bottom = box
            return shot if len(shot.colours(left, top, right - left + 1, bottom - top + 1)) > 2 \
                else None
        told = self.session.wait_for(notice_shown, 10, what="the notice that it is no colour")
        self.save(told, "not-a-colour.png")
        before = window.screenshot()
        self.session.set_clipboard("rgb(0 128 128)")
        window.click(*L.centre("Text2"))
        window.key("ctrl+v")
        self.wait_pixel(window, L.CURRENT_COLOUR, TEAL, what="the pasted colour")
        self.assertEqual(before.pixel(*L.CURRENT_COLOUR), (128, 128, 128),
                         "a text that is no colour changes nothing")
        # The clip format's own text reads back.
        self.session.set_clipboard("255, 128, 0")
        window.key("ctrl+v")
        self.wait_pixel(window, L.CURRENT_COLOUR, ORANGE, what="the clip text pasted back")
        # The menu on "&Clip" shows what each item copies; its last item copies the name.
        window.move_pointer_away()
        quiet = self.session.root_screenshot()
        window.click(*L.centre("Command1"), button=3)
        menu = self.session.wait_for(
            lambda: (lambda s: s if s.changed_box(quiet) else None)(
                self.session.root_screenshot()), 10, what="the menu on Clip")
        self.save(menu, "clip-menu.png")
        window.key("Up", "Up", "Return")  # from the bottom: the check item, then the name
        self.wait_clipboard("darkorange")
        window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().section("Recent"), {"000": "FF8000", "001": "008080"})

    def test_a_swatch_dragged_onto_the_other_gives_it_its_colour(self):
        program = self.start_program(ini={"Properties": {"BackPal": "FF8000", "ForePal": "0000FF"}})
        window = program.window
        window.activate()
        x, y = L.BACKGROUND_SWATCH
        to_x, to_y = L.FOREGROUND_SWATCH
        args = ["mousemove", "--window", window.wid, str(x), str(y), "mousedown", "1"]
        for step in range(1, 11):  # a drag moves, the drop comes after the pointer arrived
            args += ["mousemove", "--window", window.wid, str(x + (to_x - x) * step // 10),
                     str(y + (to_y - y) * step // 10), "sleep", "0.05"]
        self.session.xdotool(*args)
        self.session.xdotool("mouseup", "1")
        self.wait_pixel(window, L.FOREGROUND_SWATCH, ORANGE, what="the foreground, dropped on")
        self.assertEqual(window.pixel(*L.BACKGROUND_SWATCH), ORANGE)
        window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().get("Properties", "ForePal"), "FF8000")
        self.assertEqual(program.ini().get("Properties", "StartPal"), "1")

    def paste(self, window, text):
        self.session.set_clipboard(text)
        window.activate()
        window.click(*L.centre("Text1"))
        window.key("ctrl+v")

    def test_two_copies_keep_each_others_recent_colours(self):
        # Each copy pastes a colour of its own; the copy that closes last puts its own in front
        # of those the other saved meanwhile.
        program = self.new_program(ini={"Properties": {"Left": "100", "Top": "80"}})
        first = program.start()
        program.write_ini({"Properties": {"Left": "700", "Top": "400"}})
        process = self.session.spawn([program.executable], cwd=self.session.root,
                                     log="second.log")
        second = Window.find(self.session, TITLE, pid=process.pid, process=process)
        self.paste(second, "teal")
        self.wait_pixel(second, L.CURRENT_COLOUR, TEAL, what="the second copy's paste")
        self.paste(first, "#FF8000")
        self.wait_pixel(first, L.CURRENT_COLOUR, ORANGE, what="the first copy's paste")
        second.activate()
        second.key("Escape")
        self.assertEqual(process.wait(10), 0)
        self.assertEqual(program.ini().section("Recent"), {"000": "008080"})
        first.activate()
        first.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().section("Recent"), {"000": "FF8000", "001": "008080"})


if __name__ == "__main__":
    desktoptestcase.main()
