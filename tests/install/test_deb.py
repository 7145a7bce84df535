"""The Debian package: lintian reports no error, and it declares and holds what the program needs.

The package is built from this build tree with cpack into a folder of the test's own.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from installtree import APP_ID, build_dir


def run(*args, timeout=240):
    return subprocess.run([str(a) for a in args], capture_output=True, text=True, timeout=timeout)


class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for tool in ("dpkg-deb", "dpkg-shlibdeps", "lintian"):
            if shutil.which(tool) is None:
                raise unittest.SkipTest(f"{tool} is not installed (packages dpkg-dev, lintian)")
        cls.folder = Path(tempfile.mkdtemp(prefix="tintwell-deb-"))
        cpack = os.environ.get("CPACK_COMMAND", "cpack")
        made = run(cpack, "-G", "DEB", "--config", build_dir() / "CPackConfig.cmake",
                   "-B", cls.folder)
        if made.returncode != 0:
            raise RuntimeError(f"cpack failed:\n{made.stdout}{made.stderr}")
        debs = list(cls.folder.glob("tintwell_*.deb"))
        if len(debs) != 1:
            raise RuntimeError(f"cpack made {debs}, not one tintwell_*.deb")
        cls.deb = debs[0]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def field(self, name):
        return run("dpkg-deb", "--field", self.deb, name).stdout.strip()

    def test_lintian_reports_no_error(self):
        result = run("lintian", "--fail-on", "error", self.deb)
        print(result.stdout, end="")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^E: ")

    def test_depends_on_the_libraries_of_both_programs(self):
        depends = {part.split()[0] for part in self.field("Depends").split(",")}
        # Qt for the program, Xlib for the clipboard keeper, the C and C++ runtimes for both.
        for package in ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libx11-6", "libc6",
                        "libstdc++6"):
            with self.subTest(package=package):
                self.assertIn(package, depends)

    def test_holds_the_program_and_the_desktop_files_under_usr(self):
        listing = run("dpkg-deb", "--contents", self.deb).stdout.splitlines()
        paths = {line.split()[-1].lstrip(".") for line in listing}
        for path in ("/usr/bin/tintwell",
                     f"/usr/share/applications/{APP_ID}.desktop",
                     f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
                     f"/usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                     "/usr/share/doc/tintwell/copyright"):
            with self.subTest(path=path):
                self.assertIn(path, paths)
        self.assertEqual([p for p in paths if not p.startswith("/usr/") and p != "/usr"
                          and p != "/"], [])

    def test_names_itself_as_apt_expects(self):
        self.assertEqual(self.field("Package"), "tintwell")
        self.assertEqual(self.field("Version"), "1.04")
        self.assertEqual(self.deb.name, f"tintwell_1.04_{self.field('Architecture')}.deb")


if __name__ == "__main__":
    result = unittest.main(verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
