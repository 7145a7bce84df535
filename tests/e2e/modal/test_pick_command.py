"""`tintwell --pick` as a shell line runs it: the picker alone, without the main window; a left
click, Enter or Space prints the colour in the stored clip format with a line end and exits 0;
Escape or another button prints nothing and exits 1; the two files are read where the window
would look for them, and no file or folder is made, copied or changed anywhere.
--help, --version and an unknown option answer as a command line tool should."""

import os
import shutil
import subprocess
from pathlib import Path

import desktoptestcase
from modalwindows import ColourBoard, picker_windows
from xsession import PATIENCE

COLOURS = [(0, 0, 0), (255, 0, 0), (255, 128, 0), (0, 1, 0), (255, 255, 255)]
RGB_FORMAT = ["rgb(", ", ", ", ", ")"]
LONG_AGO = 1_000_000_000  # folders' times are set back to this, so any change to them shows


def tree_state(root):
    """Every name below root with its kind, size and modification time, root's own included."""
    state = {}
    for path in [Path(root), *sorted(Path(root).rglob("*"))]:
        info = path.lstat()
        state[str(path.relative_to(root))] = (info.st_mode, info.st_size, info.st_mtime_ns)
    return state


def age_folders(root):
    """Sets the folders' times far back: even a file made and removed at once changes them."""
    for path in [Path(root), *Path(root).rglob("*")]:
        if path.is_dir() and not path.is_symlink():
            os.utime(path, (LONG_AGO, LONG_AGO), follow_symlinks=False)


class PickCommand(desktoptestcase.DesktopTestCase):
    def setUp(self):
        super().setUp()
        if not hasattr(type(self), "board"):
            type(self).board = ColourBoard(self.session, COLOURS)
            self.board.wait_shown(self)

    def run_tintwell(self, program, *args, read_only=False):
        """Runs the program's executable with `args`; returns the process, its output piped.
        read_only: its folder is mounted read-only for it, as root's permission bits cannot
        make it (see make_read_only)."""
        command = [str(program.executable), *args]
        if read_only and os.geteuid() == 0:
            command = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                       'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift '
                       '&& exec "$@"', "sh", str(program.folder), *command]
        process = subprocess.Popen(
            command, cwd=self.session.root, env=self.session.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            start_new_session=True)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return process

    def make_read_only(self, program):
        """Takes write permission on the program folder away, where that binds the user; root
        gets a read-only mount from run_tintwell instead."""
        if os.geteuid() != 0:
            program.folder.chmod(0o555)
            self.addCleanup(program.folder.chmod, 0o755)

    def finish(self, process):
        out, err = process.communicate(timeout=10 * PATIENCE)
        return process.returncode, out.decode(), err.decode()

    def open_pick(self, program, read_only=False):
        """Starts `tintwell --pick`; returns the process once the picker covers the screen."""
        process = self.run_tintwell(program, "--pick", read_only=read_only)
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

    def test_files_are_read_where_the_window_looks_and_nothing_changes_anywhere(self):
        # A read-only folder sends the window to the config folder, seeded from the files
        # shipped beside the executable: the picker reads those and copies nothing. A writable
        # one keeps them beside it: the picker reads them without probing the folder.
        if os.geteuid() == 0 and shutil.which("unshare") is None:
            self.skipTest("a read-only mount of the program folder for root needs unshare")
        home = Path(self.session.env["HOME"])
        config = Path(self.session.env["XDG_CONFIG_HOME"])
        _, (x, y, width, height) = self.board.squares[2]
        for read_only in (True, False):
            with self.subTest(read_only=read_only):
                program = self.new_program(ini={"Properties": {"CScale": "dec"}}, dat=RGB_FORMAT)
                if read_only:
                    self.make_read_only(program)
                watched = (program.folder, home, config)
                for folder in watched:
                    age_folders(folder)
                before = [tree_state(folder) for folder in watched]
                self.session.xdotool("mousemove", x + width // 2, y + height // 2)
                process, picker = self.open_pick(program, read_only=read_only)
                picker.key("Return")
                self.assertEqual(self.finish(process)[:2], (0, "rgb(255, 128, 0)\n"))
                for folder, state in zip(watched, before):
                    self.assertEqual(tree_state(folder), state, f"something changed in {folder}")
                self.assertFalse((config / "tintwell").exists())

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
