#!/usr/bin/env bash
# Makes the reference pictures of the BMP Suite files (and the icon) that the
# bitmap tests compare Zorvik's pixels with. Run by hand, never by a test:
# needs Debian's imagemagick (6.9) and python3-pil. Each reference is a 24-bit
# PNG of the colours as stored, alpha left out (bitmaps draw their colours
# whatever their alpha says); the icon is flattened on white.
#
#   tests/data/bmp-reference/make-references.sh
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
SUITE="$HERE/../corpus/Pillow/Tests/images/bmp"
IMAGES="$HERE/../corpus/Pillow/Tests/images"
OUT="$HERE/png"
CONVERT=/usr/bin/convert
PY=/usr/bin/python3
rm -rf "$OUT"
mkdir -p "$OUT"

ref() { "$CONVERT" "$1" -alpha off -depth 8 -strip "PNG24:$OUT/$2.png"; }

# Every file of g/ and q/ that ImageMagick reads, by ImageMagick, except
# pal8os2v2.bmp, whose 64-byte OS/2 header ImageMagick misreads (its palette
# entries are 4 bytes): that one by Pillow.
for f in "$SUITE"/g/*.bmp "$SUITE"/q/*.bmp; do
  name="$(basename "$(dirname "$f")")-$(basename "$f" .bmp)"
  [[ $name == q-pal8os2v2 ]] && continue
  "$CONVERT" "$f" null: 2>/dev/null || continue
  ref "$f" "$name"
done
"$PY" -c "from PIL import Image; Image.open('$SUITE/q/pal8os2v2.bmp').convert('RGB').save('$OUT/q-pal8os2v2.png')"

# Files neither tool reads, each made from an equivalent that ImageMagick reads:
# - rgba32abf.bmp holds the pixel bytes and masks of rgba32.bmp (checked here);
# - pal8oversizepal.bmp holds pal8.bmp's 252 colours (then 48 more) and pixels;
# - rgb24jpeg.bmp and rgb24png.bmp hold a whole JPEG or PNG file after their
#   138 header bytes: ImageMagick decodes that file;
# - pal2.bmp's 2-bit indexes are repacked into a 4-bit bitmap with the same
#   4 colours, which ImageMagick decodes.
cmp <(tail -c +71 "$SUITE/q/rgba32abf.bmp") <(tail -c +139 "$SUITE/q/rgba32.bmp")
ref "$SUITE/q/rgba32.bmp" q-rgba32abf
cmp <(tail -c +1255 "$SUITE/q/pal8oversizepal.bmp") <(tail -c +1063 "$SUITE/g/pal8.bmp")
cmp <(head -c 1062 "$SUITE/q/pal8oversizepal.bmp" | tail -c +55) <(head -c 1062 "$SUITE/g/pal8.bmp" | tail -c +55)
ref "$SUITE/g/pal8.bmp" q-pal8oversizepal
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
tail -c +139 "$SUITE/q/rgb24jpeg.bmp" >"$tmp/embedded.jpg"
ref "$tmp/embedded.jpg" q-rgb24jpeg
tail -c +139 "$SUITE/q/rgb24png.bmp" >"$tmp/embedded.png"
ref "$tmp/embedded.png" q-rgb24png
"$PY" - "$SUITE/q/pal2.bmp" "$tmp/pal2-as-4bit.bmp" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
width, height = struct.unpack_from("<ii", d, 18)
offset = struct.unpack_from("<I", d, 10)[0]
palette = d[54:offset]
row2, row4 = (width * 2 + 31) // 32 * 4, (width * 4 + 31) // 32 * 4
rows = bytearray()
for y in range(height):
    src = d[offset + y * row2: offset + (y + 1) * row2]
    idx = [(src[x // 4] >> (6 - 2 * (x % 4))) & 3 for x in range(width)]
    idx += [0] * (row4 * 2 - width)
    rows += bytes(idx[i] << 4 | idx[i + 1] for i in range(0, row4 * 2, 2))
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 0, 0, len(palette) // 4, 0)
head = b"BM" + struct.pack("<IHHI", 14 + 40 + len(palette) + len(rows), 0, 0, 14 + 40 + len(palette))
open(sys.argv[2], "wb").write(head + info + palette + rows)
PY
ref "$tmp/pal2-as-4bit.bmp" q-pal2

# The icon whose directory entry gives twice the image's height.
"$CONVERT" "$IMAGES/hopper_unexpected.ico" -background white -flatten -alpha off -depth 8 -strip "PNG24:$OUT/hopper_unexpected.png"
ls "$OUT" | wc -l
