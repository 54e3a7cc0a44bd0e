#!/usr/bin/env python3
"""Draws the widgets demo's background picture as a PNG in this folder (committed; run this
script again only to change the art). It uses the sample palette and drawing helpers of
../../Sample/art/make_art.py and nothing but the Python standard library.

Outputs: back.png (640 by 480), made into the 'OVL ' overlay 930200 by imgtool at build time:
a sky in bands over green hills, and a light paper panel (every pixel of it grey 19) from
(40, 70) to (600, 430) with a darker frame, on which the demo writes its lines of text. Every
pixel is painted: the key colour 0 marks nothing.

open_up.png, open_down.png, open_disabled.png (140 by 36): the dialog screen's button that
opens the sample dialog (a small window drawn on it), made into 'PCX ' pictures 930500-930502;
index 0 is transparent.
"""
import os
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "Sample", "art"))
import make_art  # noqa: E402
from make_art import BLUE, Canvas, GREEN, SKY, ORANGE, grey, shade  # noqa: E402

make_art.HERE = HERE


def background():
    c = Canvas(640, 480)
    for band in range(16):
        c.rect(0, band * 30, 640, band * 30 + 30, shade(SKY, 8 + band))
    for i, x in enumerate(range(-100, 740, 140)):
        c.polygon([(x, 480), (x + 90, 380 + (i % 2) * 25), (x + 180, 480)], shade(GREEN, 7 + (i % 2) * 3))
    # The paper panel and its frame.
    c.rect(36, 66, 604, 434, grey(6))
    c.rect(38, 68, 602, 432, grey(12))
    c.rect(40, 70, 600, 430, grey(19))
    # A ribbon under the title.
    c.rect(0, 16, 640, 52, shade(ORANGE, 9))
    c.rect(0, 18, 640, 50, shade(ORANGE, 12))
    c.save("back.png")


def open_button():
    for kind in ("up", "down", "disabled"):
        c = Canvas(140, 36)
        c.rect(1, 0, 139, 36, grey(2))
        c.rect(0, 1, 140, 35, grey(2))
        face = {"up": shade(SKY, 15), "down": shade(SKY, 12), "disabled": grey(12)}[kind]
        c.rect(2, 2, 138, 34, face)
        o = 1 if kind == "down" else 0
        if kind == "up":
            c.rect(2, 2, 138, 4, grey(19))
            c.rect(2, 2, 4, 34, grey(19))
        ink = grey(9) if kind == "disabled" else grey(2)
        # A small window: its frame, its title band and two buttons.
        c.rect(50 + o, 7 + o, 90 + o, 29 + o, ink)
        c.rect(52 + o, 9 + o, 88 + o, 27 + o, grey(18))
        c.rect(52 + o, 9 + o, 88 + o, 13 + o, ink if kind == "disabled" else shade(BLUE, 9))
        c.rect(56 + o, 21 + o, 66 + o, 25 + o, ink)
        c.rect(74 + o, 21 + o, 84 + o, 25 + o, ink)
        c.save("open_%s.png" % kind, transparent_zero=True)


if __name__ == "__main__":
    background()
    open_button()
