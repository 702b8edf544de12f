#!/usr/bin/env python3
"""Start-up of the game side by side with the bare programs, in paired runs of one session.

  python3 bench/startup_compare.py BUILD_DIR [--runs N]

BUILD_DIR is a build with the benchmarks (the release preset: build/release). Prints the median
time from launch to the first frame of the game (bench/programs/first_frame: the game's start-up
with storybet's options, printing the clock once its first frame, the loading screen, is presented,
and once the first frame with the game scene built has ended with start-up's saves synced to the
disk) against bare_headless, and in a window against bare_window (under $DISPLAY, or an Xvfb this
script starts); the ratios; the median wall time of whole `storybet --frames N` runs (2 headless,
the frame that builds the game scene; 30 in a window, where the scene is built once it is read);
the peak resident memory of each; and the worst frame of clip_frames (every clip of the game
played once in a window run). Sound goes to SDL's dummy driver where the machine has no sound
card, so the window runs open a device as on a player's machine. Every game run gets a fresh data
folder on the disk (a first launch, the costlier one).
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
    """Seconds to the first frame (to the exit when the program prints none), wall seconds and
    peak RSS (MB) of one run."""
    with tempfile.TemporaryFile() as err:
        start = time.monotonic()
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=err)
        out = proc.stdout.read().decode(errors="replace")
        _, status, usage = os.wait4(proc.pid, 0)  # this child's own peak memory
        wall = time.monotonic() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        proc.stdout.close()
        if proc.returncode != 0:
            err.seek(0)
            sys.exit(f"{' '.join(cmd)} failed ({proc.returncode}): {err.read().decode(errors='replace')}")
    first = end = wall
    for line in out.splitlines():
        if line.startswith("first-frame "):
            first = float(line.split()[1]) - start
        if line.startswith("scene-frame-end "):
            end = float(line.split()[1]) - start
    return first, wall, usage.ru_maxrss / 1024.0, end


def paired(name, game, bare, env, runs, whole=None):
    g, b, w = [], [], []
    for _ in range(2):  # warm the page cache
        run(game(), env)
        run(bare, env)
    for _ in range(runs):
        g.append(run(game(), env))
        b.append(run(bare, env))
        if whole:
            w.append(run(whole(), env))
    gf = statistics.median(r[0] for r in g)
    ge = statistics.median(r[3] for r in g)
    bf = statistics.median(r[0] for r in b)
    grss = max(r[2] for r in g + w)
    brss = max(r[2] for r in b)
    line = (f"{name}: to first frame game {gf * 1000:.1f} ms, bare {bf * 1000:.1f} ms, ratio {gf / bf:.2f}x; "
            f"to the end of the first frame with the game scene built (start-up saves on disk) {ge * 1000:.1f} ms, "
            f"ratio {ge / bf:.2f}x; "
            f"peak RSS game {grss:.1f} MB, bare {brss:.1f} MB")
    if w:
        line += f"; whole storybet run {statistics.median(r[1] for r in w) * 1000:.1f} ms"
    print(line)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=15)
    args = ap.parse_args()
    b = os.path.abspath(args.build)
    storybet = os.path.join(b, "storybet")
    progs = os.path.join(b, "bench")
    first_frame = os.path.join(progs, "first_frame")
    work = tempfile.mkdtemp(prefix="storybet-startup-", dir=os.path.dirname(b))
    counter = [0]

    def game(program, *extra):
        def cmd():
            counter[0] += 1  # a fresh data folder each run: the first-launch path, the costlier one
            return [program, "--data-dir", os.path.join(work, str(counter[0])), *extra]
        return cmd

    env = dict(os.environ)
    paired("headless start", game(first_frame, "--headless"), [os.path.join(progs, "bare_headless")], env, args.runs,
           game(storybet, "--headless", "--frames", "2"))

    xvfb = None
    if not env.get("DISPLAY"):
        display = ":" + str(90 + os.getpid() % 50)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env["DISPLAY"] = display
        time.sleep(1.0)
    try:
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        paired("window start", game(first_frame), [os.path.join(progs, "bare_window")], env, args.runs,
               game(storybet, "--frames", "30"))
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
