#!/usr/bin/python3
"""Writes the hostile JPEG seeds of this folder (run once; the results are
committed): a small progressive JPEG whose frame header claims 65500 x 65500
(its coefficients would take gigabytes), and one whose shortest scan is
repeated 520 times (past the decoder's limit of scans, within the fuzzers'
64 KiB). Needs cjpeg (libjpeg-turbo-progs)."""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 64, 48
ppm = b"P6 %d %d 255\n" % (W, H) + bytes(((x * 7 + y * 3) & 0xFF) if c < 2 else 0
                                         for y in range(H) for x in range(W) for c in range(3))
jpeg = subprocess.run(["cjpeg", "-progressive", "-quality", "75"], input=ppm, capture_output=True,
                      check=True).stdout

sof = jpeg.find(b"\xff\xc2")
claimed = bytearray(jpeg)
claimed[sof + 5:sof + 9] = (65500).to_bytes(2, "big") * 2
with open(os.path.join(HERE, "bomb-65500x65500.jpg"), "wb") as out:
    out.write(claimed)

end = jpeg.rfind(b"\xff\xd9")
starts = [at for at in range(len(jpeg) - 1) if jpeg[at:at + 2] == b"\xff\xda"]
scans = [jpeg[a:b] for a, b in zip(starts, starts[1:] + [end])]
with open(os.path.join(HERE, "bomb-520-scans.jpg"), "wb") as out:
    out.write(jpeg[:end] + min(scans, key=len) * 520 + b"\xff\xd9")
