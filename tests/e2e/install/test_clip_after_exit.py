""""&Clip", then close the program: the text is still there to paste, and only until another
program copies something, with or without a clipboard manager on the desktop."""

import os
import re
from pathlib import Path

import desktoptestcase
from form7layout import Form7Layout
from keeperprocesses import keeper_processes

STANDIN = os.environ.get("TINTWELL_MANAGER_STANDIN")


class ClipAfterExitTest(desktoptestcase.DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.addCleanup(self.take_clipboard, "")

    def start_with_keeper(self):
        """The program alone in its own folder, as a portable copy is: it is its own keeper."""
        program = self.new_program(dat=["#", "", "", ""])
        program.start()
        return program

    def clip_and_close(self, program, close):
        """Copies the colour with "&Clip", closes the program; returns the copied text."""
        window = program.window
        window.click(*Form7Layout.common_cell(3 * 36 + 17))  # some colour of the common palette
        window.click(*Form7Layout.centre("Command1"))
        copied = self.session.wait_for(self.session.clipboard, 5, what="the clipped text")
        self.assertRegex(copied, r"^#[0-9A-F]{6}$")
        close(window)
        program.wait_exit()
        return copied

    def take_clipboard(self, text):
        source = self.session.new_folder("theirs") / "text"
        source.write_bytes(text.encode())
        self.session.spawn(["xclip", "-i", "-selection", "clipboard", source])
        self.wait_clipboard(text)

    def ours(self):
        """Processes of this program or its keeper still running on this display."""
        mine = keeper_processes(self.session.display)
        for program in self._programs:
            if program.running:
                mine.append(program.process.pid)
        return mine

    def test_clipped_text_is_there_after_each_way_of_closing(self):
        closes = {
            "Close": lambda window: window.click(*Form7Layout.centre("Command2")),
            "Escape": lambda window: window.key("Escape"),
            "close box": lambda window: window.close_by_window_manager(),
        }
        for how, close in closes.items():
            with self.subTest(how):
                copied = self.clip_and_close(self.start_with_keeper(), close)
                self.assertEqual(self.session.clipboard(), copied)
                self.assertEqual(self.session.clipboard(), copied, "a second paste")

    def test_nothing_of_ours_lingers_once_another_program_copies(self):
        copied = self.clip_and_close(self.start_with_keeper(),
                                     lambda window: window.key("Escape"))
        self.assertEqual(self.session.clipboard(), copied)
        self.assertEqual(len(keeper_processes(self.session.display)), 1)

        self.take_clipboard("pasted from elsewhere")
        self.session.wait_for(lambda: not self.ours(), 5, what="our processes to end")
        self.assertEqual(self.session.clipboard(), "pasted from elsewhere")

    def test_a_copy_of_the_one_file_is_its_own_keeper(self):
        program = self.start_with_keeper()
        executables = [p.name for p in program.folder.iterdir() if os.access(p, os.X_OK)]
        copied = self.clip_and_close(program, lambda window: window.key("Escape"))
        self.assertEqual(self.session.clipboard(), copied)
        (keeper,) = keeper_processes(self.session.display)
        self.assertEqual(Path(f"/proc/{keeper}/exe").resolve(), program.executable.resolve())
        self.assertEqual(executables, [program.executable.name])

    def test_closing_without_clipping_leaves_the_clipboard_of_others_alone(self):
        self.take_clipboard("theirs")
        program = self.start_with_keeper()
        program.window.key("Escape")
        program.wait_exit()
        self.assertEqual(self.session.clipboard(), "theirs")
        self.assertEqual(keeper_processes(self.session.display), [])

    def test_a_clipboard_manager_keeps_the_text_and_no_keeper_starts(self):
        standin = self.session.spawn([STANDIN], log="standin.log")
        self.session.wait_for(lambda: "ready" in self.session.log("standin.log"), 10,
                              what="the clipboard manager stand-in")
        copied = self.clip_and_close(self.start_with_keeper(),
                                     lambda window: window.key("Escape"))
        self.assertIn(f"saved {len(copied)}", self.session.log("standin.log"))
        self.assertEqual(self.session.clipboard(), copied)
        self.assertEqual(keeper_processes(self.session.display), [])
        self.take_clipboard("next")
        self.session.wait_for(lambda: standin.poll() is not None, 5, what="the stand-in to end")


if __name__ == "__main__":
    desktoptestcase.main()
