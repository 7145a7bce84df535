"""The program under a session manager (XSMP, our own stand-in): a checkpoint and a logout the
user may still cancel save both files and leave the program running; the end of the session
saves and ends it."""

import os
import subprocess

import desktoptestcase
from form7layout import Form7Layout as L

STANDIN = os.environ.get("TINTWELL_XSMP_STANDIN")


class SessionManager(desktoptestcase.DesktopTestCase):
    def setUp(self):
        super().setUp()
        if not STANDIN or not os.path.isfile(STANDIN):
            self.fail(f"TINTWELL_XSMP_STANDIN does not name the built stand-in: {STANDIN!r}")
        self.log = f"xsmp-{self.id().rsplit('.', 1)[-1]}.log"
        self.manager = self.session.spawn([STANDIN], log=self.log, stdin=subprocess.PIPE)
        self.addCleanup(self.session.end_process, self.manager)
        self.addCleanup(self.manager.stdin.close)  # the stand-in ends with its input
        found = self.session.wait_for(lambda: self.event_detail("listening"), 10,
                                      what="the session manager to listen")
        self.environment = {"SESSION_MANAGER": found}

    def events(self):
        return self.session.log(self.log).splitlines()

    def event_detail(self, name):
        for line in self.events():
            if line.startswith(name + " "):
                return line.split(" ", 1)[1]
        return None

    def send(self, command):
        """Sends one command line to the session manager."""
        self.manager.stdin.write(command.encode() + b"\n")
        self.manager.stdin.flush()

    def wait_event(self, event, count):
        self.session.wait_for(lambda: self.events().count(event) >= count, 10,
                              what=f"{event!r} number {count} from the session manager")

    def ask_to_save(self, command):
        """A checkpoint or a logout: returns once the program says it has saved."""
        saves = self.events().count("save-yourself-done 1")
        self.send(command)
        self.wait_event("save-yourself-done 1", saves + 1)

    def start_registered(self):
        program = self.new_program(dat=["#", "", "", ""])
        window = program.start(env=self.environment)
        self.wait_event("registered", 1)
        return program, window

    def pick(self, window, cell, colour):
        window.click(*L.common_cell(cell))
        window.move_pointer_away()
        self.wait_pixel(window, L.BACKGROUND_SWATCH, colour, what="the picked colour")

    def test_a_checkpoint_saves_and_the_program_goes_on(self):
        program, window = self.start_registered()
        self.pick(window, 5, (0, 0, 255))
        self.ask_to_save("checkpoint")
        self.assertEqual(program.ini().get("Properties", "BackPal"), "0000FF")
        self.assertEqual(program.dat(), b"#\r\n\r\n\r\n\r\n")
        self.assertTrue(program.running)
        self.assertTrue(window.exists())

        # Still the user's program: a change and a close save as ever.
        self.pick(window, 4, (0, 0, 204))
        window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().get("Properties", "BackPal"), "0000CC")

    def test_a_checkpoint_that_cannot_save_answers_failure(self):
        program, window = self.start_registered()
        self.pick(window, 5, (0, 0, 255))
        program.ini_path.unlink(missing_ok=True)
        program.ini_path.mkdir()  # a name that is no file: the save fails
        saves = self.events().count("save-yourself-done 0")
        self.send("checkpoint")
        self.wait_event("save-yourself-done 0", saves + 1)
        self.assertEqual(self.events().count("save-yourself-done 1"), 0)
        self.session.wait_for(lambda: "tintwell: not saved: twl.ini in" in program.output(), 5,
                              what="the failed save on standard error")
        self.assertTrue(program.running)

        # Once the name is free again, the close saves as ever.
        program.ini_path.rmdir()
        window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().get("Properties", "BackPal"), "0000FF")

    def test_a_cancelled_logout_leaves_the_program_running(self):
        program, window = self.start_registered()
        self.pick(window, 5, (0, 0, 255))
        self.ask_to_save("logout")
        self.assertEqual(program.ini().get("Properties", "BackPal"), "0000FF")
        self.send("cancel")
        self.pick(window, 4, (0, 0, 204))  # the window still takes the user's clicks
        self.assertTrue(program.running)

    def test_the_end_of_the_session_saves_and_ends_the_program(self):
        program, window = self.start_registered()
        self.pick(window, 5, (0, 0, 255))
        self.ask_to_save("logout")
        self.pick(window, 4, (0, 0, 204))  # changed after the save, before the end
        self.send("die")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.ini().get("Properties", "BackPal"), "0000CC")
        self.assertNotIn("not saved", program.output())


if __name__ == "__main__":
    desktoptestcase.main()
