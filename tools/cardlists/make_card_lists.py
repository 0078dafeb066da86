#!/usr/bin/env python3
"""Writes the video-card lists that the start-up 3D test reads from the
program's folder: "vhw.dat" (cards accepted for 3D) and "vhwb.dat" (cards
refused). Each line is a fragment matched anywhere in the adapter's
description, ignoring case; a refused card is checked first.

The adapter of the Direct3D stand-in is the SDL renderer that draws, described
as its name and, for OpenGL, the driver's vendor and renderer strings
("opengl: Mesa/X.org llvmpipe (LLVM 15.0.6, 256 bits)"). The board scene of
bench/D3DBench.cpp decides the lists: SDL's own software renderer draws it
several times faster than the 2D path, Mesa's software OpenGL rasterisers
slower, so those are refused and every other renderer is accepted.

Usage: make_card_lists.py [data folder]   (default: the repo's data/)
"""

import os
import sys

ACCEPTED = [
    "opengl",     # OpenGL renderers, hardware drivers included
    "opengles2",  # the same on OpenGL ES 2
    "software",   # SDL's own rasteriser
]

REFUSED = [
    "llvmpipe",             # Mesa's software OpenGL: slower than the 2D path
    "softpipe",             # Mesa's reference rasteriser, slower still
    "Software Rasterizer",  # older Mesa software OpenGL
]


def write_list(path, fragments):
    # Fragments only: the test reads every line as one, comments included.
    temporary = path + ".tmp"
    with open(temporary, "w", newline="\n") as out:
        for fragment in fragments:
            out.write(fragment + "\n")
    os.replace(temporary, path)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data")
    os.makedirs(folder, exist_ok=True)
    write_list(os.path.join(folder, "vhw.dat"), ACCEPTED)
    write_list(os.path.join(folder, "vhwb.dat"), REFUSED)


if __name__ == "__main__":
    main()
