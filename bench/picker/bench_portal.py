#!/usr/bin/env python3
"""bench_picker on a Wayland desktop: the time from a click on the picker icon to the picker's
first frame when its copy comes from the compositor's screen copy, beside that copy of the same
outputs into shared memory alone (its floor), and when it comes from the desktop portal (the
screen copy refused), beside the portal's own answer to one screenshot request, in one run of
interleaved openings, on a headless sway with an output of 1920 x 1080 at scale 1 beside one of
3840 x 2160 at scale 2, XWayland and the real portal (tests/e2e/harness). Targets: the
picker on the screen copy within 2 times its floor and at least 3 times faster than on the
portal.

    python3 bench/picker/bench_portal.py build/bench/picker/bench_picker [--runs N]
"""

import argparse
import os
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests/e2e/harness"))
from swaysession import Output, SwaySession, missing_tools  # noqa: E402

OUTPUTS = (Output("HEADLESS-1", 1920, 1080, 0, 0, 1), Output("HEADLESS-2", 3840, 2160, 1920, 0, 2))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bench_picker")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    missing = missing_tools()
    if missing:
        print(f"bench_portal: not measured, missing {', '.join(missing)}")
        return 1
    session = SwaySession(outputs=OUTPUTS)
    session.start()
    try:
        session.paint(session.outputs[0].name, (200, 10, 20))
        session.paint(session.outputs[1].name, (10, 30, 220))
        folder = session.new_folder("bench")
        read_end, write_end = os.pipe()
        child = session.spawn([Path(args.bench_picker).resolve(), "--measure-wayland",
                               args.runs, write_end], cwd=folder, log="bench.log",
                              pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as results:
            lines = results.read().split("\n")
        child.wait()
        figures = {"raw": [], "picker": [], "copyraw": [], "copypicker": []}
        for line in lines:
            kind, _, value = line.partition(" ")
            if kind in figures:
                figures[kind].append(float(value))
        measured = [value for values in figures.values() for value in values]
        if not figures["picker"] or not figures["copypicker"] or min(measured) < 0:
            print("bench_portal: not measured:", session.log("bench.log")[-2000:])
            return 1
        median = {kind: statistics.median(values) for kind, values in figures.items()}
        print(f"bench_picker on sway (medians of {args.runs} interleaved runs, "
              f"{session.width} x {session.height} logical: 1920 x 1080 at scale 1 beside "
              f"3840 x 2160 at scale 2)")
        print(f"  screen copy  floor {median['copyraw']:7.2f} ms   click to the picker's first "
              f"frame {median['copypicker']:7.2f} ms   ({median['copypicker'] / median['copyraw']:.2f}"
              f" x its floor, target <= 2)")
        print(f"  portal       floor {median['raw']:7.2f} ms   click to the picker's first "
              f"frame {median['picker']:7.2f} ms   ({median['picker'] / median['copypicker']:.2f} "
              f"x the screen copy's, target >= 3)")
        met = (median["copypicker"] <= 2 * median["copyraw"]
               and median["picker"] >= 3 * median["copypicker"])
        return 0 if met else 1
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main())
