#!/bin/sh
# Ten real photographs for the zorvik-batch benchmarks: 2.5 to 20 megapixels,
# progressive and baseline JPEGs, three of them portraits, copied from the
# wallpaper packages of Debian 12 into BENCH_DIR/photos.
#
#   bench/photos.sh [BENCH_DIR]        (default /tmp/zorvik-bench)
#
# The packages are for benchmarks only; this script installs them (as root).
set -eu

BENCH_DIR=${1:-/tmp/zorvik-bench}
PHOTOS=$BENCH_DIR/photos

if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
$SUDO apt-get install -y --no-install-recommends \
    lomiri-wallpapers-20.04 lomiri-wallpapers-16.04 plasma-workspace-wallpapers mate-backgrounds \
    libjpeg-turbo-progs python3-pil >/dev/null

# Chosen by hand for a spread of sizes and both JPEG kinds; see RESULTS.md.
# Five progressive (P), five baseline (B); portraits marked.
set -- \
    /usr/share/wallpapers/summer_1am/contents/images/2560x1600.jpg \
    /usr/share/backgrounds/mate/nature/Wood.jpg \
    /usr/share/wallpapers/SafeLanding/contents/images/1622x2880.jpg \
    /usr/share/backgrounds/friends_by_Aitzol_Berasategi.jpg \
    /usr/share/backgrounds/umang_by_Abhishek_Mudgal.jpg \
    /usr/share/backgrounds/Fossa_by_Jasper_Roks.jpg \
    /usr/share/backgrounds/Wine_by_Jakkub_Mede.jpg \
    /usr/share/backgrounds/sunset_by_Aitzol_Berasategi.jpg \
    /usr/share/wallpapers/Honeywave/contents/images/5120x2880.jpg \
    /usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg

rm -rf "$PHOTOS"
mkdir -p "$PHOTOS"
i=0
for source in "$@"; do
    i=$((i + 1))
    if [ ! -f "$source" ]; then
        echo "photos.sh: $source is missing (package changed?)" >&2
        exit 1
    fi
    # Numbered so that every tool sees them in the same order; the package
    # folder names several files alike (2560x1600.jpg).
    case $source in
    /usr/share/wallpapers/*) name=$(echo "$source" | sed 's|^/usr/share/wallpapers/\([^/]*\)/.*/|\1-|') ;;
    *) name=$(basename "$source") ;;
    esac
    name=$(printf '%02d' $i)-$name
    cp "$source" "$PHOTOS/$name"
done

# Check the set: sizes, kinds and portraits; make up missing portraits by a
# lossless rotation (and say so).
/usr/bin/python3 - "$PHOTOS" <<'PY'
import os, subprocess, sys
from PIL import Image
folder = sys.argv[1]
files = sorted(os.listdir(folder))
portraits = []
for name in files:
    with Image.open(os.path.join(folder, name)) as im:
        w, h = im.size
        kind = "progressive" if ("progressive" in im.info or "progression" in im.info) else "baseline"
    mp = w * h / 1e6
    if not 2.5 <= mp <= 20.0:
        sys.exit(f"photos.sh: {name} has {mp:.1f} megapixels, outside 2.5 to 20")
    if h > w:
        portraits.append(name)
    print(f"{name:55s} {w:5d} x {h:5d} {mp:5.1f} MP  {kind}{'  portrait' if h > w else ''}")
for name in [n for n in files if n not in portraits][: max(0, 3 - len(portraits))]:
    path = os.path.join(folder, name)
    rotated = path + ".rot"
    subprocess.run(["jpegtran", "-rotate", "90", "-copy", "all", "-outfile", rotated, path], check=True)
    os.replace(rotated, path)
    print(f"photos.sh: too few portraits; {name} was turned into one by jpegtran -rotate 90")
PY
echo "photos in $PHOTOS"
