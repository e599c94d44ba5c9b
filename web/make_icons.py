#!/usr/bin/env python3
"""Draws the page's icons: a crowd running up a road, full-bleed, so the same picture serves as a plain and
as a maskable icon (everything that matters stays inside the middle 80 %, the part every mask keeps).

    make_icons.py OUT_FOLDER     writes icon-192.png and icon-512.png

Plain Python (zlib for the PNG stream); edges are smoothed by their distance to each shape."""
import math
import os
import struct
import sys
import zlib

SKY_TOP, SKY_BOTTOM = (0x1B, 0x2A, 0x4A), (0x2F, 0x80, 0xED)
ROAD = (0xE8, 0xE4, 0xDA)
ROAD_EDGE = (0xFF, 0xE0, 0x66)
AGENT = (0x1E, 0x5B, 0xD6)
LEADER = (0xFF, 0xE0, 0x66)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def coverage(distance, pixel):
    """How much of a pixel a shape covers, from the pixel centre's signed distance to it (negative inside)."""
    return max(0.0, min(1.0, 0.5 - distance / pixel))


# The crowd in unit coordinates (0..1, y down): rows widening towards the viewer, a leader in front.
AGENTS = [(0.5, 0.36, 0.055, LEADER)]
for row, count in enumerate((2, 3, 4)):
    y = 0.47 + row * 0.11
    r = 0.058 + row * 0.006
    for i in range(count):
        AGENTS.append((0.5 + (i - (count - 1) / 2) * (2.25 * r), y, r, AGENT))


def road_distance(x, y):
    """Signed distance (unit coordinates, roughly) to a road narrowing towards the horizon at y = 0.12."""
    return max(abs(x - 0.5) - (0.06 + (y - 0.12) * 0.42), 0.12 - y)


def pixel(x, y, size):
    p = 1.0 / size
    colour = mix(SKY_TOP, SKY_BOTTOM, y)
    d = road_distance(x, y)
    colour = mix(colour, ROAD_EDGE, coverage(d - 0.018, p))
    colour = mix(colour, ROAD, coverage(d, p))
    for ax, ay, r, c in AGENTS:
        # A body (circle) with a head above it, each with a dark rim so the crowd reads at 48 pixels.
        for cx, cy, cr in ((ax, ay, r), (ax, ay - r * 1.35, r * 0.55)):
            dist = math.hypot(x - cx, y - cy) - cr
            if dist > 2 * p + 0.012:
                continue
            colour = mix(colour, (0x10, 0x18, 0x30), coverage(dist - 0.012, p))
            colour = mix(colour, c, coverage(dist, p))
    return colour


def png(size):
    rows = bytearray()
    for j in range(size):
        rows.append(0)  # no filter
        y = (j + 0.5) / size
        for i in range(size):
            rows.extend(int(round(v)) for v in pixel((i + 0.5) / size, y, size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_icons.py OUT_FOLDER\n")
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for size in (192, 512):
        path = os.path.join(argv[1], "icon-%d.png" % size)
        with open(path + ".tmp", "wb") as f:
            f.write(png(size))
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
