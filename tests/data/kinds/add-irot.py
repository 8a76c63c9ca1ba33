#!/usr/bin/python3
"""Copies a HEIF file, adding an 'irot' (rotation) property to its primary
image: the picture is then shown turned by ANGLE quarter turns counter-
clockwise. Used once to make turned.heic; see make-fixtures.sh.

    add-irot.py IN OUT ANGLE
"""
import struct
import sys


def boxes(data, start, end):
    at = start
    while at < end:
        size, kind = struct.unpack_from(">I4s", data, at)
        yield at, size, kind.decode()
        at += size


def main(src, dst, angle):
    data = bytearray(open(src, "rb").read())
    meta = next(b for b in boxes(data, 0, len(data)) if b[2] == "meta")
    inside = dict((k, (a, s)) for a, s, k in boxes(data, meta[0] + 12, meta[0] + meta[1]))
    primary = struct.unpack_from(">H", data, inside["pitm"][0] + 12)[0]
    iprp = inside["iprp"]
    props = dict((k, (a, s)) for a, s, k in boxes(data, iprp[0] + 8, iprp[0] + iprp[1]))
    ipco, ipma = props["ipco"], props["ipma"]
    index = sum(1 for _ in boxes(data, ipco[0] + 8, ipco[0] + ipco[1])) + 1

    # The new association, at the end of the primary item's list in ipma.
    version, flags = data[ipma[0] + 8], int.from_bytes(data[ipma[0] + 9:ipma[0] + 12], "big")
    at = ipma[0] + 12
    count = struct.unpack_from(">I", data, at)[0]
    at += 4
    wide = flags & 1
    insert_assoc = None
    for _ in range(count):
        item = struct.unpack_from(">I" if version >= 1 else ">H", data, at)[0]
        at += 4 if version >= 1 else 2
        n = data[at]
        count_at = at
        at += 1 + n * (2 if wide else 1)
        if item == primary:
            insert_assoc = (count_at, at)
    assoc = struct.pack(">H", 0x8000 | index) if wide else bytes([0x80 | index])
    irot = struct.pack(">I4sB", 9, b"irot", angle & 3)
    delta = len(assoc) + len(irot)

    # Offsets in iloc are from the file's start and mdat follows meta.
    iloc = inside["iloc"][0]
    v = data[iloc + 8]
    at = iloc + 12
    sizes = data[at], data[at + 1]
    offset_size, length_size, base_size = sizes[0] >> 4, sizes[0] & 15, sizes[1] >> 4
    index_size = sizes[1] & 15 if v in (1, 2) else 0
    at += 2
    items = struct.unpack_from(">I" if v == 2 else ">H", data, at)[0]
    at += 4 if v == 2 else 2
    fixes = []
    for _ in range(items):
        at += 4 if v == 2 else 2
        method = 0
        if v in (1, 2):
            method = struct.unpack_from(">H", data, at)[0] & 15
            at += 2
        at += 2
        base_at = at
        at += base_size
        extents = struct.unpack_from(">H", data, at)[0]
        at += 2
        for _ in range(extents):
            at += index_size
            if base_size == 0 and method == 0:
                fixes.append((at, offset_size))
            at += offset_size + length_size
        if base_size and method == 0:  # data in idat is placed from idat's start
            fixes.append((base_at, base_size))
    for where, size in fixes:
        value = int.from_bytes(data[where:where + size], "big")
        data[where:where + size] = (value + delta).to_bytes(size, "big")

    count_at, end_at = insert_assoc
    data[count_at] += 1
    data[end_at:end_at] = assoc
    ipco_end = ipco[0] + ipco[1]
    data[ipco_end:ipco_end] = irot  # ipco comes before ipma
    for box, grow in ((meta[0], delta), (iprp[0], delta), (ipco[0], len(irot)), (ipma[0] + len(irot), len(assoc))):
        size = struct.unpack_from(">I", data, box)[0]
        struct.pack_into(">I", data, box, size + grow)
    open(dst, "wb").write(data)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
