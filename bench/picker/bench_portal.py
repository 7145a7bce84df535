#!/usr/bin/env python3
"""bench_picker on a Wayland desktop: the time from a click on the picker icon to the picker's
first frame when its copy comes from the desktop portal, beside the portal's own answer to one
screenshot request (the floor), on a headless sway with an output of 1024 x 768 at scale 1 and
one of 1280 x 960 at scale 2, XWayland and the real portal (tests/desktop/harness).

    python3 bench/picker/bench_portal.py build/bench/picker/bench_picker [--runs N]
"""

import argparse
import os
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests/desktop/harness"))
from swaysession import SwaySession, missing_tools  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench_picker")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    missing = missing_tools()
    if missing:
        print(f"bench_portal: not measured, missing {', '.join(missing)}")
        return 1
    session = SwaySession()
    session.start()
    try:
        session.paint(session.outputs[0].name, (200, 10, 20))
        session.paint(session.outputs[1].name, (10, 30, 220))
        folder = session.new_folder("bench")
        read_end, write_end = os.pipe()
        child = session.spawn([Path(args.bench_picker).resolve(), "--measure-portal",
                               args.runs, write_end], cwd=folder, log="bench.log",
                              pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as results:
            lines = results.read().split("\n")
        child.wait()
        figures = {"raw": [], "picker": []}
        for line in lines:
            kind, _, value = line.partition(" ")
            if kind in figures:
                figures[kind].append(float(value))
        if not figures["picker"] or min(figures["raw"] + figures["picker"]) < 0:
            print("bench_portal: not measured:", session.log("bench.log")[-2000:])
            return 1
        portal, picker = statistics.median(figures["raw"]), statistics.median(figures["picker"])
        print(f"bench_picker on sway through the desktop portal (medians of {args.runs} "
              f"interleaved runs, {session.width} x {session.height} logical, two outputs)")
        print(f"  portal's answer {portal:7.2f} ms   click to the picker's first frame "
              f"{picker:7.2f} ms   (the picker's own share {picker - portal:7.2f} ms)")
        return 0
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main())
