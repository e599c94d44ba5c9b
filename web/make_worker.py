#!/usr/bin/env python3
"""Writes the page's service worker for one build: its version is a hash of every file it caches, so any
change to the package gives a new worker, which the browser then installs (see web/sw.js).

    make_worker.py SITE_FOLDER TEMPLATE OUT FILE..."""
import hashlib
import json
import os
import sys


def main(argv):
    if len(argv) < 5:
        sys.stderr.write("usage: make_worker.py SITE_FOLDER TEMPLATE OUT FILE...\n")
        return 2
    site, template, out, files = argv[1], argv[2], argv[3], argv[4:]
    digest = hashlib.sha256()
    for name in files:
        path = os.path.join(site, name)
        if not os.path.isfile(path):
            sys.stderr.write("make_worker.py: the package has no %s\n" % path)
            return 1
        digest.update(name.encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(template, encoding="utf-8") as f:
        text = f.read()
    digest.update(text.encode())  # a change to the worker itself is a new version too
    for key in ("@VERSION@", "@FILES@"):
        if key not in text:
            sys.stderr.write("make_worker.py: %s has no %s\n" % (template, key))
            return 1
    text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(files))
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
