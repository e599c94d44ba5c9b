#!/usr/bin/env python3
"""Mutation fuzz of the shipped scene and template files against the real game.

Each input is a copy of assets/ with one shipped file (assets/scenes/Game.json or a template) mutated: a
number made extreme, a key or list element removed or doubled, a string or name replaced, a value nested
thousands deep, bytes flipped or cut. The game then plays it headless (Loading loads Game as ./play does):

    throng --headless --autoplay --offline --levels 2 --seed N

A crash is a run that dies of a signal, exits with a code the game never uses, or prints a sanitizer
report; a hang is a run that outlives --timeout. Refusing the data with an error (exit 1) is the expected
outcome for most inputs. Crashing and hanging inputs are kept in --keep for replay.

    scripts/mutation-fuzz.py --inputs 4000                    # Release build, about 5 minutes on 8 jobs
    scripts/mutation-fuzz.py --inputs 300 --throng build-asan/throng --timeout 120
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
# Exit codes of the game: 0 done, 1 data or service refused, 2 usage, 3 a level that cannot end.
GAME_EXIT_CODES = {0, 1, 2, 3}
SANITIZER_REPORT = re.compile(rb"AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer")

EXTREME_NUMBERS = ["1e400", "-1e400", "1e308", "-1e308", "1e39", "3.5e38", "1e300", "1e8", "-1e8", "1e6",
                   "4294967302", "2147483648", "2147483647", "-2147483648", "-2147483649",
                   "9223372036854775808", "18446744073709551615", "0", "-0.0", "-1", "1e-300", "0.5", "100000"]
ODD_STRINGS = ["", "..", ".", "/", "/proc/self/mem", "../../..", "#", "#Nope", "/Nope/Nowhere", "\u0000",
               "x" * 100000, "Enemy", "Left", "%s%n", "\ud7ff\ue000"]


def shipped_files():
    files = [os.path.join("scenes", "Game.json")]
    files += sorted(os.path.join("templates", f) for f in os.listdir(os.path.join(ASSETS, "templates"))
                    if f.endswith(".json"))
    return files


def walk(value, path=()):
    """Every (container, key) slot of a parsed JSON value."""
    if isinstance(value, dict):
        for k, v in value.items():
            yield value, k
            yield from walk(v, path + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield value, i
            yield from walk(v, path + (i,))


MARK = "@@RAW{}@@"


def mutate_structure(rng, data, raws):
    """One structural change to the parsed data. Raw JSON text that Python cannot hold (1e400) goes in
    `raws` and replaces a marker string after dumping."""
    slots = list(walk(data))
    if not slots:
        return data
    container, key = rng.choice(slots)
    value = container[key]
    kind = rng.randrange(10)
    if kind == 0 and isinstance(value, (int, float)) and not isinstance(value, bool):
        raws.append(rng.choice(EXTREME_NUMBERS))
        container[key] = MARK.format(len(raws) - 1)
    elif kind == 1:
        numbers = [(c, k) for c, k in slots if isinstance(c[k], (int, float)) and not isinstance(c[k], bool)]
        if numbers:
            c, k = rng.choice(numbers)
            raws.append(rng.choice(EXTREME_NUMBERS))
            c[k] = MARK.format(len(raws) - 1)
    elif kind == 2 and isinstance(container, dict):
        del container[key]
    elif kind == 3 and isinstance(container, list):
        if rng.random() < 0.5:
            container.insert(key, json.loads(json.dumps(value)))  # a duplicate sibling or component
        else:
            del container[key]
    elif kind == 4 and isinstance(value, str):
        container[key] = rng.choice(ODD_STRINGS)
    elif kind == 5:
        depth = rng.choice([200, 3000, 30000])
        if rng.random() < 0.5:
            raws.append("[" * depth + "1" + "]" * depth)
        else:
            raws.append('{"name": "d", "children": [' * depth + '{"name": "d"}' + "]}" * depth)
        container[key] = MARK.format(len(raws) - 1)
    elif kind == 6:
        container[key] = rng.choice([None, True, [], {}, "1", 1, [1, 2, 3], {"name": "x"}])
    elif kind == 7 and isinstance(value, list) and value and len(json.dumps(value)) < 20000:
        copies = json.dumps(value)
        for _ in range(rng.choice([1, 10, 100])):
            value.extend(json.loads(copies))  # many siblings or list entries
    elif kind == 8:
        other_container, other_key = rng.choice(slots)
        container[key], other_container[other_key] = other_container[other_key], container[key]
    else:
        numbers = [(c, k) for c, k in slots if isinstance(c[k], (int, float)) and not isinstance(c[k], bool)]
        if numbers:
            c, k = rng.choice(numbers)
            c[k] = c[k] * rng.choice([-1, 10, 1000, 1e6])
    return data


def mutate_bytes(rng, text):
    data = bytearray(text)
    for _ in range(rng.randrange(1, 8)):
        if not data:
            break
        op = rng.randrange(4)
        at = rng.randrange(len(data))
        if op == 0:
            data[at] = rng.randrange(256)
        elif op == 1:
            del data[at:at + rng.randrange(1, 64)]
        elif op == 2:
            data[at:at] = bytes(rng.choice(b"{}[]\",:0123456789e.-tfn\\ ") for _ in range(rng.randrange(1, 8)))
        else:
            del data[at:]
    return bytes(data)


def make_input(rng, source):
    text = open(os.path.join(ASSETS, source), "rb").read()
    if rng.random() < 0.2:
        return mutate_bytes(rng, text)
    data = json.loads(text)
    raws = []
    for _ in range(rng.choice([1, 1, 1, 2, 3])):
        data = mutate_structure(rng, data, raws)
    out = json.dumps(data, indent=1)
    if len(out) > 4 << 20:  # keep inputs the size of real data; a huge file is refused by size anyway
        return mutate_bytes(rng, text)
    for i, raw in enumerate(raws):
        out = out.replace(json.dumps(MARK.format(i)), raw)
    return out.encode("utf-8", "surrogatepass")


def run_one(args, index, work):
    rng = random.Random(args.seed * 1000003 + index)
    files = shipped_files()
    source = files[0] if rng.random() < 0.4 else rng.choice(files)
    content = make_input(rng, source)
    case = os.path.join(work, "case-%d" % index)
    shutil.copytree(ASSETS, os.path.join(case, "assets"), ignore=shutil.ignore_patterns("README.md"))
    with open(os.path.join(case, "assets", source), "wb") as f:
        f.write(content)
    env = dict(os.environ, THRONG_ASSETS=os.path.join(case, "assets"), THRONG_DATA_DIR=os.path.join(case, "data"),
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=0", UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    command = [args.throng, "--headless", "--autoplay", "--offline", "--levels", "2", "--seed", str(index)]
    verdict, detail = "ok", ""
    try:
        r = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=args.timeout)
        if r.returncode < 0 or r.returncode not in GAME_EXIT_CODES or SANITIZER_REPORT.search(r.stderr):
            verdict = "crash"
            detail = "exit %d: %s" % (r.returncode, r.stderr[-600:].decode("utf-8", "replace"))
        else:
            detail = "exit %d" % r.returncode
    except subprocess.TimeoutExpired:
        verdict = "hang"
    if verdict != "ok" and args.keep:
        os.makedirs(args.keep, exist_ok=True)
        name = "%s-%d-%s" % (verdict, index, source.replace(os.sep, "_"))
        with open(os.path.join(args.keep, name), "wb") as f:
            f.write(content)
    shutil.rmtree(case, ignore_errors=True)
    return index, source, verdict, detail


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--inputs", type=int, default=4000)
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--timeout", type=float, default=120.0,
                        help="seconds before a run counts as hung (a level that cannot end is given up after 600 game s)")
    parser.add_argument("--throng", default=os.path.join(ROOT, "build", "throng"))
    parser.add_argument("--keep", default=os.path.join(ROOT, "build", "mutation-fuzz-findings"),
                        help="folder for the inputs that crashed or hung")
    args = parser.parse_args()
    if not os.access(args.throng, os.X_OK):
        sys.exit("mutation-fuzz: no game at %s (build it first: scripts/build.sh build RelWithDebInfo)" % args.throng)
    counts = {"ok": 0, "crash": 0, "hang": 0}
    exits = {}
    with tempfile.TemporaryDirectory(prefix="throng-mutation-") as work:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for index, source, verdict, detail in pool.map(lambda i: run_one(args, i, work), range(args.inputs)):
                counts[verdict] += 1
                if verdict == "ok":
                    exits[detail] = exits.get(detail, 0) + 1
                else:
                    print("%s: input %d (%s) %s" % (verdict, index, source, detail), flush=True)
    print("mutation fuzz: %d inputs, %d crashes, %d hangs (%s)" %
          (args.inputs, counts["crash"], counts["hang"], ", ".join("%s: %d" % kv for kv in sorted(exits.items()))))
    return 1 if counts["crash"] or counts["hang"] else 0


if __name__ == "__main__":
    sys.exit(main())
