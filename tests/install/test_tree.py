"""`cmake --install` lays out what a desktop needs, and the three files name each other."""

import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from installtree import APP_ID, desktop_entry, install


class InstallTreeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp(prefix="tintwell-install-"))
        cls.prefix = install(cls.folder / "prefix")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def path(self, relative):
        return self.prefix / relative

    def test_the_program_is_one_installed_executable(self):
        # The clipboard keeper is a mode of the program itself: nothing else to install.
        self.assertTrue(os.access(self.path("bin/tintwell"), os.X_OK))
        self.assertFalse(self.path("libexec").exists())

    def test_the_installed_program_speaks_each_language_it_ships(self):
        # The translations are part of the executable: no file of them to install or to lose.
        for language, first in (("de_DE.UTF-8", "Aufruf:"), ("fr_FR.UTF-8", "Usage :"),
                                ("es_ES.UTF-8", "Uso:"), ("C.UTF-8", "Usage:")):
            with self.subTest(language=language):
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": language}
                shown = subprocess.run([str(self.path("bin/tintwell")), "--help"], env=env,
                                       capture_output=True, timeout=60)
                self.assertEqual(shown.returncode, 0)
                self.assertTrue(shown.stdout.decode("utf-8").startswith(first),
                                shown.stdout[:40])
        self.assertEqual(list(self.prefix.rglob("*.qm")), [])

    def test_desktop_entry_starts_the_installed_program_with_the_installed_icon(self):
        entry = desktop_entry(self.path(f"share/applications/{APP_ID}.desktop"))
        self.assertEqual(entry["Type"], "Application")
        program = entry["Exec"].split()[0]
        self.assertTrue(os.access(self.path("bin") / program, os.X_OK), entry["Exec"])
        self.assertEqual(entry["Icon"], APP_ID)
        for size in ("16x16", "32x32", "48x48"):
            with self.subTest(size=size):
                png = self.path(f"share/icons/hicolor/{size}/apps/{entry['Icon']}.png").read_bytes()
                self.assertEqual("%dx%d" % struct.unpack(">II", png[16:24]), size)
        self.assertTrue(self.path(f"share/icons/hicolor/scalable/apps/{entry['Icon']}.svg").is_file())

    def test_desktop_entry_offers_a_pick_without_the_window(self):
        # A launcher or dock lists the action beside the program; it runs the installed one.
        path = self.path(f"share/applications/{APP_ID}.desktop")
        self.assertEqual(desktop_entry(path)["Actions"], "pick-colour;")
        action = desktop_entry(path, "Desktop Action pick-colour")
        self.assertEqual(action["Name"], "Pick a colour")
        self.assertEqual(action["Exec"].split()[1:], ["--pick", "--copy"])
        self.assertTrue(os.access(self.path("bin") / action["Exec"].split()[0], os.X_OK))

    def test_metainfo_names_the_licence_the_desktop_entry_and_the_program(self):
        root = ElementTree.parse(self.path(f"share/metainfo/{APP_ID}.metainfo.xml")).getroot()
        self.assertEqual(root.get("type"), "desktop-application")
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("project_license"), "MIT")
        self.assertEqual(root.find("launchable[@type='desktop-id']").text, f"{APP_ID}.desktop")
        self.assertTrue(self.path(f"share/applications/{APP_ID}.desktop").is_file())
        self.assertTrue(os.access(self.path("bin") / root.findtext("provides/binary"), os.X_OK))
        shots = [image.text for image in root.iterfind("screenshots/screenshot/image")]
        self.assertTrue(shots and all(shot.startswith("https://") for shot in shots), shots)
        self.assertGreater(len(" ".join(root.find("description").itertext()).split()), 40,
                           "a description written for users")

    def test_screenshot_the_metainfo_points_to_is_in_the_sources(self):
        # The metadata points at the file in the repository; it must exist there.
        root = ElementTree.parse(self.path(f"share/metainfo/{APP_ID}.metainfo.xml")).getroot()
        source = Path(os.environ["TINTWELL_SOURCE_DIR"])
        for image in root.iterfind("screenshots/screenshot/image"):
            relative = image.text.split("/main/", 1)[1]
            with self.subTest(relative):
                data = (source / relative).read_bytes()
                self.assertEqual(struct.unpack(">II", data[16:24]),
                                 (int(image.get("width")), int(image.get("height"))))

    def test_manual_page_and_documents_are_installed_as_debian_expects(self):
        page = gzip.decompress(self.path("share/man/man1/tintwell.1.gz").read_bytes()).decode()
        self.assertTrue(page.startswith(".TH TINTWELL 1"), page[:40])
        changelog = gzip.decompress(self.path("share/doc/tintwell/changelog.gz").read_bytes())
        self.assertTrue(changelog.decode().startswith("tintwell (1.04)"))
        self.assertIn("Copyright:", self.path("share/doc/tintwell/copyright").read_text())


if __name__ == "__main__":
    result = unittest.main(verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
