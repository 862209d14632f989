#!/usr/bin/env python3
"""Draws the game's small UI images: the title logo (art/game-logo-horizontal.png,
about 6.4 times as wide as tall, as the menus lay it out), the lock on a
campaign not open yet (art/lock.png) and the broken-wall marker flag (art/red-flag.png: the pole's foot at 59 % of the width, 5.5 %
above the bottom). Plain maths over the machine art's signed-distance shapes;
run from the repository root to redraw them."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_machine_art import Canvas, box, capsule, ellipse, polygon  # noqa: E402


def arc(cx, cy, rx, ry, a0, a1, n=10):
    return [(cx + rx * math.cos(a0 + (a1 - a0) * i / n), cy + ry * math.sin(a0 + (a1 - a0) * i / n))
            for i in range(n + 1)]


# Letters as polylines in a box 0..w wide, 0..1 tall (y down).
def bowl(y0, y1, w):
    r = (y1 - y0) / 2
    return [(0, y0), (w - r * 0.9, y0)] + arc(w - r * 0.9, y0 + r, r * 0.9, r, -math.pi / 2, math.pi / 2)[1:] + [(0, y1)]


GLYPHS = {
    "B": (0.62, [[(0, 0), (0, 1)], bowl(0, 0.48, 0.56), bowl(0.48, 1, 0.62)]),
    "R": (0.62, [[(0, 1), (0, 0)], bowl(0, 0.52, 0.6), [(0.28, 0.52), (0.62, 1)]]),
    "I": (0.34, [[(0.17, 0), (0.17, 1)], [(0, 0), (0.34, 0)], [(0, 1), (0.34, 1)]]),
    "N": (0.66, [[(0, 1), (0, 0), (0.66, 1), (0.66, 0)]]),
    "D": (0.66, [[(0, 0), (0, 1)], [(0, 0), (0.16, 0)] + arc(0.16, 0.5, 0.5, 0.5, -math.pi / 2, math.pi / 2, 16)[0:] + [(0, 1)]]),
    "L": (0.54, [[(0, 0), (0, 1), (0.54, 1)]]),
    "E": (0.54, [[(0.54, 0), (0, 0), (0, 1), (0.54, 1)], [(0, 0.5), (0.44, 0.5)]]),
    "M": (0.82, [[(0, 1), (0, 0), (0.41, 0.62), (0.82, 0), (0.82, 1)]]),
    "A": (0.7, [[(0, 1), (0.35, 0), (0.7, 1)], [(0.14, 0.64), (0.56, 0.64)]]),
    "K": (0.62, [[(0, 0), (0, 1)], [(0.6, 0), (0, 0.62)], [(0.2, 0.44), (0.62, 1)]]),
}


def strokes(c, lines, x0, y0, size, r, color, dx=0, dy=0):
    for line in lines:
        for (ax, ay), (bx, by) in zip(line, line[1:]):
            c.paint(capsule(x0 + ax * size + dx, y0 + ay * size + dy, x0 + bx * size + dx, y0 + by * size + dy, r), color)


def logo():
    text = "BRINDLEMARK"
    size, r, gap = 78, 6.5, 22
    total = sum(GLYPHS[ch][0] * size for ch in text) + gap * (len(text) - 1)
    h = 122
    w = int(round(h * 6.425703))
    c = Canvas(w, h)
    x = (w - total) / 2
    y0 = (h - size) / 2
    placed = []
    for ch in text:
        placed.append((x, GLYPHS[ch][1]))
        x += GLYPHS[ch][0] * size + gap
    # A soft shadow, a dark rim, then the letters lit from above.
    for px, lines in placed:
        strokes(c, lines, px, y0, size, r + 5, (0, 0, 0), 3, 4)
    for px, lines in placed:
        strokes(c, lines, px, y0, size, r + 3, (16, 40, 24))
    for px, lines in placed:
        strokes(c, lines, px, y0, size, r, (120, 230, 140))
    for px, lines in placed:
        strokes(c, lines, px, y0, size, r * 0.35, (200, 255, 210), -1, -2)
    c.save("art/game-logo-horizontal.png")


def lock():
    c = Canvas(64, 80)
    pts = [(14, 44)] + arc(32, 26, 18, 18, math.pi, 2 * math.pi, 16) + [(50, 44)]
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        c.paint(capsule(ax, ay, bx, by, 6), (40, 40, 46))
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        c.paint(capsule(ax, ay, bx, by, 4), (190, 196, 206))
    c.paint(box(32, 58, 28, 21, 6), (40, 40, 46))
    c.paint(box(32, 58, 25, 18, 5), (236, 190, 80), lambda x, y: 1.15 - (y - 40) / 60)
    c.paint(ellipse(32, 54, 5, 5), (50, 40, 20))
    c.paint(polygon([(29, 55), (35, 55), (37, 68), (27, 68)]), (50, 40, 20))
    c.save("art/lock.png")


def flag():
    c = Canvas(128, 128)
    foot_x, foot_y = 0.59 * 128, 128 - 0.055 * 128
    cloth = [(foot_x - 1, 10), (52, 6), (30, 12), (8, 8), (14, 30), (10, 52), (34, 54), (56, 48), (foot_x - 1, 52)]
    c.paint(ellipse(foot_x, foot_y, 12, 4), (0, 0, 0), alpha=0.35)
    c.paint(capsule(foot_x, foot_y, foot_x, 6, 4.5), (20, 16, 16))
    c.paint(polygon(cloth), (20, 16, 16))
    c.paint(capsule(foot_x, foot_y, foot_x, 6, 2.5), (196, 190, 180))
    inner = [(foot_x - 4, 14), (52, 10), (30, 16), (13, 12), (18, 30), (15, 48), (34, 50), (56, 44), (foot_x - 4, 48)]
    c.paint(polygon(inner), (220, 55, 50), lambda x, y: 0.85 + 0.3 * (0.5 + 0.5 * math.sin(x / 9.0)))
    c.paint(ellipse(foot_x, 6, 4, 4), (236, 200, 90))
    c.save("art/red-flag.png")


if __name__ == "__main__":
    logo()
    lock()
    flag()
