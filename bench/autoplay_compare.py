#!/usr/bin/env python3
"""Every autoplay report of one or two builds, side by side, and the real-time factor of each.

  python3 bench/autoplay_compare.py NEW_BUILD [OLD_BUILD] [--rounds N] [--save DIR]

Each BUILD is a build folder holding `autoplay` (the release preset: build/release). Two sets of
plays: `--all --pick-all` at 60 frames per second, and every physics level (every pick) at 30.
The builds play in turn, N rounds (default 3), alternating which goes first so the machine's load
falls on both alike; each build's best round is printed as game seconds over wall seconds (the
driver's own figure) and over the processor seconds the run used, worker threads included (less
dependent on the machine's load). `--save DIR` writes each build's first-round reports there. With
two builds, every report of the first round must equal the other build's, `wallSeconds` aside
(and `staging`, whose figures time the check itself): the first difference is printed and the exit
status is 1.
"""
import argparse
import json
import os
import re
import resource
import subprocess
import sys
import tempfile

IGNORED = {"wallSeconds", "staging"}


CPU = {"seconds": 0.0}


def run(cmd):
    """The report lines of one autoplay run and its game and wall seconds (from its stderr); the
    run's processor seconds (user and system, every thread) are added to CPU."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    proc = subprocess.run(cmd, capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    CPU["seconds"] += (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if proc.returncode not in (0, 1):
        sys.exit(f"{' '.join(cmd)} failed ({proc.returncode}): {proc.stderr[-2000:]}")
    reports = [json.loads(line) for line in proc.stdout.splitlines() if line.startswith("{")]
    m = re.search(r"([0-9.]+) game seconds in ([0-9.]+) wall seconds", proc.stderr)
    return reports, (float(m.group(1)), float(m.group(2))) if m else (0.0, 0.0)


def play_set(build, name, data_dir, physics_levels):
    exe = os.path.join(build, "autoplay")
    if name == "all":
        return run([exe, "--data-dir", data_dir, "--all", "--pick-all"])
    reports, game, wall = [], 0.0, 0.0
    for level in physics_levels:
        r, (g, w) = run([exe, "--data-dir", data_dir, "--mode", "PhysicsGame", "--level", str(level),
                         "--pick-all", "--fps", "30"])
        reports += r
        game += g
        wall += w
    return reports, (game, wall)


def stripped(report):
    return {k: v for k, v in report.items() if k not in IGNORED}


def compare(label, a, b):
    if len(a) != len(b):
        print(f"{label}: {len(a)} reports against {len(b)}")
        return False
    for i, (ra, rb) in enumerate(zip(a, b)):
        if stripped(ra) != stripped(rb):
            keys = sorted(k for k in (set(ra) | set(rb)) - IGNORED if ra.get(k) != rb.get(k))
            print(f"{label}: report {i} ({ra.get('mode')} {ra.get('level')} {ra.get('pick')}) differs in "
                  f"{', '.join(keys)}:")
            for k in keys:
                print(f"  {k}: {ra.get(k)!r}\n  {' ' * len(k)}  {rb.get(k)!r}")
            return False
    print(f"{label}: all {len(a)} reports identical but for {', '.join(sorted(IGNORED))}")
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("builds", nargs="+")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--save", help="folder to write each build's first-round reports to")
    args = ap.parse_args()
    if len(args.builds) > 2:
        sys.exit("give one or two build folders")
    ok = True
    physics_levels = []
    with tempfile.TemporaryDirectory(prefix="storybet-autoplay-compare-") as data_dir:
        for name, label in (("all", "--all --pick-all, 60 fps"), ("physics", "physics levels, 30 fps")):
            best, best_cpu, first, sizes = {}, {}, {}, {}
            for rnd in range(args.rounds):
                for b in (args.builds if rnd % 2 == 0 else list(reversed(args.builds))):
                    CPU["seconds"] = 0.0
                    reports, (game, wall) = play_set(b, name, data_dir, physics_levels)
                    first.setdefault(b, reports)
                    sizes[b] = (len(reports), game, sum(r.get("frames", 0) for r in reports))
                    if wall > 0:
                        best[b] = max(best.get(b, 0.0), game / wall)
                    if CPU["seconds"] > 0:
                        best_cpu[b] = max(best_cpu.get(b, 0.0), game / CPU["seconds"])
            if name == "all":
                physics_levels = sorted({r["level"] for r in first[args.builds[0]] if r.get("mode") == "PhysicsGame"})
            for b in args.builds:
                n, game, frames = sizes[b]
                print(f"{label}: {b}: {n} plays, {game:.1f} game seconds, {frames} frames, "
                      f"best {best.get(b, 0):.0f}x real time, {best_cpu.get(b, 0):.0f}x processor time")
                if args.save:
                    os.makedirs(args.save, exist_ok=True)
                    path = os.path.join(args.save, f"{name}-{os.path.basename(os.path.normpath(b))}-{args.builds.index(b)}.jsonl")
                    with open(path, "w") as f:
                        for r in first[b]:
                            f.write(json.dumps(r, sort_keys=True) + "\n")
            if len(args.builds) == 2:
                ok = compare(label, first[args.builds[0]], first[args.builds[1]]) and ok
            sys.stdout.flush()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
