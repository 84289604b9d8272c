#!/usr/bin/env python3
"""Writes app/rv52.ico: the program's 16x16, 16-colour icon.

A dark square with a drawn segment between two end points and a prompt
chevron: typing a line into a drawing. Run: python3 tools/make_icon.py
"""
import pathlib
import struct

PALETTE = [  # the 16 standard colours, as (r, g, b)
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
PIXELS = [  # top row first; '.' navy, 'w' white, 'y' yellow, 'c' cyan, 'g' grey frame
    "gggggggggggggggg",
    "g..............g",
    "g...........yy.g",
    "g..........wyy.g",
    "g.........ww...g",
    "g........ww....g",
    "g.......ww.....g",
    "g......ww......g",
    "g.....ww.......g",
    "g....ww........g",
    "g..yyw.........g",
    "g..yy..........g",
    "g..............g",
    "g.c...cccc.....g",
    "g..c...........g",
    "gggggggggggggggg",
]
INDEX = {".": 4, "w": 15, "y": 11, "c": 14, "g": 8}


def main():
    xor_rows = []
    for row in reversed(PIXELS):  # bitmaps are stored bottom-up
        indices = [INDEX[ch] for ch in row]
        xor_rows.append(bytes((indices[i] << 4) | indices[i + 1] for i in range(0, 16, 2)))
    xor = b"".join(xor_rows)
    and_mask = b"\x00\x00\x00\x00" * 16  # fully opaque
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 4, 0, len(xor) + len(and_mask), 0, 0, 16, 0)
    image = header + palette + xor + and_mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 16, 16, 16, 0, 1, 4, len(image), 6 + 16)
    target = pathlib.Path(__file__).resolve().parent.parent / "app" / "rv52.ico"
    target.write_bytes(icondir + entry + image)


if __name__ == "__main__":
    main()
