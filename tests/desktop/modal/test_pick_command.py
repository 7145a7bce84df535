"""`tintwell --pick` as a shell line runs it: the picker alone, without the main window; a left
click, Enter or Space prints the colour in the stored clip format with a line end and exits 0;
Escape or another button prints nothing and exits 1; the two files are read, never written.
--help, --version and an unknown option answer as a command line tool should."""

import subprocess

import desktoptestcase
from modalwindows import ColourBoard, picker_windows
from xsession import PATIENCE

COLOURS = [(0, 0, 0), (255, 0, 0), (255, 128, 0), (0, 1, 0), (255, 255, 255)]
RGB_FORMAT = ["rgb(", ", ", ", ", ")"]


class PickCommand(desktoptestcase.DesktopTestCase):
    def setUp(self):
        super().setUp()
        if not hasattr(type(self), "board"):
            type(self).board = ColourBoard(self.session, COLOURS)
            self.board.wait_shown(self)

    def run_tintwell(self, program, *args):
        """Runs the program's executable with `args`; returns the process, its output piped."""
        process = subprocess.Popen(
            [str(program.executable), *args], cwd=self.session.root, env=self.session.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            start_new_session=True)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return process

    def finish(self, process):
        out, err = process.communicate(timeout=10 * PATIENCE)
        return process.returncode, out.decode(), err.decode()

    def open_pick(self, program):
        """Starts `tintwell --pick`; returns the process once the picker covers the screen."""
        process = self.run_tintwell(program, "--pick")
        program.process = process  # picker_windows finds the windows by this pid
        picker = self.session.wait_for(lambda: (picker_windows(self.session, program) or
                                                [None])[0], 10, what="the picker to cover the screen")
        self.session.wait_for(picker.is_active, 5, what="the picker to take the focus")
        return process, picker

    def files(self, program):
        return {path.name: (path.read_bytes(), path.stat().st_mtime_ns)
                for path in (program.ini_path, program.dat_path) if path.exists()}

    def test_help_version_and_an_unknown_option(self):
        program = self.new_program()
        status, out, _ = self.finish(self.run_tintwell(program, "--version"))
        self.assertEqual((status, out), (0, "tintwell 1.04\n"))
        status, out, _ = self.finish(self.run_tintwell(program, "--help"))
        self.assertEqual(status, 0)
        self.assertIn("--pick", out)
        self.assertIn("--version", out)
        for bad in (["--bogus"], ["--pick", "extra"]):
            with self.subTest(args=bad):
                status, out, err = self.finish(self.run_tintwell(program, *bad))
                self.assertEqual((status, out), (2, ""))
                self.assertIn("--help", err)
        self.assertEqual(self.files(program), {}, "no option writes a file")

    def test_click_and_keys_print_the_colour_in_the_clip_format(self):
        program = self.new_program(ini={"Properties": {"CScale": "dec", "Loupe": "1"}},
                                   dat=RGB_FORMAT)
        before = self.files(program)
        colour, (x, y, width, height) = self.board.squares[2]
        process, picker = self.open_pick(program)
        shown = self.session.run("xdotool", "search", "--all", "--onlyvisible", "--pid",
                                 str(process.pid), "--name", "^Tintwell 1.04$", check=False)
        self.assertEqual(shown.split(), [], "no main window")
        self.session.xdotool("mousemove", x + width // 2, y + height // 2, "click", "1")
        self.assertEqual(self.finish(process)[:2], (0, "rgb(255, 128, 0)\n"))

        # The keyboard alone, the loupe switched off on the way: Space picks.
        colour, (x, y, width, height) = self.board.squares[3]
        self.session.xdotool("mousemove", x + width, y + height)
        process, picker = self.open_pick(program)
        picker.key("l", "Left", "Up", "space")
        self.assertEqual(self.finish(process)[:2], (0, "rgb(0, 1, 0)\n"))
        self.assertEqual(self.files(program), before, "twl.ini and twl.dat are not written")

    def test_without_files_enter_prints_plain_hex(self):
        program = self.new_program()
        _, (x, y, _, _) = self.board.squares[1]
        self.session.xdotool("mousemove", x, y)
        process, picker = self.open_pick(program)
        picker.key("Return")
        self.assertEqual(self.finish(process)[:2], (0, "FF0000\n"))
        self.assertEqual(self.files(program), {}, "missing files stay missing")

    def test_escape_and_other_buttons_print_nothing(self):
        program = self.new_program(ini={"Properties": {"CScale": "hex"}}, dat=["", "", "", ""])
        _, (x, y, width, height) = self.board.squares[1]
        for name, action in (("Escape", ("key", "Escape")), ("right", ("click", "3")),
                             ("middle", ("click", "2"))):
            with self.subTest(name):
                self.session.xdotool("mousemove", x + width // 2, y + height // 2)
                process, _ = self.open_pick(program)
                self.session.xdotool(*action)
                self.assertEqual(self.finish(process)[:2], (1, ""))


if __name__ == "__main__":
    desktoptestcase.main()
