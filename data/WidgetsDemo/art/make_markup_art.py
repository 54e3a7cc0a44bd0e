#!/usr/bin/env python3
"""Draws the markup screen's picture as a PNG in this folder (committed; run this script again
only to change the art), with the sample palette and drawing helpers of
../../Sample/art/make_art.py and nothing but the Python standard library.

Output: star_small.png (12 by 12), an orange star with a yellow heart on index 0 (the
transparent index), made into 'PCX ' 930700 by imgtool at build time: the picture the
markup screen's texts show with 'sprt' and as a fraction's whole part.
"""
import os
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "Sample", "art"))
import make_art  # noqa: E402
from make_art import Canvas, ORANGE, YELLOW, shade, star_points  # noqa: E402

make_art.HERE = HERE


def small_star():
    c = Canvas(12, 12)
    c.polygon(star_points(6, 6.5, 6, 2.6), shade(ORANGE, 8))
    c.polygon(star_points(6, 6.5, 3.5, 1.5), shade(YELLOW, 12))
    c.save("star_small.png", transparent_zero=True)


if __name__ == "__main__":
    small_star()
