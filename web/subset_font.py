#!/usr/bin/env python3
"""Cuts a TrueType font down to the printable ASCII glyphs the renderer bakes (32..126).

The web package is downloaded by phones, and a whole DejaVu face is about 700 KB, of which the renderer's
atlas uses under 2 %. The kept glyphs are renumbered (0 stays .notdef), composite glyphs keep the parts they
are built from, and only the tables a TrueType reader needs are written: cmap (a fresh format 4 map), glyf,
head, hhea, hmtx, loca, maxp, name (the copyright and licence notices travel with the font), OS/2, and post
(format 3, no glyph names).

usage: subset_font.py IN.ttf OUT.ttf
"""
import struct
import sys

FIRST, LAST = 32, 126
KEEP_AS_IS = (b"head", b"hhea", b"maxp", b"name", b"OS/2")

ARG_1_AND_2_ARE_WORDS = 0x0001
WE_HAVE_A_SCALE = 0x0008
MORE_COMPONENTS = 0x0020
WE_HAVE_AN_X_AND_Y_SCALE = 0x0040
WE_HAVE_A_TWO_BY_TWO = 0x0080


class FontError(Exception):
    pass


def tables_of(data):
    if len(data) < 12:
        raise FontError("too short for a font")
    version, count = struct.unpack(">IH", data[:6])
    if version not in (0x00010000, 0x74727565):
        raise FontError("not a TrueType font (version 0x%08x)" % version)
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if offset + length > len(data):
            raise FontError("table %r runs past the end of the file" % tag)
        tables[tag] = data[offset:offset + length]
    for tag in (b"cmap", b"glyf", b"head", b"hhea", b"hmtx", b"loca", b"maxp"):
        if tag not in tables:
            raise FontError("the font has no %r table" % tag.decode())
    return tables


def cmap_lookup(cmap):
    """Code point -> glyph id for FIRST..LAST, from a Windows Unicode (3,1 or 3,10) or Unicode (0,*) map."""
    _, count = struct.unpack(">HH", cmap[:4])
    best = None
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        fmt = struct.unpack(">H", cmap[offset:offset + 2])[0]
        if fmt in (4, 12) and (platform == 0 or (platform == 3 and encoding in (1, 10))):
            if best is None or fmt == 4:
                best = (fmt, offset)
    if best is None:
        raise FontError("no Unicode character map")
    fmt, offset = best
    sub = cmap[offset:]
    found = {}
    if fmt == 4:
        segs = struct.unpack(">H", sub[6:8])[0] // 2
        ends = struct.unpack(">%dH" % segs, sub[14:14 + 2 * segs])
        base = 16 + 2 * segs
        starts = struct.unpack(">%dH" % segs, sub[base:base + 2 * segs])
        deltas = struct.unpack(">%dh" % segs, sub[base + 2 * segs:base + 4 * segs])
        range_at = base + 4 * segs
        ranges = struct.unpack(">%dH" % segs, sub[range_at:range_at + 2 * segs])
        for code in range(FIRST, LAST + 1):
            for s in range(segs):
                if starts[s] <= code <= ends[s]:
                    if ranges[s] == 0:
                        gid = (code + deltas[s]) & 0xFFFF
                    else:
                        at = range_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                        gid = struct.unpack(">H", sub[at:at + 2])[0]
                        if gid:
                            gid = (gid + deltas[s]) & 0xFFFF
                    if gid:
                        found[code] = gid
                    break
    else:
        groups = struct.unpack(">I", sub[12:16])[0]
        for g in range(groups):
            start, end, gid0 = struct.unpack(">III", sub[16 + 12 * g:28 + 12 * g])
            for code in range(max(start, FIRST), min(end, LAST) + 1):
                found[code] = gid0 + code - start
    return found


def glyph_ranges(tables, glyphs):
    long_loca = struct.unpack(">h", tables[b"head"][50:52])[0] == 1
    loca = tables[b"loca"]
    if long_loca:
        offsets = struct.unpack(">%dI" % (glyphs + 1), loca[:4 * (glyphs + 1)])
    else:
        offsets = [2 * o for o in struct.unpack(">%dH" % (glyphs + 1), loca[:2 * (glyphs + 1)])]
    return offsets


