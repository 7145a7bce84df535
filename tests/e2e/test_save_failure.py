"""A close that cannot save, on a full disk: a small tmpfs mounted on the program folder and
filled to its last byte. At an ordinary close the user is told and chooses "Retry" (once space
is free again), "Close without saving" or "Cancel", which keeps the window open to close again
later; on a signal nobody can answer, so the program says it on standard error and exits. The
files stay as they were unless a save went through. A disk that fails to write the folder after
the new file took the old one's place (strace makes the program's fsync fail) is a failed save
too."""

import errno
import os
import shutil
import signal
import subprocess

import desktoptestcase
from form7layout import Form7Layout as L
from window import Window

QUESTION = "Tintwell: not saved"
OLD_INI = {"Properties": {"BackPal": "102030"}}
OLD_DAT = ["<", ",", ",", ">"]


class FullDisk:
    """A tmpfs over the program folder, just large enough for the executable and the two files."""

    def __init__(self, program):
        self.folder = program.folder
        size = os.path.getsize(program.executable) + 1024 * 1024
        result = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755",
                                 "tintwell-full-disk", str(self.folder)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise PermissionError(result.stderr.strip() or "mount failed")
        # The mount hides what was copied there: the executable comes again.
        shutil.copy2(os.environ["TINTWELL_EXE"], program.executable)
        self.filler = self.folder / "filler"

    def fill(self):
        """Writes until the system says the disk is full."""
        chunk = b"\0" * 65536
        with open(self.filler, "ab", buffering=0) as file:
            try:
                while True:
                    file.write(chunk)
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
            try:
                while True:
                    file.write(b"\0")
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise

    def free(self):
        self.filler.unlink()

    def unmount(self):
        # Lazily: the program may still run from it; the kernel lets go once nothing does.
        subprocess.run(["umount", "--lazy", str(self.folder)], check=False)


