"""The metadata's screenshots pass appstream-util's strict rules as a software centre fetches
them: at least 624 x 351 and 16:9, the size declared the size of the file. The files are served
from the sources on a local address in place of the repository's, so the check needs no network
and sees the pictures the next push publishes."""

import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from installtree import APP_ID, SOURCE_DIR

PUBLISHED = "https://raw.githubusercontent.com/tintwell/Tintwell/main/"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class MetainfoScreenshotsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("appstream-util") is None:
            raise unittest.SkipTest("appstream-util is not installed (package appstream-util)")
        handler = functools.partial(QuietHandler, directory=str(SOURCE_DIR))
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.folder = Path(tempfile.mkdtemp(prefix="tintwell-metainfo-"))

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def served(self, text):
        """The metadata with its screenshots fetched from the local server; checks that every
        one of them points into the repository."""
        local = "http://127.0.0.1:%d/" % self.server.server_address[1]
        root = ElementTree.fromstring(text)
        images = [image.text for image in root.iterfind("screenshots/screenshot/image")]
        self.assertTrue(images)
        for image in images:
            self.assertTrue(image.startswith(PUBLISHED), image)
        path = self.folder / f"{APP_ID}.metainfo.xml"
        path.write_text(text.replace(PUBLISHED, local), encoding="utf-8")
        return path

    def validate(self, path):
        environment = {key: value for key, value in os.environ.items()
                       if key.lower() not in ("http_proxy", "https_proxy", "all_proxy")}
        environment["NO_PROXY"] = environment["no_proxy"] = "127.0.0.1"
        return subprocess.run(["appstream-util", "validate-strict", str(path)],
                              capture_output=True, text=True, timeout=120, env=environment)

    def test_the_screenshots_pass_the_strict_rules_when_fetched(self):
        text = (SOURCE_DIR / "packaging" / f"{APP_ID}.metainfo.xml").read_text(encoding="utf-8")
        result = self.validate(self.served(text))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        root = ElementTree.fromstring(text)
        default = root.find("screenshots/screenshot[@type='default']/image")
        self.assertGreaterEqual((int(default.get("width")), int(default.get("height"))),
                                (624, 351))

    def test_a_declared_size_unlike_the_file_fails(self):
        # The check above is only worth something if the validator fetched the files.
        text = (SOURCE_DIR / "packaging" / f"{APP_ID}.metainfo.xml").read_text(encoding="utf-8")
        root = ElementTree.fromstring(text)
        width = root.find("screenshots/screenshot/image").get("width")
        wrong = text.replace(f'width="{width}"', f'width="{int(width) + 2}"', 1)
        result = self.validate(self.served(wrong))
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("did not match", result.stdout + result.stderr)


if __name__ == "__main__":
    result = unittest.main(verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
