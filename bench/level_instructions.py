#!/usr/bin/env python3
"""Instructions of one play of main level 2 under callgrind, per game second and per frame.

  python3 bench/level_instructions.py BUILD [BUILD ...] [--keep DIR]

Each BUILD is a build folder holding `autoplay` (the release preset: build/release). The play is
`autoplay --mode MainGame --level 2 --pick humanSword --seed 7` from a new player's data folder,
start-up included. Instruction counts do not depend on the machine's load, so two builds compare
in any order. `--keep DIR` leaves each callgrind output there (callgrind_annotate reads it).
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

PLAY = ["--mode", "MainGame", "--level", "2", "--pick", "humanSword", "--seed", "7"]


def measure(build, keep):
    with tempfile.TemporaryDirectory(prefix="storybet-level-instructions-") as tmp:
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        out = os.path.join(keep or tmp, f"callgrind.{os.path.basename(os.path.normpath(build))}.out")
        cmd = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
               os.path.join(build, "autoplay"), "--data-dir", data] + PLAY
        proc = subprocess.run(cmd, capture_output=True, text=True)
        if proc.returncode != 0:
            sys.exit(f"{' '.join(cmd)} failed ({proc.returncode}): {proc.stderr[-2000:]}")
        m = re.search(r"Collected\s*:\s*(\d+)", proc.stderr)
        if not m:
            sys.exit(f"no instruction count in callgrind's output:\n{proc.stderr[-2000:]}")
        report = next(json.loads(line) for line in proc.stdout.splitlines() if line.startswith("{"))
        return int(m.group(1)), report


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("builds", nargs="+")
    ap.add_argument("--keep")
    args = ap.parse_args()
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    for build in args.builds:
        instructions, report = measure(build, args.keep)
        frames = report["frames"]
        seconds = frames / 60.0
        print(f"{build}: {instructions / 1e6:.1f} M instructions, {frames} frames ({seconds:.1f} game seconds, "
              f"result {report['result']}): {instructions / seconds / 1e6:.2f} M per game second, "
              f"{instructions / frames / 1e3:.0f} k per frame")
    return 0


if __name__ == "__main__":
    sys.exit(main())