class SaveFailure(desktoptestcase.DesktopTestCase):
    def start_on_full_disk(self):
        """The program on its own small disk, with a change to save, and the disk then full."""
        program = self.new_program()
        try:
            disk = FullDisk(program)
        except PermissionError as error:
            self.skipTest(f"cannot mount a tmpfs here (needs root, as CI has): {error}")
        self.addCleanup(disk.unmount)
        program.write_ini(OLD_INI)
        program.write_dat(OLD_DAT)
        self.old_ini = program.ini_path.read_bytes()
        window = program.start()
        window.click(*L.common_cell(5))  # pure blue, to be saved
        window.move_pointer_away()
        self.wait_pixel(window, L.BACKGROUND_SWATCH, (0, 0, 255), what="the picked colour")
        disk.fill()
        return program, disk

    def question(self, program):
        return Window.find(self.session, QUESTION, pid=program.process.pid,
                           process=program.process)

    def assert_files_unchanged(self, program):
        self.assertEqual(program.ini_path.read_bytes(), self.old_ini)
        self.assertEqual(program.dat(), b"<\r\n,\r\n,\r\n>\r\n")
        # The saves' lock files stay, empty.
        self.assertEqual(sorted(p.name for p in program.folder.iterdir()),
                         [".twl.dat.lock", ".twl.ini.lock", "filler", "tintwell", "twl.dat",
                          "twl.ini"],
                         "no temporary file is left behind")

    def reported(self, program):
        """The lines on standard error: twl.ini only, since the run changed nothing in twl.dat
        and so does not write it."""
        folder = str(program.folder)
        return [f"tintwell: not saved: twl.ini in {folder}: No space left on device"]

    def test_the_user_is_told_and_retry_saves_once_there_is_space(self):
        program, disk = self.start_on_full_disk()
        program.window.key("Escape")
        question = self.question(program)
        # Kept with the test's artifacts, to look at: the question with its title bar.
        program.window.last_screenshot = question.frame_screenshot()
        self.assertTrue(program.running)
        self.assert_files_unchanged(program)

        disk.free()
        question.activate()
        question.key("Return")  # "Retry", the default button
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().get("Properties", "BackPal"), "0000FF")
        self.assertEqual(program.dat(), b"<\r\n,\r\n,\r\n>\r\n")
        self.assertNotIn("not saved", program.output())

    def test_escape_calls_the_close_off_and_the_next_close_saves(self):
        program, disk = self.start_on_full_disk()
        window = program.window
        window.click(*L.user_cell(4), button=3, modifiers=("shift",))  # blue into a cell of its own
        window.move_pointer_away()
        self.wait_pixel(window, L.user_cell(4), (0, 0, 255), what="the stored colour")
        place = window.frame_geometry()
        window.key("Escape")
        question = self.question(program)

        with self.subTest("a question of a fixed size, without a maximise button"):
            actions = question.allowed_actions()
            self.assertIn("_NET_WM_ACTION_CLOSE", actions)
            for forbidden in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                              "_NET_WM_ACTION_MAXIMIZE_VERT"):
                self.assertNotIn(forbidden, actions)

        question.activate()
        question.key("Escape")  # "Cancel"
        question.wait_gone()
        self.assertTrue(program.running, "the close was called off")
        self.assertEqual(window.frame_geometry(), place)
        self.wait_pixel(window, L.BACKGROUND_SWATCH, (0, 0, 255), what="the colour kept")
        self.wait_pixel(window, L.user_cell(4), (0, 0, 255), what="the user colour kept")
        self.assert_files_unchanged(program)

        disk.free()
        window.activate()
        window.key("Escape")  # closes again, and saves
        self.assertEqual(program.wait_exit(), 0)
        properties = program.ini()
        self.assertEqual(properties.get("Properties", "BackPal"), "0000FF")
        self.assertEqual(properties.get("UserPalette", "004"), "0000FF")
        self.assertEqual((properties.get("Properties", "Left"), properties.get("Properties", "Top")),
                         (str(place[0]), str(place[1])))
        self.assertEqual(program.dat(), b"<\r\n,\r\n,\r\n>\r\n")
        self.assertNotIn("not saved", program.output())

    def test_close_without_saving_leaves_the_files_as_they_were(self):
        program, _disk = self.start_on_full_disk()
        program.window.click(*L.centre("Command2"))  # "Close"
        question = self.question(program)
        question.activate()
        question.key("Tab", "space")  # from "Retry" on to "Close without saving"
        self.assertEqual(program.wait_exit(), 1, "a close that saved nothing is no success")
        self.assert_files_unchanged(program)
        self.assertNotIn("not saved", program.output(), "the user was told already")

    def test_a_signal_reports_on_standard_error_and_exits(self):
        program, _disk = self.start_on_full_disk()
        program.process.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 1)
        self.assert_files_unchanged(program)
        output = [line for line in program.output().splitlines() if "not saved" in line]
        self.assertEqual(output, self.reported(program))

    def test_a_signal_while_the_user_is_asked_takes_the_question_away(self):
        program, _disk = self.start_on_full_disk()
        program.window.key("Escape")
        question = self.question(program)
        program.process.send_signal(signal.SIGHUP)
        self.assertEqual(program.wait_exit(), 1)
        self.assertFalse(question.exists())
        self.assert_files_unchanged(program)
        output = [line for line in program.output().splitlines() if "not saved" in line]
        self.assertEqual(output, self.reported(program))


class FailedFolderSync(desktoptestcase.DesktopTestCase):
    def start_with_failing_sync(self):
        """The program with a change to save, and strace attached to make each fsync it calls
        fail with an I/O error, as a failing disk does."""
        if not shutil.which("strace"):
            self.skipTest("strace is not installed (scripts/deps.sh --tests installs it)")
        program = self.new_program(OLD_INI, OLD_DAT)
        window = program.start()
        window.click(*L.common_cell(5))  # pure blue, to be saved
        window.move_pointer_away()
        self.wait_pixel(window, L.BACKGROUND_SWATCH, (0, 0, 255), what="the picked colour")
        self.session.spawn(["strace", "-f", "-o", "/dev/null", "-e", "trace=fsync",
                            "-e", "inject=fsync:error=EIO", "-p", str(program.process.pid)],
                           log="strace.log")
        self.session.wait_for(lambda: "attached" in self.session.log("strace.log"), 10,
                              what="strace to attach to the program")
        return program

    def test_the_user_is_asked_and_a_signal_reports_it_with_the_systems_reason(self):
        program = self.start_with_failing_sync()
        program.window.key("Escape")
        question = Window.find(self.session, QUESTION, pid=program.process.pid,
                               process=program.process)
        question.screenshot()
        program.window.last_screenshot = question.last_screenshot
        self.assertTrue(program.running, "a close that could not sync is no success")

        program.process.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 1)
        # twl.dat, which the run did not change, is not written, so it cannot fail.
        output = [line for line in program.output().splitlines() if "not saved" in line]
        self.assertEqual(output, [f"tintwell: not saved: twl.ini in {program.folder}: "
                                  "Input/output error"])


if __name__ == "__main__":
    desktoptestcase.main()
