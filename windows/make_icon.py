#!/usr/bin/env python3
"""Writes guide.ico: the guide's stack of index cards, 32 by 32 pixels.

Run once when the picture changes; the icon is committed as it comes out.
"""
import struct
import sys

SIZE = 32
BLACK = (0, 0, 0, 255)
GREY = (170, 170, 170, 255)
WHITE = (255, 255, 255, 255)
BLUE = (170, 0, 0, 255)  # blue, as blue-green-red-alpha
CLEAR = (0, 0, 0, 0)

# Three cards, back to front: left, top, right, bottom (inclusive), from
# the top-left corner.
CARDS = [(10, 3, 29, 17), (6, 8, 25, 22), (2, 13, 21, 27)]


def pixel(x, y):
    colour = CLEAR
    for n, (left, top, right, bottom) in enumerate(CARDS):
        if left <= x <= right and top <= y <= bottom:
            edge = x in (left, right) or y in (top, bottom)
            colour = BLACK if edge else (WHITE if n == len(CARDS) - 1 else GREY)
            if not edge and y == top + 3 and n == len(CARDS) - 1:
                colour = BLUE  # the front card's heading rule
            if not edge and y in (top + 6, top + 8, top + 10) and left + 2 <= x <= right - 4:
                colour = BLACK  # lines of text
    return colour


def icon():
    rows = []
    for y in reversed(range(SIZE)):  # bitmaps run bottom-up
        rows.append(b"".join(bytes(pixel(x, y)) for x in range(SIZE)))
    colours = b"".join(rows)
    mask = b"\0" * (SIZE * SIZE // 8)  # alpha decides; the AND mask lets all through
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(colours) + len(mask), 0, 0, 0, 0)
    image = header + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "guide.ico"
    with open(out, "wb") as f:
        f.write(icon())
