#!/usr/bin/env python3
"""Photographs the game for the README: seeded window runs under a private Xvfb, one pair per screen size.

    scripts/screenshots.py [--build DIR] [--out DIR] [--sizes 540x960,1280x720] [--keep-ppm]

For each size it picks, headless and with the same size and step, the first seed whose first level the
autoplay bot wins and the first one a crowd left alone loses. The bot's run is photographed at a busy
moment of the run and on the win page; the hands-off run on the start page and the lose page. The pictures go
to OUT (default docs/screenshots) as start-WxH.png, busy-WxH.png, win-WxH.png and lose-WxH.png, through
build/throng-png. Needs Xvfb; exits 1 with the reason when a run fails, 2 on bad arguments.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STEP = "0.05"  # a fixed frame step: the same frames every time, and a whole level in a few seconds of drawing
BUSY_SECONDS = 12  # game seconds after the start press: enemies are streaming after the crowd and being shot
SHOTS = ("start", "busy", "win", "lose")


def fail(message):
    print("screenshots: " + message, file=sys.stderr)
    sys.exit(1)


def frames(seconds):
    return int(round(seconds / float(STEP)))


def first_seed(throng, size, autoplay, outcome, work):
    """The first seed in 1..40 whose first level ends in `outcome` headless."""
    for seed in range(1, 41):
        env = dict(os.environ, THRONG_DATA_DIR=os.path.join(work, "seed-data-%d" % seed))
        args = [throng, "--headless", "--levels", "1", "--seed", str(seed), "--dt", STEP, "--size", size]
        if autoplay:
            args.append("--autoplay")
        try:
            out = subprocess.run(args, env=env, capture_output=True, text=True, timeout=60).stdout
        except subprocess.TimeoutExpired:
            continue
        if "level 1: " + outcome in out:
            return seed
    fail("no seed in 1..40 gives a %s first level %s at %s" % (outcome, "with the bot" if autoplay else "hands off",
                                                              size))


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1400x1100x24", "-nolisten", "tcp"],
                            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            xvfb.kill()
            fail("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def window_run(throng, display, folder, args, script):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "script.txt"), "w") as f:
        f.write(script)
    env = dict(os.environ, DISPLAY=display, THRONG_DATA_DIR=os.path.join(folder, "data"))
    for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    log = open(os.path.join(folder, "log.txt"), "w")
    return subprocess.Popen([throng, "--dt", STEP, "--script", "script.txt"] + args, cwd=folder, env=env, stdout=log,
                            stderr=subprocess.STDOUT), log


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "screenshots"))
    parser.add_argument("--sizes", default="540x960,1280x720")
    parser.add_argument("--keep-ppm", action="store_true", help="keep the window's own PPM frames beside the PNGs")
    options = parser.parse_args()
    throng, png = os.path.join(options.build, "throng"), os.path.join(options.build, "throng-png")
    for program in (throng, png):
        if not os.access(program, os.X_OK):
            fail("build %s first (scripts/build.sh build RelWithDebInfo --target %s)" % (program,
                                                                                          os.path.basename(program)))
    if not shutil.which("Xvfb"):
        fail("Xvfb is not installed (Debian package xvfb)")
    sizes = options.sizes.split(",")
    for size in sizes:
        w, _, h = size.partition("x")
        if not (w.isdigit() and h.isdigit() and 0 < int(w) <= 1400 and 0 < int(h) <= 1100):
            print("screenshots: a size is WxH within 1400x1100, not '%s'" % size, file=sys.stderr)
            sys.exit(2)
    os.makedirs(options.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="throng-shots-")
    xvfb, display = start_xvfb()
    try:
        runs = []
        for size in sizes:
            win_seed = first_seed(throng, size, True, "won", work)
            lose_seed = first_seed(throng, size, False, "lost", work)
            print("%s: the bot wins seed %d, a crowd left alone loses seed %d" % (size, win_seed, lose_seed))
            # The bot presses the win page's control 0.6 s after it shows: the shot comes first.
            bot = os.path.join(work, "bot-" + size)
            runs.append((bot, window_run(throng, display, bot, ["--autoplay", "--seed", str(win_seed), "--size", size],
                                         "wait-log 600 starts on a road\n"
                                         "wait %d\nshot busy.ppm\n"
                                         "wait-log 4000 you win\nwait 8\nshot win.ppm\n" % frames(BUSY_SECONDS))))
            alone = os.path.join(work, "alone-" + size)
            runs.append((alone, window_run(throng, display, alone, ["--seed", str(lose_seed), "--size", size],
                                           "wait-control 600 StartButton\nwait 10\nshot start.ppm\n"
                                           "press 600 StartButton\n"
                                           "wait-log 4000 youlose\nwait 12\nshot lose.ppm\n")))
        for folder, (process, log) in runs:
            try:
                code = process.wait(timeout=600)
            except subprocess.TimeoutExpired:
                process.kill()
                code = -1
            log.close()
            if code != 0:
                fail("the window run in %s ended with %d:\n%s" % (folder, code, open(os.path.join(folder, "log.txt")).read()[-2000:]))
        for size in sizes:
            for shot in SHOTS:
                folder = os.path.join(work, ("alone-" if shot in ("start", "lose") else "bot-") + size)
                ppm = os.path.join(folder, shot + ".ppm")
                target = os.path.join(options.out, "%s-%s.png" % (shot, size))
                if subprocess.run([png, ppm, target]).returncode != 0:
                    fail("could not turn %s into %s" % (ppm, target))
                if options.keep_ppm:
                    shutil.copy(ppm, os.path.join(options.out, "%s-%s.ppm" % (shot, size)))
                print("wrote", target, os.path.getsize(target), "bytes")
    finally:
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
