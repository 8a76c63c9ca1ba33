#!/usr/bin/python3
"""zorvik-batch's job done with Pillow: decode at the same DCT scale (draft),
cut to 4:3 keeping the top-left part, resize to long sides 1024, 640 and 160
(bicubic: Pillow has no Mitchell filter) and save at quality 90.

    pillow_job.py PHOTOS OUT
"""
import os
import sys

from PIL import Image

from jobs import SIZES, cut_4x3, output_size, photos, scale_denominator


def main():
    folder, out = sys.argv[1:3]
    for path, (w, h) in photos(folder):
        s = scale_denominator(w, h, max(SIZES.values()))
        with Image.open(path) as im:
            im.draft("RGB", (-(-w // s), -(-h // s)))
            cw, ch = cut_4x3(*im.size)
            source = im.crop((0, 0, cw, ch))
        stem = os.path.join(out, os.path.splitext(os.path.basename(path))[0])
        for name in ("S", "N", "B"):
            picture = source.resize(output_size(w, h, SIZES[name]), Image.BICUBIC)
            picture.save(f"{stem}-{name}.jpg", quality=90)


if __name__ == "__main__":
    main()
