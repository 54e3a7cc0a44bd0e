#!/usr/bin/env python3
"""Draws the sample widget pictures of Win.elf as PNG files in this folder (committed; run this
script again only to change the art). It uses the sample palette and drawing helpers of
../../Sample/art/make_art.py and nothing but the Python standard library. imgtool makes each PNG
into a 'PCX ' picture at build time (see ../CMakeLists.txt, and the ids in ../manifest.txt).
Index 0 is transparent everywhere.

Outputs:
  dialog.png          360 by 240: a dialog frame (a title band, a light panel, a bevelled edge,
                      rounded corners)
  shade.png           8 by 8: the modal shade tile, every other pixel dark grey
  menu.png            100 by 80: a drop-down menu's panel
  ok_*.png, cancel_*.png, minus_*.png, plus_*.png
                      push buttons, each as up, down and disabled faces (100 by 32 and 24 by 24)
  shape<s>_*.png      round toggle buttons for three shapes (circle, square, triangle), off and
                      on, up and down (40 by 40), and shape_disabled.png
  star_*.png          the drag group's star items, off and on, up and down (36 by 36), and
                      star_disabled.png
  item<c>_off.png, item<c>_on.png
                      menu items showing three colours (red, green, blue), plain and lit
                      (90 by 22)
  chooser<c>_normal.png, chooser<c>_pressed.png
                      the colour chooser button showing each colour, raised and sunk
                      (100 by 24)
"""
import os
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "Sample", "art"))
import make_art  # noqa: E402
from make_art import BLUE, GREEN, RED, YELLOW, Canvas, grey, shade, star_points  # noqa: E402

make_art.HERE = HERE

COLOURS = [RED, GREEN, BLUE]


def rounded(c, x0, y0, x1, y1, r, v):
    """A filled rectangle with rounded corners of radius r."""
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    c.fill_where(inside, v, (x0, y0, x1, y1))


def bevel(c, x0, y0, x1, y1, light, dark, width=2):
    """A raised edge: light along the top and left, dark along the bottom and right."""
    for d in range(width):
        c.rect(x0 + d, y0 + d, x1 - d, y0 + d + 1, light)
        c.rect(x0 + d, y0 + d, x0 + d + 1, y1 - d, light)
        c.rect(x0 + d, y1 - d - 1, x1 - d, y1 - d, dark)
        c.rect(x1 - d - 1, y0 + d, x1 - d, y1 - d, dark)


def dialog():
    c = Canvas(360, 240)
    rounded(c, 0, 0, 360, 240, 10, grey(3))
    rounded(c, 2, 2, 358, 238, 9, grey(16))
    rounded(c, 2, 2, 358, 44, 9, shade(BLUE, 9))
    c.rect(2, 30, 358, 44, shade(BLUE, 9))
    c.rect(2, 44, 358, 46, shade(BLUE, 6))
    # A slightly darker well behind the buttons along the bottom.
    c.rect(12, 180, 348, 230, grey(14))
    bevel(c, 12, 180, 348, 230, grey(11), grey(18), 1)
    c.save("dialog.png", transparent_zero=True)


def shade_tile():
    c = Canvas(8, 8)
    for y in range(8):
        for x in range(8):
            if (x + y) % 2 == 0:
                c.put(x, y, grey(0))
    c.save("shade.png", transparent_zero=True)


def menu():
    c = Canvas(100, 80)
    c.rect(4, 4, 100, 80, grey(2))  # the shadow
    c.rect(0, 0, 96, 76, grey(5))
    c.rect(1, 1, 95, 75, grey(18))
    c.save("menu.png", transparent_zero=True)


def check_mark(c, x, y, v):
    c.polygon([(x, y + 8), (x + 4, y + 4), (x + 8, y + 8), (x + 18, y - 4), (x + 22, y), (x + 8, y + 15)], v)


def cross(c, x, y, v):
    c.polygon([(x, y + 3), (x + 3, y), (x + 18, y + 15), (x + 15, y + 18)], v)
    c.polygon([(x + 15, y), (x + 18, y + 3), (x + 3, y + 18), (x, y + 15)], v)


def push(name, w, h, face, icon):
    """The three faces of a push button: up (raised), down (sunk, the icon one pixel lower right)
    and disabled (flat and grey)."""
    for kind in ("up", "down", "disabled"):
        c = Canvas(w, h)
        rounded(c, 0, 0, w, h, 4, grey(2))
        if kind == "disabled":
            rounded(c, 1, 1, w - 1, h - 1, 3, grey(12))
            icon(c, 0, grey(9))
        else:
            rounded(c, 1, 1, w - 1, h - 1, 3, face if kind == "up" else shade_down(face))
            if kind == "up":
                bevel(c, 2, 2, w - 2, h - 2, grey(19), grey(6))
                icon(c, 0, grey(1))
            else:
                bevel(c, 2, 2, w - 2, h - 2, grey(6), grey(15))
                icon(c, 1, grey(1))
        c.save("%s_%s.png" % (name, kind), transparent_zero=True)


