#!/usr/bin/env python3
"""Draws the program's small pool picture (binary resource 112) as a 24-bit
BMP: a pool of four lanes seen from above, a grey deck round the water,
red and white lane ropes between the lanes and a dark line along the
middle of each lane with a T at both walls. Writes resources/pool112.bmp
(or the path given). Run it again after changing the drawing and commit
the result."""
import struct
import sys

WIDTH, HEIGHT = 48, 32
DECK = (0xA0, 0xA0, 0xA0)
WATER = (0x1E, 0x78, 0xC8)
LINE = (0x10, 0x20, 0x50)
RED = (0xD0, 0x20, 0x20)
WHITE = (0xFF, 0xFF, 0xFF)


def draw():
    px = [[DECK] * WIDTH for _ in range(HEIGHT)]
    for y in range(2, HEIGHT - 2):
        for x in range(2, WIDTH - 2):
            px[y][x] = WATER
    lanes = 4
    lane_h = (HEIGHT - 4) // lanes  # 7 rows per lane
    for lane in range(lanes):
        top = 2 + lane * lane_h
        mid = top + lane_h // 2
        for x in range(5, WIDTH - 5):
            px[mid][x] = LINE
        for y in (mid - 1, mid + 1):  # the T at each wall
            px[y][5] = LINE
            px[y][WIDTH - 6] = LINE
        if lane > 0:  # the rope above this lane
            for x in range(2, WIDTH - 2):
                px[top][x] = RED if (x // 3) % 2 == 0 else WHITE
    return px


def bmp(px):
    row_len = (WIDTH * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = bytearray()
        for r, g, b in px[y]:
            row += bytes((b, g, r))
        row += bytes(row_len - len(row))
        data += row
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'resources/pool112.bmp'
    with open(out, 'wb') as f:
        f.write(bmp(draw()))


if __name__ == '__main__':
    main()
