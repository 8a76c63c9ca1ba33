#!/usr/bin/python3
"""Writes trns16.png: 32 x 32, 16-bit RGB with a transparent colour (tRNS),
gAMA 1.0 and a background colour (bKGD), the case of PngSuite's tbgn2c16,
written by hand so that every chunk is the one a test needs. Run once; the
result is committed.

The picture: red grows from left to right, green from top to bottom, blue
from right to left; the bottom-right 8 x 8 block is the transparent colour,
which appears nowhere else, so over white it comes out white.
"""
import os
import struct
import zlib

W = H = 32
TRANSPARENT = (0x1234, 0x5678, 0x9ABC)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def sample(i):
    return i * 65535 // (W - 1)


raw = bytearray()
for y in range(H):
    raw.append(0)  # no filter
    for x in range(W):
        rgb = TRANSPARENT if x >= W - 8 and y >= H - 8 else (sample(x), sample(y), sample(W - 1 - x))
        raw += struct.pack(">HHH", *rgb)

png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 16, 2, 0, 0, 0))
png += chunk(b"gAMA", struct.pack(">I", 100000))
png += chunk(b"bKGD", struct.pack(">HHH", 0, 0, 0xFFFF))
png += chunk(b"tRNS", struct.pack(">HHH", *TRANSPARENT))
png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
png += chunk(b"IEND", b"")
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "trns16.png"), "wb") as out:
    out.write(png)
