#!/usr/bin/python3
"""Writes the per-photo command scripts of the comparison: the decode alone
(djpeg at the scale zorvik-batch picks), ImageMagick and vipsthumbnail doing
zorvik-batch's job (4:3 cut keeping the top-left part, long sides 1024, 640
and 160, quality 90).

    jobs.py PHOTOS OUT SCRIPTS
"""
import os
import sys

from PIL import Image

SIZES = {"B": 1024, "N": 640, "S": 160}


def framed_long_side(w, h):
    """The long side of the largest 4:3 (3:4 when w <= h) frame in w x h."""
    if w > h:
        return 4 * h // 3 if 4 * h < 3 * w else w
    return 4 * w // 3 if 4 * w < 3 * h else h


def scale_denominator(w, h, requested):
    """zorvik-batch's DCT scale: the strongest of 1/2, 1/4, 1/8 that keeps
    the framed long side at least `requested`."""
    q = framed_long_side(w, h) // requested
    return 1 if q <= 1 else 2 if q <= 3 else 4 if q <= 7 else 8


def cut_4x3(w, h):
    """Width and height after the 4:3 cut of a w x h picture."""
    if w > h:
        if 3 * w > 4 * h:
            return 4 * h // 3, h
        if 3 * w < 4 * h:
            return w, 3 * w // 4
    else:
        if 4 * w > 3 * h:
            return 3 * h // 4, h
        if 4 * w < 3 * h:
            return w, 4 * w // 3
    return w, h


def output_size(w, h, long_side):
    short = 3 * long_side // 4
    return (long_side, short) if w > h else (short, long_side)


def photos(folder):
    for name in sorted(os.listdir(folder)):
        if name.lower().endswith((".jpg", ".jpeg")):
            path = os.path.join(folder, name)
            with Image.open(path) as im:
                yield path, im.size


def main():
    folder, out, scripts = sys.argv[1:4]
    decode, magick = [], []
    vips = {}  # (size, portrait) -> files
    for path, (w, h) in photos(folder):
        s = scale_denominator(w, h, max(SIZES.values()))
        dw, dh = -(-w // s), -(-h // s)
        cw, ch = cut_4x3(dw, dh)
        stem = os.path.join(out, os.path.splitext(os.path.basename(path))[0])
        decode.append(f"djpeg -dct float -scale 1/{s} -outfile /dev/null '{path}'")
        resizes = []
        for name in ("B", "N"):
            ow, oh = output_size(w, h, SIZES[name])
            resizes.append(f"\\( +clone -resize {ow}x{oh}! -quality 90 -write '{stem}-{name}.jpg' +delete \\)")
        ow, oh = output_size(w, h, SIZES["S"])
        magick.append(f"convert -define jpeg:size={dw}x{dh} '{path}' -crop {cw}x{ch}+0+0 +repage "
                      f"-filter Mitchell {' '.join(resizes)} -resize {ow}x{oh}! -quality 90 '{stem}-S.jpg'")
        for name, long_side in SIZES.items():
            vips.setdefault((name, output_size(w, h, long_side)), []).append(path)
    with open(os.path.join(scripts, "decode.sh"), "w") as f:
        f.write("\n".join(decode) + "\n")
    with open(os.path.join(scripts, "magick.sh"), "w") as f:
        f.write("\n".join(magick) + "\n")
    with open(os.path.join(scripts, "vips.sh"), "w") as f:
        # One run per output size over all the photos of that shape: "low"
        # keeps the top-left part, as the 4:3 cut does.
        for (name, (ow, oh)), files in vips.items():
            quoted = " ".join(f"'{p}'" for p in files)
            f.write(f"vipsthumbnail --size {ow}x{oh}! --smartcrop low -o '{out}/%s-{name}.jpg[Q=90]' {quoted}\n")


if __name__ == "__main__":
    main()
