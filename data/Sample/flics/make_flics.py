#!/usr/bin/env python3
"""Draws the frames of the sample FLIC animations of Sample.elf as indexed PNGs in this folder.

The PNGs are committed; run this script again only to change the art. It needs nothing but
the Python standard library and ../art/make_art.py, whose palette the frames are drawn in.
flictool makes the FLICs from the manifests at build time:

  wheel.txt   a wheel of four spokes turning a quarter turn, 15 by 15 (an odd width), opaque:
              a texture, stepped round and round, so it is made with a ring frame
  ripple.txt  water ripples running across, 32 by 16, opaque: a texture, with a ring frame
  door.txt    a panel that opens from its centre (frames 1-6) and closes again (frames 7-12),
              64 by 48: a dialog flic, played to its last frame, so it has no ring frame. Its
              first pixel is index 0, so the program shows it with index 0 transparent and
              only the panel covers what lies below.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art"))
import make_art  # noqa: E402
from make_art import Canvas, shade, grey, SKY, TEAL, ORANGE, YELLOW, BLUE  # noqa: E402


def save(canvas, name):
    make_art.write_png(os.path.join(HERE, name), canvas.w, canvas.h, canvas.px, make_art.PALETTE)


def wheel(k):
    c = Canvas(15, 15, shade(SKY, 14))
    c.disc(7.5, 7.5, 7, shade(ORANGE, 8))
    c.disc(7.5, 7.5, 5.5, shade(SKY, 17))
    a0 = k * math.pi / 16  # a quarter turn in eight steps
    for s in range(4):
        a = a0 + s * math.pi / 2
        for t in range(0, 12):
            r = t * 0.5
            c.put(int(7.5 + r * math.cos(a)), int(7.5 + r * math.sin(a)), shade(ORANGE, 4))
    c.disc(7.5, 7.5, 1.5, shade(YELLOW, 16))
    return c


def ripple(k):
    c = Canvas(32, 16)
    for y in range(16):
        for x in range(32):
            v = math.sin((x - k * 32 / 6) * 2 * math.pi / 32 + y * 0.4)
            c.put(x, y, shade(TEAL, 10 + int(round(4 * v))))
    return c


def door(k):
    # Frames 1-6 open the panel, 7-12 close it again.
    size = k if k <= 6 else 13 - k
    c = Canvas(64, 48, 0)
    hw, hh = 5 * size + 2, 4 * size
    x0, y0, x1, y1 = 32 - hw, 24 - hh, 32 + hw, 24 + hh
    c.rect(x0, y0, x1, y1, grey(4))
    c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, shade(BLUE, 14))
    c.rect(x0 + 3, y0 + 3, x1 - 3, y0 + 5, shade(BLUE, 20))
    return c


def main():
    for k in range(8):
        save(wheel(k), "wheel%d.png" % (k + 1))
    for k in range(6):
        save(ripple(k), "ripple%d.png" % (k + 1))
    for k in range(1, 13):
        save(door(k), "door%d.png" % k)


if __name__ == "__main__":
    main()