def shade_down(v):
    """The same colour a little darker (a pressed face)."""
    if 226 <= v <= 245:
        return max(226, v - 3)
    return v - 3


def shapes():
    def draw_shape(c, s, off, v):
        cx, cy = 20 + off, 20 + off
        if s == 0:
            c.disc(cx, cy, 9, v)
        elif s == 1:
            c.rect(cx - 8, cy - 8, cx + 8, cy + 8, v)
        else:
            c.polygon([(cx, cy - 10), (cx + 10, cy + 8), (cx - 10, cy + 8)], v)

    for s in range(3):
        for state in ("off", "on"):
            for kind in ("up", "down"):
                c = Canvas(40, 40)
                lit = state == "on"
                c.disc(20, 20, 19.5, grey(2))
                c.disc(20, 20, 18, shade(YELLOW, 17) if lit else grey(16))
                if kind == "down":
                    c.disc(20, 20, 16, shade(YELLOW, 14) if lit else grey(13))
                draw_shape(c, s, 1 if kind == "down" else 0, shade(BLUE, 8) if lit else grey(5))
                c.save("shape%d_%s_%s.png" % (s, state, kind), transparent_zero=True)
    c = Canvas(40, 40)
    c.disc(20, 20, 19.5, grey(9))
    c.disc(20, 20, 18, grey(12))
    c.save("shape_disabled.png", transparent_zero=True)


def stars():
    for state in ("off", "on"):
        for kind in ("up", "down"):
            c = Canvas(36, 36)
            off = 1 if kind == "down" else 0
            outer = star_points(18 + off, 19 + off, 17, 7)
            inner = star_points(18 + off, 19 + off, 14, 5.5)
            c.polygon(outer, grey(3))
            c.polygon(inner, shade(YELLOW, 15 if kind == "up" else 12) if state == "on" else grey(15))
            c.save("star_%s_%s.png" % (state, kind), transparent_zero=True)
    c = Canvas(36, 36)
    c.polygon(star_points(18, 19, 17, 7), grey(10))
    c.save("star_disabled.png", transparent_zero=True)


def swatch(c, x, y, colour):
    c.rect(x, y, x + 24, y + 14, grey(3))
    c.rect(x + 1, y + 1, x + 23, y + 13, shade(colour, 11))


def items():
    for i, colour in enumerate(COLOURS):
        for state in ("off", "on"):
            c = Canvas(90, 22)
            c.rect(0, 0, 90, 22, shade(BLUE, 17) if state == "on" else grey(18))
            swatch(c, 6, 4, colour)
            # A bar standing for the colour's name.
            c.rect(38, 9, 38 + 14 + 10 * i, 13, grey(1) if state == "on" else grey(6))
            c.save("item%d_%s.png" % (i, state), transparent_zero=True)


def choosers():
    for i, colour in enumerate(COLOURS):
        for kind in ("normal", "pressed"):
            c = Canvas(100, 24)
            rounded(c, 0, 0, 100, 24, 3, grey(2))
            c.rect(1, 1, 99, 23, grey(17) if kind == "normal" else grey(13))
            if kind == "normal":
                bevel(c, 1, 1, 99, 23, grey(19), grey(7))
            else:
                bevel(c, 1, 1, 99, 23, grey(7), grey(16))
            off = 1 if kind == "pressed" else 0
            swatch(c, 8 + off, 5 + off, colour)
            # The drop-down arrow.
            c.polygon([(78 + off, 9 + off), (90 + off, 9 + off), (84 + off, 16 + off)], grey(2))
            c.save("chooser%d_%s.png" % (i, kind), transparent_zero=True)


if __name__ == "__main__":
    dialog()
    shade_tile()
    menu()
    push("ok", 100, 32, shade(GREEN, 14), lambda c, o, v: check_mark(c, 39 + o, 11 + o, v))
    push("cancel", 100, 32, shade(RED, 14), lambda c, o, v: cross(c, 41 + o, 7 + o, v))
    push("minus", 24, 24, grey(17), lambda c, o, v: c.rect(6 + o, 11 + o, 18 + o, 14 + o, v))
    push("plus", 24, 24, grey(17),
         lambda c, o, v: (c.rect(6 + o, 11 + o, 18 + o, 14 + o, v), c.rect(11 + o, 6 + o, 14 + o, 18 + o, v)))
    shapes()
    stars()
    items()
    choosers()
