#!/bin/sh
# Small files whose headers claim a picture far larger than their data: what
# a reader holds for them must be known, and refused, before it decodes.
set -eu
cd "$(dirname "$0")"
python3 - <<'PY'
import struct

# WebP, lossless: a VP8L header of 16383 x 16383 pixels (the largest a WebP
# can say) and no picture data: 38 bytes.
def vp8l(width, height, data):
    bits = (width - 1) | ((height - 1) << 14)  # no alpha, version 0
    payload = bytes([0x2F]) + struct.pack("<I", bits) + data
    chunk = b"VP8L" + struct.pack("<I", len(payload)) + payload
    return b"RIFF" + struct.pack("<I", 4 + len(chunk)) + b"WEBP" + chunk
# The pixels: no transform, no colour cache, no meta prefix codes, then the
# five prefix codes (green, red, blue, alpha, distance) each of one symbol,
# which takes no bits: every pixel is the same, for no data at all.
bits = [0, 0, 0]
for symbol in (128, 255, 0, 255, 0):
    bits += [1, 0, 1] + [(symbol >> i) & 1 for i in range(8)]
bits += [0] * (-len(bits) % 8)
data = bytes(sum(b << i for i, b in enumerate(bits[k:k + 8])) for k in range(0, len(bits), 8))
open("bomb-lossless.webp", "wb").write(vp8l(16383, 16383, data + bytes(13 - len(data))))

# JPEG XL: a bare codestream whose size header claims 16000 x 16000 pixels
# (768 MB at 24 bits, within the decoded-size bound) and no picture data.
bits = []
def put(value, n):  # least significant bit first, as the codestream is read
    bits.extend((value >> i) & 1 for i in range(n))
def side(v):  # U32, selector 3: 30 bits of v - 1
    put(3, 2)
    put(v - 1, 30)
put(0, 1)
side(16000)
put(0, 3)
side(16000)
put(1, 1)  # image metadata all default
bits.extend([0] * (-len(bits) % 8 + 64))
body = bytes(sum(b << i for i, b in enumerate(bits[k:k + 8])) for k in range(0, len(bits), 8))
open("bomb-16000.jxl", "wb").write(bytes([0xFF, 0x0A]) + body)
PY