def components(glyph):
    """(offset of the glyph index field, glyph index) for each part of a composite glyph."""
    if len(glyph) < 10 or struct.unpack(">h", glyph[:2])[0] >= 0:
        return []
    parts = []
    at = 10
    while True:
        flags, gid = struct.unpack(">HH", glyph[at:at + 4])
        parts.append((at + 2, gid))
        at += 4 + (4 if flags & ARG_1_AND_2_ARE_WORDS else 2)
        if flags & WE_HAVE_A_SCALE:
            at += 2
        elif flags & WE_HAVE_AN_X_AND_Y_SCALE:
            at += 4
        elif flags & WE_HAVE_A_TWO_BY_TWO:
            at += 8
        if not flags & MORE_COMPONENTS:
            return parts


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def subset(data):
    tables = tables_of(data)
    glyphs = struct.unpack(">H", tables[b"maxp"][4:6])[0]
    metrics = struct.unpack(">H", tables[b"hhea"][34:36])[0]
    offsets = glyph_ranges(tables, glyphs)
    glyf = tables[b"glyf"]

    def glyph(g):
        return glyf[offsets[g]:offsets[g + 1]]

    codes = cmap_lookup(tables[b"cmap"])
    keep = [0]
    todo = sorted(set(codes.values()))
    while todo:
        g = todo.pop(0)
        if g in keep or g >= glyphs:
            continue
        keep.append(g)
        todo.extend(part for _, part in components(glyph(g)))
    new_id = {old: new for new, old in enumerate(keep)}

    hmtx = tables[b"hmtx"]

    def metric(g):
        if g < metrics:
            return struct.unpack(">Hh", hmtx[4 * g:4 * g + 4])
        advance = struct.unpack(">H", hmtx[4 * (metrics - 1):4 * metrics])[0]
        lsb = struct.unpack(">h", hmtx[4 * metrics + 2 * (g - metrics):4 * metrics + 2 * (g - metrics) + 2])[0]
        return advance, lsb

    new_glyf = bytearray()
    new_loca = [0]
    new_hmtx = bytearray()
    for old in keep:
        g = bytearray(glyph(old))
        for at, part in components(bytes(g)):
            struct.pack_into(">H", g, at, new_id[part])
        g += b"\0" * (-len(g) % 4)
        new_glyf += g
        new_loca.append(len(new_glyf))
        new_hmtx += struct.pack(">Hh", *metric(old))

    # One segment per character keeps the map simple; 95 segments are under a kilobyte.
    chars = sorted(codes)
    segs = len(chars) + 1
    ends = chars + [0xFFFF]
    starts = chars + [0xFFFF]
    deltas = [(new_id[codes[c]] - c) & 0xFFFF for c in chars] + [1]
    search = 2 ** (segs.bit_length() - 1)
    body = struct.pack(">HHHH", segs * 2, search * 2, search.bit_length() - 1, segs * 2 - search * 2)
    body += struct.pack(">%dH" % segs, *ends) + b"\0\0" + struct.pack(">%dH" % segs, *starts)
    body += struct.pack(">%dH" % segs, *deltas) + struct.pack(">%dH" % segs, *([0] * segs))
    sub4 = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    cmap = struct.pack(">HH", 0, 1) + struct.pack(">HHI", 3, 1, 12) + sub4

    out = {tag: bytearray(tables[tag]) for tag in KEEP_AS_IS if tag in tables}
    struct.pack_into(">h", out[b"head"], 50, 1)  # long loca offsets
    struct.pack_into(">I", out[b"head"], 8, 0)   # checksum adjustment, set below
    struct.pack_into(">H", out[b"maxp"], 4, len(keep))
    struct.pack_into(">H", out[b"hhea"], 34, len(keep))
    out[b"cmap"] = cmap
    out[b"glyf"] = bytes(new_glyf)
    out[b"loca"] = struct.pack(">%dI" % len(new_loca), *new_loca)
    out[b"hmtx"] = bytes(new_hmtx)
    if b"post" in tables:
        post = bytearray(tables[b"post"][:32])
        struct.pack_into(">I", post, 0, 0x00030000)
        out[b"post"] = bytes(post)

    tags = sorted(out)
    search = 2 ** (len(tags).bit_length() - 1)
    head = struct.pack(">IHHHH", 0x00010000, len(tags), search * 16, search.bit_length() - 1,
                       len(tags) * 16 - search * 16)
    offset = 12 + 16 * len(tags)
    directory = b""
    blob = b""
    for tag in tags:
        table = bytes(out[tag])
        directory += struct.pack(">4sIII", tag, checksum(table), offset + len(blob), len(table))
        blob += table + b"\0" * (-len(table) % 4)
    font = bytearray(head + directory + blob)
    head_at = 12 + 16 * len(tags) + sum(len(bytes(out[t])) + (-len(bytes(out[t])) % 4) for t in tags[:tags.index(b"head")])
    struct.pack_into(">I", font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font), len(keep), len(codes)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        with open(argv[1], "rb") as f:
            data = f.read()
        font, kept, chars = subset(data)
    except (OSError, FontError, struct.error) as e:
        sys.stderr.write("subset_font: %s: %s\n" % (argv[1], e))
        return 1
    if chars < LAST - FIRST + 1:
        sys.stderr.write("subset_font: %s: warning: only %d of the %d printable ASCII characters are in the font\n"
                         % (argv[1], chars, LAST - FIRST + 1))
    with open(argv[2], "wb") as f:
        f.write(font)
    print("subset_font: %s -> %s: %d glyphs, %d bytes (from %d)" % (argv[1], argv[2], kept, len(font), len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
