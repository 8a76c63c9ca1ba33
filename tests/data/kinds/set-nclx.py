#!/usr/bin/python3
"""Sets the colour primaries and transfer characteristics of a HEIF or AVIF
file's 'colr' box of type 'nclx', in place (the box keeps its size). Used
once to make p3.avif; see make-fixtures.sh.

    set-nclx.py FILE PRIMARIES TRANSFER
"""
import struct
import sys

path, primaries, transfer = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = bytearray(open(path, "rb").read())
at = data.find(b"colrnclx")
if at < 0:
    sys.exit("no nclx colour box in " + path)
struct.pack_into(">HH", data, at + 8, primaries, transfer)
open(path, "wb").write(data)
