#!/usr/bin/env python3
"""Writes app/rv52.ico: the program's icon at 16, 32, 48 and 256 pixels.

A dark square with a drawn segment between two end points and a prompt
chevron: typing a line into a drawing. The 16 x 16 image is drawn by hand
in the 16 standard colours; the larger ones are rendered from the same
design as shapes, smoothed, in 32-bit colour (256 as PNG, as Windows takes
it). Run: python3 tools/make_icon.py [OUTPUT]
"""
import pathlib
import struct
import sys
import zlib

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
NAVY, WHITE, YELLOW, CYAN, GREY = (PALETTE[INDEX[c]] for c in ".wycg")

# The design on the 16 x 16 grid of the hand-drawn image (x right, y down),
# painted in this order: the frame, the segment, its end points, the prompt.
FRAME = 0.75  # rounded to whole pixels, so that it stays sharp
START, END = (4.0, 11.0), (13.0, 3.0)
SEGMENT_WIDTH = 1.4
POINT_HALF = 1.1
CHEVRON = [(2.2, 11.9), (3.7, 13.1), (2.2, 14.3)]
CURSOR = [(5.6, 13.6), (9.6, 13.6)]
PROMPT_WIDTH = 0.8
SAMPLES = 4  # per pixel and axis, for the smoothed edges


def near_segment(px, py, a, b, half):
    """Whether (px, py) lies within half of the segment a-b."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    ex, ey = ax + t * dx - px, ay + t * dy - py
    return ex * ex + ey * ey <= half * half


def colour_at(x, y, frame):
    """The design's colour at (x, y) of the 16-unit grid."""
    if min(x, y) < frame or max(x, y) > 16 - frame:
        return GREY
    for cx, cy in (START, END):
        if abs(x - cx) <= POINT_HALF and abs(y - cy) <= POINT_HALF:
            return YELLOW
    if near_segment(x, y, START, END, SEGMENT_WIDTH / 2):
        return WHITE
    for a, b in list(zip(CHEVRON, CHEVRON[1:])) + [tuple(CURSOR)]:
        if near_segment(x, y, a, b, PROMPT_WIDTH / 2):
            return CYAN
    return NAVY


def rendered(size):
    """The design at size x size pixels: rows of (r, g, b), top row first."""
    rows = []
    step = 16 / size / SAMPLES
    frame = max(1, round(FRAME * size / 16)) * 16 / size
    for j in range(size):
        row = []
        for i in range(size):
            total = [0, 0, 0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    colour = colour_at((i * SAMPLES + si + 0.5) * step, (j * SAMPLES + sj + 0.5) * step, frame)
                    total = [t + c for t, c in zip(total, colour)]
            row.append(tuple((t + SAMPLES * SAMPLES // 2) // (SAMPLES * SAMPLES) for t in total))
        rows.append(row)
    return rows


def bitmap(width, bits, pixels, palette=b""):
    """An icon image as Windows keeps it: the header, the palette, the pixels
    bottom-up and an AND mask of nothing (the image is opaque)."""
    mask = bytes(((width + 31) // 32 * 4) * width)
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * width, 1, bits, 0, len(pixels) + len(mask), 0, 0,
                         len(palette) // 4, 0)
    return header + palette + pixels + mask


def hand_drawn():
    rows = []
    for row in reversed(PIXELS):  # bitmaps are stored bottom-up
        indices = [INDEX[ch] for ch in row]
        rows.append(bytes((indices[i] << 4) | indices[i + 1] for i in range(0, 16, 2)))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    return bitmap(16, 4, b"".join(rows), palette)


def true_colour(size):
    rows = rendered(size)
    return bitmap(size, 32, b"".join(bytes((b, g, r, 255)) for row in reversed(rows) for (r, g, b) in row))


def png(size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in (*pixel, 255)) for row in rendered(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    images = [(16, 4, hand_drawn()), (32, 32, true_colour(32)), (48, 32, true_colour(48)), (256, 32, png(256))]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    for size, bits, data in images:
        colours = 16 if bits == 4 else 0
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    default = pathlib.Path(__file__).resolve().parent.parent / "app" / "rv52.ico"
    target = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    target.write_bytes(directory + b"".join(data for _, _, data in images))


if __name__ == "__main__":
    main()
