"""The command line as a script meets it: started with standard streams closed, without a
display, with an output that cannot be written, and with a clip format written on Windows.
It never hangs, never aborts, and its exit status says what happened."""

import os
import subprocess

import desktoptestcase
from modalwindows import ColourBoard, picker_windows
from program import TITLE
from window import Window
from xsession import PATIENCE

COLOURS = [(255, 128, 0), (0, 1, 255)]
SHELL_CLOSES = {"stdin": "<&-", "stdout": ">&-", "stderr": "2>&-"}


class CommandLine(desktoptestcase.DesktopTestCase):
    def setUp(self):
        super().setUp()
        if not hasattr(type(self), "board"):
            type(self).board = ColourBoard(self.session, COLOURS)
            self.board.wait_shown(self)

    def run_shell(self, program, args, redirection="", env=None, drop=()):
        """Runs the executable through sh with a redirection of its streams (the shell's own
        syntax, so a stream can be closed as a script closes it); returns the process, its
        output and error piped where the redirection leaves them open."""
        environment = {k: v for k, v in dict(self.session.env, **(env or {})).items()
                       if k not in drop}
        line = 'exec "$0" "$@" ' + redirection
        process = subprocess.Popen(
            ["sh", "-c", line, str(program.executable), *args], cwd=self.session.root,
            env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, start_new_session=True)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return process

    def finish(self, process):
        out, err = process.communicate(timeout=10 * PATIENCE)
        return process.returncode, out, err.decode(errors="replace")

    def pick_square(self, program, process, index):
        """Waits for the picker of `process`, then clicks the middle of square `index`."""
        program.process = process  # picker_windows finds the windows by this pid
        picker = self.session.wait_for(lambda: (picker_windows(self.session, program) or
                                                [None])[0], 10, what="the picker to cover the screen")
        self.session.wait_for(picker.is_active, 5, what="the picker to take the focus")
        _, (x, y, width, height) = self.board.squares[index]
        self.session.xdotool("mousemove", x + width // 2, y + height // 2, "click", "1")

    def test_closed_streams_neither_hang_nor_take_the_colour(self):
        program = self.new_program(ini={"Properties": {"CScale": "hex"}}, dat=["#", "", "", ""])
        for stream, redirection in SHELL_CLOSES.items():
            with self.subTest(stream=stream, option="--version"):
                status, out, _ = self.finish(self.run_shell(program, ["--version"], redirection))
                self.assertEqual(status, 0)
                self.assertEqual(out, b"" if stream == "stdout" else b"tintwell 1.04\n")
            with self.subTest(stream=stream, option="--pick"):
                process = self.run_shell(program, ["--pick"], redirection)
                self.pick_square(program, process, 0)
                status, out, _ = self.finish(process)
                self.assertEqual(status, 0)
                self.assertEqual(out, b"" if stream == "stdout" else b"#FF8000\n")

    def test_the_window_with_a_closed_stream_opens_and_saves(self):
        for stream, redirection in SHELL_CLOSES.items():
            with self.subTest(stream=stream):
                program = self.new_program(ini={"Properties": {"BackPal": "123456"}})
                process = self.run_shell(program, [], redirection)
                window = Window.find(self.session, TITLE, pid=process.pid, process=process)
                window.key("Escape")  # presses "Close"
                status, _, _ = self.finish(process)
                self.assertEqual(status, 0)
                self.assertEqual(program.ini().get("Properties", "BackPal"), "123456")
                self.assertTrue(program.dat_path.exists(), "twl.dat is written at the close")

    def test_without_a_display(self):
        program = self.new_program()
        no_display = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")
        for args, expected_status, stream in ((["--help"], 0, "out"), (["--version"], 0, "out"),
                                              (["--bogus"], 2, "err")):
            with self.subTest(args=args):
                status, out, err = self.finish(self.run_shell(program, args, drop=no_display))
                self.assertEqual(status, expected_status, err)
                self.assertTrue(out if stream == "out" else err)
        for env in ({}, {"DISPLAY": ":97"}):
            for args in ([], ["--pick"]):
                with self.subTest(args=args, env=env):
                    status, out, err = self.finish(
                        self.run_shell(program, args, env=env, drop=no_display))
                    self.assertEqual((status, out), (3, b""))
                    lines = err.splitlines()
                    self.assertEqual(len(lines), 1, err)
                    self.assertTrue(lines[0].startswith("tintwell: cannot open the display"), err)
        self.assertFalse(program.ini_path.exists() or program.dat_path.exists(),
                         "a run without a display writes no file")

    def test_a_colour_that_cannot_be_written_is_a_failure(self):
        # A short text fails only at the flush, one longer than the stream's buffer at the write.
        for prefix in ("", "#" * 20000):
            with self.subTest(length=len(prefix)):
                program = self.new_program(ini={"Properties": {"CScale": "hex"}},
                                           dat=[prefix, "", "", ""])
                process = self.run_shell(program, ["--pick"], ">/dev/full")
                self.pick_square(program, process, 1)
                status, out, err = self.finish(process)
                self.assertEqual(status, 3, err)
                self.assertEqual(err, "tintwell: cannot write the colour: " + os.strerror(28)
                                 + "\n")

    def test_a_windows_clip_format_prints_as_clip_copies_it(self):
        # twl.dat as Windows writes it, in its code page: B0 is the degree sign.
        program = self.new_program(ini={"Properties": {"CScale": "dec"}},
                                   dat=b"\r\n\xb0 \r\n\xb0 \r\n\xb0\r\n")
        process = self.run_shell(program, ["--pick"])
        self.pick_square(program, process, 1)
        status, out, _ = self.finish(process)
        self.assertEqual((status, out.decode()), (0, "0\u00b0 1\u00b0 255\u00b0\n"))


if __name__ == "__main__":
    desktoptestcase.main()
