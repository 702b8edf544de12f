#!/usr/bin/env python3
"""Start-up of the game side by side with the bare programs, in paired runs of one session.

  python3 bench/startup_compare.py BUILD_DIR [--runs N]

BUILD_DIR is a build with the benchmarks (the release preset: build/release). Prints the median
wall time of `storybet --headless --frames 1` against bench/programs/bare_headless, of
`storybet --frames 1` in a window against bare_window (under $DISPLAY, or an Xvfb this script
starts), the ratios, the peak resident memory of each, and the worst frame of clip_frames (every
clip of the game played once in a window run). Sound goes to SDL's dummy driver where the machine
has no sound card, so the window runs open a device as on a player's machine.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run(cmd, env):
    """Wall seconds and peak RSS (MB) of one run."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{' '.join(cmd)} failed ({code}): {err}")
    return wall, usage.ru_maxrss / 1024.0


def paired(name, game, bare, env, runs):
    g, b = [], []
    for _ in range(2):  # warm the page cache
        run(game(), env)
        run(bare, env)
    for _ in range(runs):
        g.append(run(game(), env))
        b.append(run(bare, env))
    gw = statistics.median(w for w, _ in g)
    bw = statistics.median(w for w, _ in b)
    grss = max(r for _, r in g)
    brss = max(r for _, r in b)
    print(f"{name}: game {gw * 1000:.1f} ms, bare {bw * 1000:.1f} ms, ratio {gw / bw:.2f}x; "
          f"peak RSS game {grss:.1f} MB, bare {brss:.1f} MB")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=15)
    args = ap.parse_args()
    b = os.path.abspath(args.build)
    storybet = os.path.join(b, "storybet")
    progs = os.path.join(b, "bench")
    work = tempfile.mkdtemp(prefix="storybet-startup-")
    counter = [0]

    def game(*extra):
        def cmd():
            counter[0] += 1  # a fresh data folder each run: the first-launch path, the costlier one
            return [storybet, "--data-dir", os.path.join(work, str(counter[0])), *extra]
        return cmd

    env = dict(os.environ)
    paired("headless start", game("--headless", "--frames", "1"), [os.path.join(progs, "bare_headless")], env, args.runs)

    xvfb = None
    if not env.get("DISPLAY"):
        display = ":" + str(90 + os.getpid() % 50)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env["DISPLAY"] = display
        time.sleep(1.0)
    try:
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        paired("window start", game("--frames", "1"), [os.path.join(progs, "bare_window")], env, args.runs)
        out = subprocess.run([os.path.join(progs, "clip_frames"), os.path.join(work, "clips")], env=env,
                             capture_output=True, text=True, check=True).stdout.strip()
        print("every clip once:", out)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
