#!/usr/bin/env python3
"""Draws the particle images the fire and gas effects sample (white, tinted
when drawn): art/flame.png (a flame, tip up), art/smoke.png (a puff) and
art/particle-smoke.png (a gas wisp). Plain maths, no libraries beyond the
standard ones; run from the repository root to redraw them."""
import math
import random
import struct
import zlib


def write_png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def lumps(seed, count, spread):
    r = random.Random(seed)
    return [(r.uniform(-spread, spread), r.uniform(-spread, spread), r.uniform(0.5, 0.7)) for _ in range(count)]


def image(w, h, alpha_at):
    px = []
    for y in range(h):
        for x in range(w):
            a = alpha_at((x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1)
            px += [255, 255, 255, int(round(255 * min(max(a, 0.0), 1.0)))]
    return px


def flame(u, v):
    # v from -1 (top) to 1 (bottom): a round base narrowing to a tip.
    t = (1 - v) / 2  # 0 at the base, 1 at the tip
    half = 0.8 * math.sqrt(max(1 - t, 0)) * min(1.0, math.sqrt(max(t, 0) * 6))
    if half <= 0.001:
        return 0
    edge = 1 - abs(u + 0.06 * math.sin(t * 6)) / half
    return smooth(edge / 0.5) * smooth((1 - t) / 0.35)


PUFF = lumps(7, 9, 0.3)
WISP = lumps(11, 6, 0.45)


def puff(u, v):
    a = 0
    for cx, cy, r in PUFF:
        d = math.hypot(u - cx, v - cy) / r
        a = max(a, smooth(1 - d) * 0.9)
    return a * smooth((1 - math.hypot(u, v)) / 0.3)


def wisp(u, v):
    a = 0
    for cx, cy, r in WISP:
        d = math.hypot((u - cx) * 0.8, (v - cy) * 1.4) / r
        a += smooth(1 - d) * 0.45
    return min(a, 0.85) * smooth((1 - math.hypot(u, v)) / 0.35)


if __name__ == "__main__":
    write_png("art/flame.png", 48, 96, image(48, 96, flame))
    write_png("art/smoke.png", 96, 96, image(96, 96, puff))
    write_png("art/particle-smoke.png", 96, 96, image(96, 96, wisp))
