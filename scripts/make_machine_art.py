#!/usr/bin/env python3
"""Draws the machine images of the battle view, seen from straight above with
the nose to the right (the image's top edge is the machine's left side):
art/vehicles/APC.png (light, so the bus and bulldozer tints read on it),
tank_body.png and tank_top.png (one canvas; the turret turns about the
pixel (370, 400) of both, the [art] tank_turret_pivot default),
battleship.png, helicopter-body.png and helicopter-blades.png,
b2-bomber.png, paratrooper-plane.png, ac-130.png, art/cruise-missile.png and
art/mortar-shell.png (the canvas is the shell itself, tail to nose, since the
flying shell's image is sized by the whole canvas). Plain maths
over signed distances, no libraries beyond the standard ones; run from the
repository root to redraw them."""
import math
import os
import struct
import zlib


def write_png(path, w, h, pixels):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw += bytes(pixels[y * w * 4:(y + 1) * w * 4])

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---- shapes: signed distance in pixels (negative inside) and a bounding box ----

def box(cx, cy, hw, hh, r=0.0, angle=0.0):
    ca, sa = math.cos(angle), math.sin(angle)
    ext = math.hypot(hw, hh) + 1

    def sd(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * ca + dy * sa, -dx * sa + dy * ca
        qx, qy = abs(u) - hw + r, abs(v) - hh + r
        out = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return out + min(max(qx, qy), 0.0) - r
    return sd, (cx - ext, cy - ext, cx + ext, cy + ext)


def ellipse(cx, cy, rx, ry):
    def sd(x, y):
        k = math.hypot((x - cx) / rx, (y - cy) / ry)
        return (k - 1) * min(rx, ry)
    return sd, (cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1)


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy or 1e-9

    def sd(x, y):
        t = min(max(((x - ax) * dx + (y - ay) * dy) / l2, 0.0), 1.0)
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return sd, (min(ax, bx) - r - 1, min(ay, by) - r - 1, max(ax, bx) + r + 1, max(ay, by) + r + 1)


def polygon(pts):
    n = len(pts)

    def sd(x, y):
        d = 1e18
        inside = False
        for i in range(n):
            ax, ay = pts[i - 1]
            bx, by = pts[i]
            ex, ey = bx - ax, by - ay
            l2 = ex * ex + ey * ey or 1e-9
            t = min(max(((x - ax) * ex + (y - ay) * ey) / l2, 0.0), 1.0)
            d = min(d, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (by - ay):
                inside = not inside
        return -d if inside else d
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return sd, (min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1)


def mirrored(pts, cy):
    """A polygon from its upper half: the points, then their mirror in reverse."""
    return pts + [(x, 2 * cy - y) for x, y in reversed(pts)]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)  # straight RGBA, 0..1

    def paint(self, shape, color, shade=None, alpha=1.0):
        """Paints a shape over the canvas; shade(x, y) scales the colour."""
        sd, (x0, y0, x1, y1) = shape
        r, g, b = (c / 255.0 for c in color)
        for y in range(max(int(y0), 0), min(int(y1) + 2, self.h)):
            for x in range(max(int(x0), 0), min(int(x1) + 2, self.w)):
                cov = min(max(0.5 - sd(x + 0.5, y + 0.5), 0.0), 1.0) * alpha
                if cov <= 0:
                    continue
                k = shade(x + 0.5, y + 0.5) if shade else 1.0
                i = (y * self.w + x) * 4
                p = self.px
                a0 = p[i + 3]
                a = cov + a0 * (1 - cov)
                for c, v in enumerate((r * k, g * k, b * k)):
                    p[i + c] = (min(max(v, 0.0), 1.0) * cov + p[i + c] * a0 * (1 - cov)) / a
                p[i + 3] = a

    def save(self, path):
        write_png(path, self.w, self.h, [int(round(v * 255)) for v in self.px])


def across(cy, half, lo=0.8, hi=1.15):
    """A shade rounding a body across its width: lit on the upper side."""
    def f(x, y):
        t = min(max((y - cy) / half, -1.0), 1.0)
        return hi - (hi - lo) * (t + 1) / 2 - 0.15 * t * t
    return f


# ---- the machines ----

def apc():
    c = Canvas(256, 112)
    cy = 56
    for y in (18, 94):  # wheels under the hull's edges
        for x in (52, 100, 156, 204):
            c.paint(box(x, y, 15, 9, 4), (40, 40, 38))
    c.paint(box(128, cy, 118, 38, 10), (196, 196, 186), across(cy, 38))
    c.paint(polygon([(206, 20), (246, 36), (246, 76), (206, 92)]), (180, 180, 170), across(cy, 38))  # sloped nose
    c.paint(box(120, cy, 70, 28, 6), (214, 214, 206), across(cy, 28, 0.9, 1.1))  # roof
    c.paint(box(215, cy, 6, 22, 2), (60, 70, 80))  # driver's vision slit
    for y in (42, 70):
        c.paint(box(70, y, 14, 9, 3), (150, 150, 142))  # hatches
    c.paint(ellipse(150, cy, 14, 14), (130, 130, 124))
    c.paint(capsule(150, cy, 190, cy, 3), (70, 70, 66))  # roof gun
    c.save("art/vehicles/APC.png")


def tank():
    body = Canvas(800, 800)
    cy = 400
    olive, track = (96, 112, 64), (44, 44, 40)
    for y in (226, 574):
        body.paint(box(400, y, 360, 34, 16), track)
        for x in range(60, 760, 40):
            body.paint(box(x, y, 5, 32, 2), (64, 64, 58))  # track links
    body.paint(box(400, cy, 340, 150, 18), olive, across(cy, 150))
    body.paint(polygon([(700, 252), (752, 290), (752, 510), (700, 548)]), (86, 100, 58), across(cy, 150))
    body.paint(box(120, cy, 44, 110, 10), (78, 92, 52))  # engine deck
    for y in (330, 370, 410, 450):
        body.paint(box(120, y, 36, 6, 3), (58, 68, 40))  # its grilles
    body.paint(box(660, cy, 16, 40, 6), (54, 62, 44))  # driver's hatch
    body.save("art/vehicles/tank_body.png")

    top = Canvas(800, 800)
    px, py = 370, 400
    top.paint(capsule(px + 100, py, px + 390, py, 14), (70, 82, 48), across(py, 14, 0.85, 1.15))  # barrel
    top.paint(box(px + 384, py, 16, 20, 4), (60, 70, 42))  # muzzle brake
    top.paint(polygon(mirrored([(px - 150, py - 70), (px - 40, py - 128), (px + 90, py - 118),
                                (px + 150, py - 60)], py)), (110, 128, 74), across(py, 128))
    top.paint(ellipse(px - 40, py - 52, 30, 30), (90, 106, 60))  # commander's cupola
    top.paint(ellipse(px - 40, py - 52, 18, 18), (70, 84, 48))
    top.paint(box(px + 40, py + 60, 26, 16, 5), (90, 106, 60))  # loader's hatch
    top.save("art/vehicles/tank_top.png")


def battleship():
    c = Canvas(1200, 160)
    cy = 80
    hull = polygon(mirrored([(12, 62), (60, 16), (760, 8), (1040, 14), (1188, cy - 1)], cy))
    c.paint(hull, (150, 158, 170), across(cy, 72))
    deck = polygon(mirrored([(40, 64), (80, 26), (760, 20), (1020, 26), (1150, cy - 1)], cy))
    c.paint(deck, (176, 164, 138), lambda x, y: 0.95 + 0.05 * math.sin(x * 0.9))  # planked deck
    grey = (128, 136, 148)
    for x, ang in ((920, 0.0), (780, 0.0), (230, math.pi)):  # gun turrets
        c.paint(ellipse(x, cy, 34, 30), grey, across(cy, 30))
        sgn = 1 if ang == 0.0 else -1
        for dy in (-9, 9):
            c.paint(capsule(x + sgn * 20, cy + dy, x + sgn * 92, cy + dy, 4), (96, 102, 112))
    c.paint(box(560, cy, 150, 34, 8), (160, 168, 180), across(cy, 34))  # superstructure
    c.paint(box(600, cy, 60, 22, 6), (184, 190, 200), across(cy, 22))  # bridge
    c.paint(ellipse(470, cy, 22, 16), (70, 72, 78))  # funnel
    c.paint(ellipse(470, cy, 14, 9), (30, 30, 34))
    for x in range(330, 420, 30):
        for dy in (-28, 28):
            c.paint(ellipse(x, cy + dy, 9, 7), (110, 116, 126))  # secondary guns
    c.save("art/vehicles/battleship.png")


def helicopter():
    c = Canvas(256, 256)
    cy = 128
    c.paint(capsule(64, cy, 120, cy, 6), (70, 82, 60), across(cy, 6))  # tail boom
    c.paint(box(60, cy, 5, 18, 2), (62, 72, 52))  # tail fin, seen from above
    c.paint(ellipse(138, cy, 34, 21), (84, 98, 70), across(cy, 21))  # fuselage
    c.paint(ellipse(160, cy, 14, 13), (140, 180, 200), across(cy, 13, 0.8, 1.3))  # canopy
    for y in (cy - 26, cy + 26):
        c.paint(box(128, y, 18, 5, 2), (60, 70, 50))  # stub wings
        c.paint(ellipse(118, y, 8, 6), (50, 56, 44))  # rocket pods
    c.save("art/vehicles/helicopter-body.png")

    b = Canvas(256, 256)
    for ang in (0.0, math.pi / 2):
        b.paint(box(128, 128, 58, 3, 2, ang), (40, 40, 40), alpha=0.85)
    b.paint(ellipse(128, 128, 6, 6), (60, 60, 60))
    b.save("art/vehicles/helicopter-blades.png")


def plane(wing, color, engines, nose):
    c = Canvas(256, 256)
    cy = 128
    c.paint(polygon(mirrored(wing, cy)), color, across(cy, 80, 0.85, 1.1))
    for x, y in engines:
        for s in (y, 2 * cy - y):
            c.paint(ellipse(x, s, 12, 6), (70, 72, 76))
    c.paint(nose(cy), tuple(int(v * 0.95) for v in color), across(cy, 12))
    return c


def planes():
    # The bomber: a flying wing with a saw-tooth trailing edge.
    cy = 128
    wing = [(186, cy - 6), (120, cy - 88), (104, cy - 88), (112, cy - 60), (92, cy - 44), (100, cy - 22),
            (84, cy - 6)]
    c = plane(wing, (60, 62, 70), [(128, 112)], lambda cy: ellipse(150, cy, 36, 10))
    c.paint(ellipse(170, 128, 10, 5), (110, 130, 150))  # cockpit
    c.save("art/vehicles/b2-bomber.png")

    def transport(cy):
        return capsule(70, cy, 190, cy, 11)
    wing = [(138, cy - 4), (132, cy - 86), (118, cy - 86), (116, cy - 4)]
    c = plane(wing, (120, 128, 112), [(138, 68), (138, 96)], transport)
    c.paint(polygon(mirrored([(80, cy - 4), (70, cy - 34), (60, cy - 34), (62, cy - 4)], cy)), (110, 118, 102))
    c.paint(ellipse(186, cy, 6, 6), (110, 130, 150))
    c.save("art/vehicles/paratrooper-plane.png")

    # The gunship: the same airframe, light so colors.ac130 tints it, guns to port.
    c = plane(wing, (200, 200, 196), [(138, 68), (138, 96)], transport)
    c.paint(polygon(mirrored([(80, cy - 4), (70, cy - 34), (60, cy - 34), (62, cy - 4)], cy)), (186, 186, 182))
    for x in (110, 140, 160):
        c.paint(capsule(x, cy - 10, x, cy - 22, 3), (60, 60, 60))
    c.paint(ellipse(186, cy, 6, 6), (110, 130, 150))
    c.save("art/vehicles/ac-130.png")


def missile():
    c = Canvas(128, 24)
    cy = 12
    c.paint(capsule(12, cy, 112, cy, 5), (200, 200, 196), across(cy, 5))
    c.paint(polygon([(112, cy - 5), (124, cy), (112, cy + 5)]), (180, 60, 40))
    c.paint(box(50, cy, 6, 11, 1), (150, 150, 146))  # wings
    c.paint(polygon(mirrored([(4, cy - 2), (8, cy - 10), (18, cy - 10), (22, cy - 2)], cy)), (150, 150, 146))
    c.save("art/cruise-missile.png")


def shell():
    c = Canvas(96, 24)
    cy = 12
    fin = (70, 74, 70)
    c.paint(polygon(mirrored([(1, cy - 11), (10, cy - 11), (24, cy - 4), (24, cy)], cy)), fin)  # tail fins
    c.paint(box(16, cy, 12, 3, 1), (90, 94, 88))  # tail boom
    c.paint(polygon(mirrored([(26, cy - 5), (40, cy - 9), (66, cy - 9), (84, cy - 6), (95, cy - 1)], cy)),
            (92, 108, 70), across(cy, 9, 0.7, 1.25))  # body and ogive nose
    c.paint(box(72, cy, 3, 8, 1), (196, 160, 70), across(cy, 8, 0.8, 1.2))  # brass driving band
    c.paint(box(92, cy, 3, 2, 1), (176, 170, 150))  # fuze tip
    c.save("art/mortar-shell.png")


if __name__ == "__main__":
    apc()
    tank()
    battleship()
    helicopter()
    planes()
    missile()
    shell()
