#!/usr/bin/env bash
# Makes the small pictures of every kind the source tests read. Run once by
# hand (needs Debian's python3-pil, libheif-examples, webp, liblcms2-utils);
# the results are committed, the tests never run these tools.
#
# Every picture is 40 x 30 (stored, before any turn) with four quadrants:
# top left red, top right green, bottom left blue, bottom right yellow, or
# transparent where the kind can say so.
set -euo pipefail
cd "$(dirname "$0")"
PY=/usr/bin/python3

$PY - <<'PY'
from PIL import Image

W, H = 40, 30
RED, GREEN, BLUE, YELLOW = (220, 30, 30), (30, 200, 40), (30, 40, 210), (240, 220, 20)

def quadrants(mode="RGB", last=YELLOW):
    img = Image.new(mode, (W, H))
    px = img.load()
    for y in range(H):
        for x in range(W):
            c = RED if x < W // 2 and y < H // 2 else GREEN if y < H // 2 else BLUE if x < W // 2 else last
            px[x, y] = c if mode == "RGB" else c + ((255,) if len(c) == 3 else ())
    return img

rgb = quadrants()
rgba = quadrants("RGBA", last=(0, 0, 0, 0))
rgb.save("rgb.png")
rgba.save("alpha.png")
rgb.save("source.png")  # the input of the HEIF and AVIF encoders
# 16 bits a sample: the same colours, scaled to 16 bits.
import struct, zlib
def png16(path):
    raw = b""
    for y in range(H):
        raw += b"\0"
        for x in range(W):
            r, g, b = rgb.getpixel((x, y))
            raw += struct.pack(">HHH", r * 257, g * 257, b * 257)
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 16, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    open(path, "wb").write(data)
png16("rgb16.png")

# A GIF of two frames, the first with a transparent quarter.
pal = rgba.convert("RGB").quantize(colors=8)
first = rgba.copy()
frames = [first, Image.new("RGBA", (W, H), (0, 0, 0, 255))]
frames[0].save("animated.gif", save_all=True, append_images=frames[1:], duration=100, loop=0, disposal=2)

# TIFF: 8-bit RGB, gray, palette, CMYK, two pages (the second black).
rgb.save("rgb.tif", compression="tiff_lzw")
rgb.convert("L").save("gray.tif")
rgb.quantize(colors=4).save("palette.tif")
rgb.convert("CMYK").save("cmyk.tif")
rgb.save("pages.tif", save_all=True, append_images=[Image.new("RGB", (W, H), (0, 0, 0))])

# WebP: lossy, lossless with alpha, and an animation of two frames.
rgb.save("lossy.webp", quality=90)
rgba.save("alpha.webp", lossless=True)
first.save("animated.webp", save_all=True, append_images=frames[1:], duration=100, lossless=True)
PY

# A 16-bit TIFF from the 16-bit PNG.
$PY -c "from PIL import Image; Image.open('rgb16.png').save('rgb16.tif')" 2>/dev/null || true

heif-enc -q 90 -p chroma=444 -o photo.heic source.png >/dev/null
heif-enc -q 90 -p chroma=444 -A -o photo.avif source.png >/dev/null
heif-enc -q 90 -p chroma=444 -o alpha.heic alpha.png >/dev/null
rm source.png

# 16 bits a sample in a TIFF too.
/usr/bin/convert rgb16.png -depth 16 rgb16.tif

# Colours given in Adobe RGB (1998), the profile embedded (Debian's colord-data,
# CC0); and a TIFF stored on its side with orientation 6 (a quarter turn
# clockwise shows it).
$PY - <<'PY'
from PIL import Image, TiffImagePlugin
icc = open("/usr/share/color/icc/colord/AdobeRGB1998.icc", "rb").read()
rgb = Image.open("rgb.png").convert("RGB")
rgb.save("adobe.png", icc_profile=icc)
rgb.save("adobe.tif", icc_profile=icc)
turned = rgb.transpose(Image.Transpose.ROTATE_90)  # stored turned a quarter counter-clockwise
info = TiffImagePlugin.ImageFileDirectory_v2()
info[274] = 6
turned.save("turned.tif", tiffinfo=info)
PY

# HEIF keeps turns as transforms: an 'irot' property added to the primary
# image (one quarter turn counter-clockwise); an Adobe RGB HEIF (the PNG's
# profile carried over by heif-enc); an AVIF whose colour primaries are
# Display P3's (nclx, no ICC profile).
/usr/bin/python3 add-irot.py photo.heic turned.heic 1
heif-enc -q 90 -p chroma=444 -o adobe.heic adobe.png >/dev/null
heif-enc -q 90 -p chroma=444 -o p3.avif rgb.png >/dev/null
/usr/bin/python3 set-nclx.py p3.avif 12 13

# A 640 x 480 HEIF (the quadrants scaled up) holding a 160 x 120 thumbnail.
/usr/bin/python3 -c "
from PIL import Image
Image.open('rgb.png').resize((640, 480), Image.NEAREST).save('big.png')"
heif-enc -q 90 -p chroma=444 -t 160 -o thumbnailed.heic big.png >/dev/null
rm big.png
