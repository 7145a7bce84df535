"""The copied text outlives the program on X11, with and without a clipboard manager.

A probe program puts a text on the clipboard and hands it over exactly as the main window does
when it unloads, then exits; what is left is read as another program pastes it (xclip). The
keeper must go as soon as another program takes the clipboard, holding nothing but the text.
"""

import os
import shutil
import subprocess
import sys

import desktoptestcase
from keeperprocesses import keeper_processes
from xsession import patient

PROBE = os.environ.get("TINTWELL_KEEPER_PROBE")
STANDIN = os.environ.get("TINTWELL_MANAGER_STANDIN")

MIXED = "Grün #FF8000 ½ €"


class ClipboardKeeperTest(desktoptestcase.DesktopTestCase):
    def setUp(self):
        super().setUp()
        for name, path in (("TINTWELL_KEEPER_PROBE", PROBE), ("TINTWELL_MANAGER_STANDIN", STANDIN)):
            if not path or not os.path.isfile(path):
                self.fail(f"{name} does not name a built tool: {path!r}")
        self.addCleanup(self.take_clipboard, "")  # no keeper of one test lingers into the next

    # -- helpers ----------------------------------------------------------------------------------

    def program_folder(self):
        """The probe alone in a program folder of its own; like the program, its own keeper."""
        folder = self.session.new_folder("probe")
        shutil.copy2(PROBE, folder / "probe")
        return folder

    def run_probe(self, *text):
        """Runs the probe to its exit; returns what it reported doing with the clipboard."""
        return self.session.run(self.program_folder() / "probe", *text, timeout=30).strip()

    def take_clipboard(self, text):
        """Another program (xclip) takes the clipboard with `text`."""
        source = self.session.new_folder("theirs") / "text"
        source.write_bytes(text.encode())
        self.session.spawn(["xclip", "-i", "-selection", "clipboard", source])
        self.wait_clipboard(text)

    def target(self, target):
        return self.session.run("xclip", "-o", "-selection", "clipboard", "-t", target,
                                binary=True, timeout=30)

    def keepers(self):
        return keeper_processes(self.session.display)

    # -- without a clipboard manager ------------------------------------------------------------

    def test_text_stays_after_exit_until_another_program_takes_the_clipboard(self):
        self.assertEqual(self.run_probe("#FF8000"), "by-keeper")
        self.assertEqual(self.session.clipboard(), "#FF8000")
        self.assertEqual(len(self.keepers()), 1)

        self.take_clipboard("someone else's")
        self.session.wait_for(lambda: not self.keepers(), 5, what="the keeper to end")

    def test_every_text_target_gives_the_text_in_its_encoding(self):
        self.run_probe(MIXED)
        cases = [  # target, bytes expected
            ("UTF8_STRING", MIXED.encode()),
            ("text/plain;charset=utf-8", MIXED.encode()),
            ("text/plain", MIXED.encode()),
            ("TEXT", MIXED.encode()),  # not Latin-1 throughout: sent as UTF8_STRING
            ("STRING", "Grün #FF8000 ½ ?".encode("latin-1")),  # € has no Latin-1 form
        ]
        for target, expected in cases:
            with self.subTest(target=target):
                self.assertEqual(self.target(target), expected)
        offered = set(self.target("TARGETS").decode().split())
        self.assertLessEqual({"TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING", "STRING",
                              "TEXT"}, offered)

    def test_a_text_larger_than_one_request_arrives_whole(self):
        # 3 MB: more than a pipe holds on the way to the keeper and more than one property
        # change carries on the way out, so both the hand-over and the INCR transfer are used.
        text = "".join(f"{n:07d} #{n % 0xFFFFFF:06X}\n" for n in range(180_000))
        source = self.session.new_folder("big") / "text"
        source.write_text(text)
        self.assertEqual(self.run_probe(f"@{source}"), "by-keeper")
        self.assertEqual(self.target("UTF8_STRING").decode(), text)

    def test_a_text_of_more_than_16_mib_is_kept_whole(self):
        # Nothing in X11 bounds a text sent in INCR pieces; the program holds it already.
        text = b"0123456789ABCDE\n" * (1024 * 1024 + 1)
        source = self.session.new_folder("huge") / "text"
        source.write_bytes(text)
        self.assertEqual(self.run_probe(f"@{source}"), "by-keeper")
        self.assertEqual(self.target("UTF8_STRING"), text)
        self.assertEqual(len(self.keepers()), 1)

    def test_an_empty_text_is_not_handed_to_a_keeper(self):
        self.assertEqual(self.run_probe(""), "nothing-to-keep")
        self.assertEqual(self.keepers(), [])

    def test_nothing_is_kept_when_another_program_owns_the_clipboard(self):
        self.take_clipboard("theirs")
        self.assertEqual(self.run_probe(), "nothing-to-keep")
        self.assertEqual(self.session.clipboard(), "theirs")
        self.assertEqual(self.keepers(), [])

    def test_the_keeper_started_without_a_whole_text_leaves_the_clipboard_alone(self):
        self.take_clipboard("theirs")
        keeper = self.program_folder() / "probe"
        cases = [  # what reaches the keeper's standard input
            ("nothing", b""),
            ("a bare text, not handed over", b"#FF8000"),
            ("a hand-over cut short", b"7\n#FF"),
            ("a hand-over of an empty text", b"0\n"),
        ]
        for name, given in cases:
            with self.subTest(name):
                result = subprocess.run([str(keeper), "--internal-clipboard-keeper"],
                                        input=given, capture_output=True, env=self.session.env,
                                        timeout=patient(30))
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(b"no text was handed over", result.stderr)
                self.assertEqual(self.session.clipboard(), "theirs")
                self.assertEqual(self.keepers(), [])

    def test_the_keeper_is_the_program_itself_under_its_own_name(self):
        self.assertEqual(self.run_probe("#00FF00"), "by-keeper")
        (keeper,) = self.keepers()
        self.assertEqual(os.path.basename(os.readlink(f"/proc/{keeper}/exe")), "probe")
        with open(f"/proc/{keeper}/comm") as comm:
            self.assertEqual(comm.read().strip(), "tintwell-keeper")

    def test_keeper_holds_no_folder_and_no_file_of_the_program(self):
        self.run_probe("#FF8000")
        (keeper,) = self.keepers()
        self.assertEqual(os.readlink(f"/proc/{keeper}/cwd"), "/")
        # Standard input, output and error (/dev/null) and the X connection: nothing else.
        targets = [os.readlink(f"/proc/{keeper}/fd/{fd}") for fd in os.listdir(f"/proc/{keeper}/fd")]
        self.assertEqual(sorted(t for t in targets if not t.startswith("socket:")),
                         ["/dev/null"] * 3, targets)
        self.assertEqual(len(targets), 4, targets)
        # A new session: closing the terminal or the program's process group leaves it be.
        self.assertEqual(os.getsid(keeper), keeper)

    # -- with a clipboard manager ---------------------------------------------------------------

    def test_a_running_clipboard_manager_takes_the_text_and_no_keeper_starts(self):
        standin = self.session.spawn([STANDIN], log="standin.log")
        self.session.wait_for(lambda: "ready" in self.session.log("standin.log"), 10,
                              what="the clipboard manager stand-in")
        self.assertEqual(self.run_probe(MIXED), "by-manager")
        self.assertIn(f"saved {len(MIXED.encode())}", self.session.log("standin.log"))
        self.assertEqual(self.session.clipboard(), MIXED)
        self.assertEqual(self.keepers(), [])

        self.take_clipboard("next")
        self.session.wait_for(lambda: standin.poll() is not None, 5, what="the stand-in to end")


if __name__ == "__main__":
    desktoptestcase.main()
