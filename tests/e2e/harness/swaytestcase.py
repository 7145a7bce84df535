"""The base of a desktop test file on the headless sway: one session per file, programs ended
per test, as DesktopTestCase does on Xvfb.

A test file ends with

    if __name__ == "__main__":
        swaytestcase.main()

which exits with SKIP_CODE when sway or the portal is not installed here.
"""

import sys

import desktoptestcase
from swaysession import PATIENCE, SwaySession, missing_tools  # noqa: F401 (PATIENCE for the tests)

SKIP_CODE = desktoptestcase.SKIP_CODE


class SwayTestCase(desktoptestcase.DesktopTestCase):
    OUTPUTS = None  # the session's outputs; None takes the harness's two of scale 1 and 2
    PORTAL = True

    @classmethod
    def setUpClass(cls):
        kwargs = {"portal": cls.PORTAL}
        if cls.OUTPUTS is not None:
            kwargs["outputs"] = cls.OUTPUTS
        cls.session = SwaySession(**kwargs)
        cls.session.start()


def main():
    missing = missing_tools()
    if missing:
        print(f"SKIP: the Wayland desktop tests need {', '.join(missing)} "
              "(scripts/deps.sh --tests)", flush=True)
        sys.exit(SKIP_CODE)
    desktoptestcase.main()
