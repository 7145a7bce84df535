"""The Debian package: lintian reports no error, and it declares and holds what the program needs.

The package is built from this build tree with cpack into a folder of the test's own.
"""

import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path

from installtree import APP_ID, SOURCE_DIR, build_dir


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

    def test_declares_what_the_program_opens_at_run_time(self):
        # libwayland-client is opened with dlopen, out of dpkg-shlibdeps' sight; the portal takes
        # the picker's screenshots on a Wayland desktop, which falls back to X11 without it.
        depends = {part.split()[0] for part in self.field("Depends").split(",")}
        self.assertIn("libwayland-client0", depends)
        recommends = {part.split()[0] for part in self.field("Recommends").split(",")}
        self.assertLessEqual({"xdg-desktop-portal", "qt6-translations-l10n"}, recommends)

    def test_copyright_file_grants_the_mit_licence_of_the_sources(self):
        tree = subprocess.run(["dpkg-deb", "--fsys-tarfile", str(self.deb)], capture_output=True,
                              check=True, timeout=60).stdout
        with tarfile.open(fileobj=io.BytesIO(tree)) as archive:
            copyright = archive.extractfile("./usr/share/doc/tintwell/copyright").read().decode()
        paragraphs = [dict_of(paragraph) for paragraph in copyright.strip().split("\n\n")]
        self.assertTrue(paragraphs[0]["Format"].startswith(
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"))
        files = next(p for p in paragraphs if p.get("Files") == "*")
        self.assertEqual(files["License"], "MIT")
        self.assertEqual(files["Copyright"], "2026 The Tintwell developers")
        text = next(p for p in paragraphs if "License" in p and "Files" not in p)["License"]
        # The licence's own text: LICENSE without its title and copyright line.
        permission = (SOURCE_DIR / "LICENSE").read_text().split("\n\n", 2)[2].strip()
        self.assertEqual(text, "MIT\n" + permission)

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


def dict_of(paragraph):
    """One paragraph of a Debian control-style file as {field: value}; continuation lines are
    joined with line ends, and a line of a lone '.' stands for an empty line."""
    fields, name = {}, None
    for line in paragraph.splitlines():
        if line.startswith((" ", "\t")):
            fields[name] += "\n" + ("" if line.strip() == "." else line[1:])
        else:
            name, value = line.split(":", 1)
            fields[name] = value.strip()
    return fields


if __name__ == "__main__":
    result = unittest.main(verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
