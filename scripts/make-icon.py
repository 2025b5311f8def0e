#!/usr/bin/env python3
"""Draws the program's icon, a database cylinder, and writes src/app/Dorvel.ico.

Standard library only. The 16, 32 and 48 pixel images are 32-bit BMP entries with an AND mask
(read by every Windows version); the 256 pixel image is a PNG entry.
Run from anywhere: python3 scripts/make-icon.py
"""
import math
import os
import struct
import zlib

SUPERSAMPLE = 4

TOP = (118, 178, 240)      # the lid
BODY_LIGHT = (64, 132, 214)
BODY_DARK = (30, 82, 160)
LINE = (18, 50, 104)       # outline and the rings between the disks


def shade(x, cx, rx):
    """Body colour across the cylinder: light left of the middle, dark at the edges."""
    t = (x - (cx - rx * 0.35)) / (rx * 1.35)
    t = min(1.0, abs(t))
    return tuple(round(a + (b - a) * t * t) for a, b in zip(BODY_LIGHT, BODY_DARK))


def sample(x, y, size):
    """Colour (r, g, b) or None for the point (x, y) in [0, 1] coordinates."""
    cx, rx, ry = 0.5, 0.38, 0.12
    top, bottom = 0.19, 0.81
    line = max(0.035, 1.4 / size)

    def ellipse(yc):
        return ((x - cx) / rx) ** 2 + ((y - yc) / ry) ** 2

    e_top = ellipse(top)
    if e_top <= 1.0:
        inner = 1.0 - line / ry
        return LINE if e_top > inner * inner else TOP

    inside_sides = abs(x - cx) <= rx
    if not inside_sides:
        return None
    if y < top:
        return None
    arc = lambda yc: yc + ry * math.sqrt(max(0.0, 1.0 - ((x - cx) / rx) ** 2))
    if y > arc(bottom):
        return None
    if y > arc(bottom) - line or abs(x - cx) > rx - line:
        return LINE
    for ring in (0.43, 0.62):
        if abs(y - arc(ring)) < line / 2:
            return LINE
    return shade(x, cx, rx)


def render(size):
    """RGBA rows, top row first, with straight (not premultiplied) alpha."""
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    c = sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size, size)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def bmp(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main():
    images = [(s, bmp(render(s))) for s in (16, 32, 48)] + [(256, png(render(256)))]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "app", "Dorvel.ico")
    with open(os.path.normpath(target), "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
