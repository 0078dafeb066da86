#!/usr/bin/env python3
"""Draws the game's window icon: a ball dropping onto a row of pegs on a dark
board, 32 by 32 with an alpha channel, written as a PNG.

    tools/icongen/make_icon.py data/icon.png
"""
import math
import struct
import sys
import zlib

SIZE = 32


def coverage(distance):
    """How much of a pixel lies inside an edge at this signed distance (inside < 0)."""
    return max(0.0, min(1.0, 0.5 - distance))


def over(below, colour, alpha):
    r, g, b, a = below
    return (r + (colour[0] - r) * alpha, g + (colour[1] - g) * alpha, b + (colour[2] - b) * alpha,
            a + (1.0 - a) * alpha)


def disc(pixels, cx, cy, radius, colour, light=None):
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) - radius
            a = coverage(d)
            if a <= 0:
                continue
            c = colour
            if light is not None:
                # Brighter towards the upper left, as if lit from there.
                t = max(0.0, 1.0 - math.hypot(x + 0.5 - (cx - radius * 0.4), y + 0.5 - (cy - radius * 0.4)) / radius)
                c = tuple(ch + (l - ch) * t for ch, l in zip(colour, light))
            pixels[y][x] = over(pixels[y][x], c, a)


def draw():
    pixels = [[(0.0, 0.0, 0.0, 0.0)] * SIZE for _ in range(SIZE)]
    # The board: a rounded square.
    for y in range(SIZE):
        for x in range(SIZE):
            qx = max(abs(x + 0.5 - 16) - 11.5, 0.0)
            qy = max(abs(y + 0.5 - 16) - 11.5, 0.0)
            a = coverage(math.hypot(qx, qy) - 4.0)
            if a > 0:
                shade = 40 + 50 * (y / SIZE)
                pixels[y][x] = over(pixels[y][x], (20, 30, shade), a)
    # Pegs: orange and blue.
    for cx, cy, colour in ((8, 23, (255, 140, 20)), (16, 26, (60, 140, 255)), (24, 23, (255, 140, 20)),
                           (12, 17, (60, 140, 255)), (20, 17, (255, 140, 20))):
        disc(pixels, cx, cy, 2.6, colour, (255, 240, 200))
    # The ball, falling.
    disc(pixels, 16, 8.5, 4.2, (170, 175, 185), (255, 255, 255))
    return pixels


def png(pixels):
    rows = b""
    for row in pixels:
        rows += b"\x00" + b"".join(
            bytes(max(0, min(255, round(v * (255 if i == 3 else 1)))) for i, v in enumerate(p)) for p in row)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.png")
    with open(sys.argv[1], "wb") as out:
        out.write(png(draw()))


if __name__ == "__main__":
    main()
