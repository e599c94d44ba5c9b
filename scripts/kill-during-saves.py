#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it plays and saves, and checks that nothing saved is
lost: after every kill the settings file must read as a JSON object whose "Level" never goes back, with no
broken copy set aside. Several chains run side by side, each in a data folder of its own.

    scripts/kill-during-saves.py --kills 1000          # about 4 minutes on 4 chains
"""
import argparse
import concurrent.futures
import glob
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def chain(args, chain_index, kills, work):
    rng = random.Random(args.seed * 7919 + chain_index)
    data = os.path.join(work, "chain-%d" % chain_index)
    os.makedirs(data)
    settings = os.path.join(data, "settings.json")
    level, lost, levels_won = 1, [], 0
    for k in range(kills):
        env = dict(os.environ, THRONG_DATA_DIR=data)
        p = subprocess.Popen([args.throng, "--headless", "--autoplay", "--offline", "--levels", "1000000", "--seed",
                              str(rng.randrange(1 << 30))], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.02, args.max_seconds))
        p.send_signal(signal.SIGKILL)
        out = p.communicate()[0].decode("utf-8", "replace")
        levels_won += out.count(": won ")
        try:
            stored = json.load(open(settings))
            now = stored.get("Level", 1) if isinstance(stored, dict) else None
        except FileNotFoundError:
            now = 1 if level == 1 else None
        except ValueError:
            now = None
        broken = glob.glob(settings + ".broken-*")
        if now is None or not isinstance(now, int) or now < level or broken:
            lost.append("kill %d: level %r after %r, broken copies %r" % (k, now, level, broken))
            break
        level = now
    return kills, lost, level, levels_won


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--chains", type=int, default=4)
    parser.add_argument("--max-seconds", type=float, default=1.5, help="longest life of one run before its kill")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--throng", default=os.path.join(ROOT, "build", "throng"))
    args = parser.parse_args()
    per_chain = [args.kills // args.chains + (1 if i < args.kills % args.chains else 0) for i in range(args.chains)]
    with tempfile.TemporaryDirectory(prefix="throng-kill-") as work:
        with concurrent.futures.ThreadPoolExecutor(args.chains) as pool:
            results = list(pool.map(lambda i: chain(args, i, per_chain[i], work), range(args.chains)))
    lost = [line for _, l, _, _ in results for line in l]
    for line in lost:
        print("lost: " + line)
    print("kill -9 during saves: %d kills, %d with data lost; levels reached per chain %s, %d levels won in all" %
          (args.kills, len(lost), [r[2] for r in results], sum(r[3] for r in results)))
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
