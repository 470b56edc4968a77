#!/usr/bin/env python3
"""Writes small PNG files of several colour types into a folder, and beside each NAME.png the
pixels a decoder must hand out for it: NAME.rgba, raw bytes R, G, B, A per pixel, colour
premultiplied by alpha (rounded to nearest), rows top to bottom.

Only zlib and struct are used, so the expected pixels do not come from any image library."""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, colour_type, rows, extra=b"", depth=8):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def premultiplied(r, g, b, a):
    return bytes([(r * a + 127) // 255, (g * a + 127) // 255, (b * a + 127) // 255, a])


def colour(x, y):
    # Values that reach 0 and 255 and odd values between, so every rounding case shows.
    return (x * 37 + y * 11) % 256, (x * 5 + y * 71 + 3) % 256, (255 - x * 29 - y) % 256


def main(out):
    w, h = 7, 5
    cases = {}

    # RGBA with alphas from fully clear to opaque.
    alphas = [0, 1, 127, 128, 200, 254, 255]
    rows, pix = [], b""
    for y in range(h):
        row = []
        for x in range(w):
            r, g, b = colour(x, y)
            a = alphas[(x + y) % len(alphas)]
            row += [r, g, b, a]
            pix += premultiplied(r, g, b, a)
        rows.append(row)
    cases["rgba"] = (png(w, h, 6, rows), pix)

    # RGB: opaque.
    rows, pix = [], b""
    for y in range(h):
        row = []
        for x in range(w):
            r, g, b = colour(x, y)
            row += [r, g, b]
            pix += bytes([r, g, b, 255])
        rows.append(row)
    cases["rgb"] = (png(w, h, 2, rows), pix)

    # Grey with alpha.
    rows, pix = [], b""
    for y in range(h):
        row = []
        for x in range(w):
            v = (x * 41 + y * 13) % 256
            a = alphas[(x * 3 + y) % len(alphas)]
            row += [v, a]
            pix += premultiplied(v, v, v, a)
        rows.append(row)
    cases["grey_alpha"] = (png(w, h, 4, rows), pix)

    # Palette with a transparency table shorter than the palette (later entries are opaque).
    palette = [(255, 0, 0), (0, 255, 0), (10, 20, 250), (99, 150, 201)]
    trns = [0, 128, 77]
    plte = chunk(b"PLTE", b"".join(bytes(c) for c in palette)) + chunk(b"tRNS", bytes(trns))
    rows, pix = [], b""
    for y in range(h):
        row = []
        for x in range(w):
            i = (x + 2 * y) % len(palette)
            row.append(i)
            a = trns[i] if i < len(trns) else 255
            pix += premultiplied(*palette[i], a)
        rows.append(row)
    cases["palette"] = (png(w, h, 3, rows, plte), pix)

    # 16-bit RGBA holding 8-bit values widened (b * 257): any sound reduction to 8 bits gives b back,
    # while reading the samples as linear light would not.
    rows, pix = [], b""
    for y in range(h):
        row = b""
        for x in range(w):
            r, g, b = colour(x, y)
            a = alphas[(2 * x + y) % len(alphas)]
            row += struct.pack(">HHHH", r * 257, g * 257, b * 257, a * 257)
            pix += premultiplied(r, g, b, a)
        rows.append(row)
    cases["rgba16"] = (png(w, h, 6, rows, depth=16), pix)

    for name, (data, pixels) in cases.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(data)
        with open(os.path.join(out, name + ".rgba"), "wb") as f:
            f.write(pixels)
    print(" ".join(sorted(cases)))


if __name__ == "__main__":
    main(sys.argv[1])
