#!/usr/bin/env python3
"""Draws the sample pictures of Sample.elf as small PNG files in this folder.

The PNGs are committed; run this script again only to change the art. It needs nothing but
the Python standard library. Every picture is drawn in the indices of one palette:

  0          black, the transparent index of sprites
  1-9        the display's low static colours (never used in art)
  10-225     nine hues in 24 shades each, dark to light
  226-245    twenty greys, dark to light
  246-255    the display's high static colours (never used in art)

Outputs: palette.png (a 16 by 16 swatch), back.png (640 by 480), ball.png, star.png,
arrow.png (a true-colour sprite with alpha, mapped to the palette by imgtool), badge.png,
and spin0.png-spin3.png (the frames of the 'IMG#' set).
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

LOW_STATICS = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
               (0, 128, 128), (192, 192, 192), (192, 220, 192), (166, 202, 240)]
HIGH_STATICS = [(255, 251, 240), (160, 160, 164), (128, 128, 128), (255, 0, 0), (0, 255, 0),
                (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]

# Hue anchors (red, green, blue at full strength): red, orange, yellow, green, teal, sky,
# blue, violet, pink.
HUES = [(220, 40, 40), (240, 140, 30), (245, 215, 40), (60, 170, 70), (30, 160, 150),
        (70, 170, 235), (50, 80, 200), (130, 70, 190), (230, 110, 170)]
SHADES = 24


def build_palette():
    pal = list(LOW_STATICS)
    for hue in HUES:
        for s in range(SHADES):
            t = s / (SHADES - 1)
            # From a dark tone through the hue to a pale tint.
            if t < 0.6:
                k = 0.25 + 0.75 * t / 0.6
                pal.append(tuple(int(c * k) for c in hue))
            else:
                k = (t - 0.6) / 0.4 * 0.8
                pal.append(tuple(int(c + (255 - c) * k) for c in hue))
    for g in range(20):
        v = 20 + g * 11
        pal.append((v, v, v))
    pal.extend(HIGH_STATICS)
    assert len(pal) == 256
    return pal


PALETTE = build_palette()


def shade(hue, s):
    """Palette index of shade s (0 dark .. 23 light) of hue number hue."""
    return 10 + hue * SHADES + max(0, min(SHADES - 1, s))


def grey(g):
    return 226 + max(0, min(19, g))


RED, ORANGE, YELLOW, GREEN, TEAL, SKY, BLUE, VIOLET, PINK = range(9)


def chunk(kind, data):
    c = kind + data
    return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)


def write_png(name, width, height, rows, palette=None, transparent_zero=False, rgba=False):
    """rows: list of bytes objects (indices, or RGBA quadruples when rgba)."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    color_type = 6 if rgba else 3
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
    if not rgba:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
        if transparent_zero:
            out += chunk(b"tRNS", b"\x00")
    out += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(out)


class Canvas:
    def __init__(self, width, height, fill=0):
        self.w, self.h = width, height
        self.px = [bytearray([fill]) * width for _ in range(height)]

    def put(self, x, y, v):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = v

    def rect(self, x0, y0, x1, y1, v):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y][x] = v

    def fill_where(self, inside, v, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                if inside(x + 0.5, y + 0.5):
                    self.px[y][x] = v

    def disc(self, cx, cy, r, v):
        self.fill_where(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, v,
                        (int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2))

    def polygon(self, pts, v):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        def inside(x, y):
            n, c = len(pts), False
            for i in range(n):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    c = not c
            return c
        self.fill_where(inside, v, (int(min(xs)) - 1, int(min(ys)) - 1, int(max(xs)) + 2, int(max(ys)) + 2))

    def save(self, name, transparent_zero=False):
        write_png(name, self.w, self.h, self.px, PALETTE, transparent_zero)


def star_points(cx, cy, outer, inner, n=5, turn=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def palette_swatch():
    c = Canvas(16, 16)
    for i in range(256):
        c.put(i % 16, i // 16, i)
    c.save("palette.png")


def background():
    c = Canvas(640, 480)
    # Sky in flat bands, light at the horizon.
    for band in range(12):
        c.rect(0, band * 25, 640, band * 25 + 25, shade(SKY, 10 + band))
    c.disc(520, 90, 46, shade(YELLOW, 16))
    c.disc(520, 90, 36, shade(YELLOW, 20))
    # Hills: two rows of triangles.
    for i, x in enumerate(range(-80, 720, 160)):
        c.polygon([(x, 300), (x + 110, 170 + (i % 2) * 30), (x + 220, 300)], shade(GREEN, 6 + (i % 2) * 2))
    for x in range(-40, 700, 120):
        c.polygon([(x, 300), (x + 60, 230), (x + 120, 300)], shade(GREEN, 11))
    # Ground: a checker of tiles in two shades, and a path.
    for ty in range(6):
        for tx in range(16):
            v = shade(GREEN, 13 if (tx + ty) % 2 else 15)
            c.rect(tx * 40, 300 + ty * 30, tx * 40 + 40, 330 + ty * 30, v)
    c.polygon([(280, 480), (300, 300), (340, 300), (360, 480)], shade(ORANGE, 18))
    # A frame of grey round the whole picture.
    for d in range(4):
        g = grey(6 + d * 3)
        c.rect(d, d, 640 - d, d + 1, g)
        c.rect(d, 479 - d, 640 - d, 480 - d, g)
        c.rect(d, d, d + 1, 480 - d, g)
        c.rect(639 - d, d, 640 - d, 480 - d, g)
    c.save("back.png")


def ball():
    c = Canvas(33, 33)
    c.disc(16.5, 16.5, 16, shade(RED, 8))
    c.disc(15, 15, 13, shade(RED, 12))
    c.disc(11, 11, 5, shade(RED, 20))
    c.save("ball.png", transparent_zero=True)


def star():
    c = Canvas(40, 38)
    c.polygon(star_points(20, 20, 19, 8), shade(ORANGE, 9))
    c.polygon(star_points(20, 20, 15, 6), shade(YELLOW, 14))
    c.save("star.png", transparent_zero=True)


def badge():
    # The picture stored both as 'PCX ' and as 'IMG ' under one id.
    c = Canvas(24, 24)
    c.polygon([(12, 1), (23, 12), (12, 23), (1, 12)], shade(VIOLET, 10))
    c.rect(8, 8, 16, 16, shade(PINK, 16))
    c.save("badge.png", transparent_zero=True)


def arrow():
    # True colour with alpha: imgtool maps it onto the palette.
    w, h = 28, 20
    body = PALETTE[shade(BLUE, 10)]
    tip = PALETTE[shade(TEAL, 12)]
    pts = [(0, 7), (16, 7), (16, 1), (27, 10), (16, 19), (16, 13), (0, 13)]
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            inside = False
            px, py = x + 0.5, y + 0.5
            for i in range(len(pts)):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
                if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                    inside = not inside
            colour = tip if x >= 16 else body
            row += bytes(colour) + (b"\xff" if inside else b"\x00")
        rows.append(row)
    write_png("arrow.png", w, h, rows, rgba=True)


def spin_frames():
    for f in range(4):
        c = Canvas(32, 32)
        a = f * math.pi / 8
        pts = [(16 + 13 * math.cos(a + k * math.pi / 2), 16 + 13 * math.sin(a + k * math.pi / 2)) for k in range(4)]
        c.polygon(pts, shade(TEAL, 9 + f * 2))
        c.disc(16, 16, 3, grey(19))
        c.save("spin%d.png" % f, transparent_zero=True)


if __name__ == "__main__":
    palette_swatch()
    background()
    ball()
    star()
    badge()
    arrow()
    spin_frames()
