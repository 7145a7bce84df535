"""`tintwell --pick --format NAME` prints the picked colour in the form named, `--copy` leaves
that text on the clipboard after the program has ended (no clipboard manager runs here: the
keeper serves it), and the loupe measures the aim against the stored slot that is not current,
that slot's colour leading its contrast line."""

import os
import subprocess
from pathlib import Path

import desktoptestcase
from modalwindows import ColourBoard, picker_windows
from xsession import PATIENCE

ORANGE = (255, 128, 0)
NAVY = (16, 32, 48)
COLOURS = [ORANGE, NAVY]
RGB_FORMAT = ["rgb(", ", ", ", ", ")"]

# What each name prints for each square of the board, the clip format being RGB_FORMAT.
PRINTED = {
    "clip": ["rgb(255, 128, 0)", "rgb(16, 32, 48)"],
    "hex": ["#FF8000", "#102030"],
    "rgb": ["rgb(255 128 0)", "rgb(16 32 48)"],
    "hsl": ["hsl(30 100% 50%)", "hsl(210 50% 13%)"],
    "hsv": ["hsv(30, 100%, 100%)", "hsv(210, 67%, 19%)"],
    "oklch": ["oklch(73.2% 0.186 53)", "oklch(23.8% 0.038 250)"],
    "name": ["darkorange", "midnightblue"],
}


class PickFormats(desktoptestcase.DesktopTestCase):
    def setUp(self):
        super().setUp()
        if not hasattr(type(self), "board"):
            type(self).board = ColourBoard(self.session, COLOURS)
            self.board.wait_shown(self)

    def run_tintwell(self, program, *args):
        process = subprocess.Popen(
            [str(program.executable), *args], cwd=self.session.root, env=self.session.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            start_new_session=True)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        program.process = process  # picker_windows finds the windows by this pid
        return process

    def wait_picker(self, program):
        picker = self.session.wait_for(lambda: (picker_windows(self.session, program) or
                                                [None])[0], 10, what="the picker to cover the screen")
        self.session.wait_for(picker.is_active, 5, what="the picker to take the focus")
        return picker

    def pick(self, program, index, *args):
        """Runs `tintwell --pick ARGS`, clicks the middle of square `index`; returns the exit
        status, standard output and standard error."""
        process = self.run_tintwell(program, "--pick", *args)
        self.wait_picker(program)
        _, (x, y, width, height) = self.board.squares[index]
        self.session.xdotool("mousemove", x + width // 2, y + height // 2, "click", "1")
        out, err = process.communicate(timeout=10 * PATIENCE)
        return process.returncode, out.decode(), err.decode()

    def test_each_format_prints_its_text(self):
        program = self.new_program(ini={"Properties": {"CScale": "dec"}}, dat=RGB_FORMAT)
        for name, texts in PRINTED.items():
            for index, text in enumerate(texts):
                with self.subTest(format=name, colour=COLOURS[index]):
                    self.assertEqual(self.pick(program, index, "--format", name),
                                     (0, text + "\n", ""))
        # Without --format, the clip format, as before.
        self.assertEqual(self.pick(program, 0)[:2], (0, PRINTED["clip"][0] + "\n"))

    def test_lower_case_hex_reaches_the_clip_text_and_the_hex_form(self):
        # Only the channels' digits: the format's own letters stay as the user wrote them.
        program = self.new_program(ini={"Properties": {"CScale": "hex", "HexCase": "lower"}},
                                   dat=["RGB:", "-", "-", "E"])
        for args, text in (([], "RGB:ff-80-00E"), (["--format", "hex"], "#ff8000"),
                           (["--format", "name"], "darkorange")):
            with self.subTest(args=args):
                self.assertEqual(self.pick(program, 0, *args), (0, text + "\n", ""))
        # --pick writes nothing, this key neither.
        self.assertNotIn("LoupeZoom", program.ini().section("Properties"))

    def test_an_unknown_format_is_a_usage_error_before_any_picker(self):
        program = self.new_program()
        for args in (["--format", "cmyk"], ["--format"], ["--format=HEX"]):
            with self.subTest(args=args):
                process = self.run_tintwell(program, "--pick", *args)
                out, err = process.communicate(timeout=10 * PATIENCE)
                self.assertEqual((process.returncode, out), (2, b""))
                self.assertIn(b"--help", err)
                self.assertEqual(picker_windows(self.session, program), [])

    def take_clipboard(self, text):
        """Another program copies: the keeper lets the clipboard go and ends."""
        source = self.session.new_folder("theirs") / "text"
        source.write_bytes(text.encode())
        self.session.spawn(["xclip", "-i", "-selection", "clipboard", source])
        self.session.wait_for(lambda: self.session.clipboard() == text, 10,
                              what=f"the clipboard to hold {text!r}")

    def test_copy_leaves_the_printed_text_on_the_clipboard_after_the_exit(self):
        self.take_clipboard("before")
        self.addCleanup(self.take_clipboard, "")
        program = self.new_program(ini={"Properties": {"CScale": "dec"}}, dat=RGB_FORMAT)
        for args, index, text in ((["--copy"], 0, "rgb(255, 128, 0)"),
                                  (["--format", "oklch", "--copy"], 1, "oklch(23.8% 0.038 250)")):
            with self.subTest(args=args):
                self.assertEqual(self.pick(program, index, *args), (0, text + "\n", ""))
                # The program has exited; the text is pasted from its keeper, twice.
                self.assertEqual(self.session.clipboard(), text)
                self.assertEqual(self.session.clipboard(), text)

    def test_a_cancelled_copy_leaves_the_clipboard_alone(self):
        self.take_clipboard("theirs")
        program = self.new_program()
        process = self.run_tintwell(program, "--pick", "--copy")
        picker = self.wait_picker(program)
        picker.key("Escape")
        out, _ = process.communicate(timeout=10 * PATIENCE)
        self.assertEqual((process.returncode, out), (1, b""))
        self.assertEqual(self.session.clipboard(), "theirs")

    def test_the_loupe_compares_with_the_slot_that_is_not_current(self):
        back, fore = (192, 176, 160), (1, 200, 150)
        for current, other in (("0", fore), ("1", back)):
            with self.subTest(StartPal=current):
                program = self.new_program(ini={"Properties": {
                    "BackPal": "C0B0A0", "ForePal": "01C896", "StartPal": current, "Loupe": "1"}})
                _, (x, y, width, height) = self.board.squares[0]
                self.session.xdotool("mousemove", x + width // 2, y + height // 2)
                frozen = self.session.root_screenshot()
                process = self.run_tintwell(program, "--pick")
                picker = self.wait_picker(program)
                # The loupe is drawn next to the pointer; the swatch of the compared colour is
                # in its last line of text.
                self.session.xdotool("mousemove", x + width // 2 + 1, y + height // 2)

                def loupe_shows_other():
                    shot = self.session.root_screenshot()
                    box = shot.changed_box(frozen)
                    if box is None:
                        return None
                    left, top, right, bottom = box
                    colours = shot.colours(left, top, right - left + 1, bottom - top + 1)
                    return shot if other in colours else None
                shot = self.session.wait_for(loupe_shows_other, 10,
                                             what=f"the loupe with a swatch of {other}")
                folder = os.environ.get("TINTWELL_DESKTOP_ARTIFACTS")
                if folder:
                    Path(folder).mkdir(parents=True, exist_ok=True)
                    shot.save_png(Path(folder) / f"loupe-contrast-{current}.png")
                picker.key("Escape")
                process.communicate(timeout=10 * PATIENCE)


if __name__ == "__main__":
    desktoptestcase.main()
