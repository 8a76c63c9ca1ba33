#!/usr/bin/env bash
# Makes the JPEG XL pictures the source tests read, from the fixtures of
# make-fixtures.sh and from ../photos/orient-6.jpg. Run once by hand (needs
# Debian's libjxl-tools); the results are committed, the tests never run
# these tools.
set -euo pipefail
cd "$(dirname "$0")"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

jxl() { command cjxl "$@" >/dev/null 2>&1; }

jxl -d 1 rgb.png photo.jxl            # lossy: stored in the codec's own colour space
jxl -d 0 rgb.png lossless.jxl
jxl -d 0 alpha.png alpha.jxl          # the bottom right quadrant transparent
jxl -d 0 adobe.png adobe.jxl          # Adobe RGB, the ICC profile kept with the pixels
jxl -d 1 adobe.png adobe-lossy.jxl    # Adobe RGB's ICC profile over lossy pixels
# The plain quadrants' values declared as Display P3 (primaries named in the
# header, no ICC profile).
jxl -d 1 -x color_space=RGB_D65_DCI_Rel_SRG rgb.png p3.jxl

# Gray (ITU-R 601 luma of each quadrant) and 16 bits a sample, written as
# PGM and PPM for the encoder.
python3 - "$scratch" <<'PY'
import sys
W, H = 40, 30
RED, GREEN, BLUE, YELLOW = (220, 30, 30), (30, 200, 40), (30, 40, 210), (240, 220, 20)
def colour(x, y):
    return RED if x < W // 2 and y < H // 2 else GREEN if y < H // 2 else BLUE if x < W // 2 else YELLOW
gray, rgb16 = bytearray(), bytearray()
for y in range(H):
    for x in range(W):
        r, g, b = colour(x, y)
        gray.append((r * 299 + g * 587 + b * 114 + 500) // 1000)
        for v in (r, g, b):
            rgb16 += (v * 257).to_bytes(2, "big")
open(sys.argv[1] + "/gray.pgm", "wb").write(b"P5 40 30 255\n" + gray)
open(sys.argv[1] + "/rgb16.ppm", "wb").write(b"P6 40 30 65535\n" + rgb16)
PY
# An animation of two frames (as an APNG for the encoder): the quadrants with
# the bottom right one transparent, then all black.
python3 - "$scratch" <<'PY'
import struct, sys, zlib
W, H = 40, 30
RED, GREEN, BLUE = (220, 30, 30), (30, 200, 40), (30, 40, 210)
def rows(pixel):
    return zlib.compress(b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(W)) for y in range(H)))
def first(x, y):
    if y < H // 2:
        return RED + (255,) if x < W // 2 else GREEN + (255,)
    return BLUE + (255,) if x < W // 2 else (0, 0, 0, 0)
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def control(sequence):  # the whole picture, 1/10 s, no disposal, no blending
    return chunk(b"fcTL", struct.pack(">IIIIIHHBB", sequence, W, H, 0, 0, 1, 10, 0, 0))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
png += chunk(b"acTL", struct.pack(">II", 2, 0)) + control(0) + chunk(b"IDAT", rows(first))
png += control(1) + chunk(b"fdAT", struct.pack(">I", 2) + rows(lambda x, y: (0, 0, 0, 255)))
png += chunk(b"IEND", b"")
open(sys.argv[1] + "/animated.png", "wb").write(png)
PY
jxl -d 0 "$scratch/animated.png" animated.jxl

# A dark gray ramp (levels 0 to 63, one a column) in Adobe RGB, its ICC
# profile taken from adobe.png, lossy: decoded to linear light, its 64 levels
# would fall into a dozen.
python3 - "$scratch" <<'PY'
import struct, sys, zlib
W, H = 64, 48
png = open("adobe.png", "rb").read()
at = png.index(b"iCCP") - 4
iccp = png[at + 8:at + 8 + struct.unpack(">I", png[at:at + 4])[0]]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + b"".join(bytes((x, x, x)) for x in range(W)) for _ in range(H))
ramp = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
ramp += chunk(b"iCCP", iccp) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1] + "/ramp.png", "wb").write(ramp)
PY
jxl -d 0.5 "$scratch/ramp.png" dark-ramp.jxl

jxl -d 0 "$scratch/gray.pgm" gray.jxl
jxl -d 0 "$scratch/rgb16.ppm" rgb16.jxl

# The photo stored on its side with EXIF orientation 6, its JPEG data carried
# over losslessly: the encoder copies the orientation into the JPEG XL header.
jxl --lossless_jpeg=1 ../photos/orient-6.jpg ../photos/orient-6.jxl

# Only a header: a size header claiming 20000 x 20000 pixels (1.2 GB at 24
# bits) and default image metadata, no picture data.
python3 - <<'PY'
bits = []
def put(value, n):  # least significant bit first, as the codestream is read
    bits.extend((value >> i) & 1 for i in range(n))
def side(v):  # U32, selector 3: 30 bits of v - 1
    put(3, 2)
    put(v - 1, 30)
put(0, 1)  # not a small size
side(20000)  # height
put(0, 3)  # no fixed ratio: the width follows
side(20000)
put(1, 1)  # image metadata all default
bits.extend([0] * (-len(bits) % 8 + 64))
body = bytes(sum(b << i for i, b in enumerate(bits[k:k + 8])) for k in range(0, len(bits), 8))
open("huge.jxl", "wb").write(bytes([0xFF, 0x0A]) + body)
PY
