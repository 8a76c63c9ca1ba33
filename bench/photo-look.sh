#!/bin/sh
# The cost of turning photos upright and converting them to sRGB: the photos
# of photos.sh, each converted to Adobe RGB with its profile embedded
# (jpgicc) and tagged with EXIF orientation 6 (exiftool), run through
# zorvik-batch -j1 with both on (the default) and with both off
# (--no-auto-orient --keep-colours). The decode is the same in both runs, so
# the ratio of the two is what the two steps cost.
#
#   bench/photo-look.sh [BENCH_DIR] [ZORVIK_BATCH]
#       BENCH_DIR     default /tmp/zorvik-bench (run photos.sh first)
#       ZORVIK_BATCH  default build/cli/zorvik-batch of this checkout
#       RUNS=N        timed runs per command (default 9)
#
# The packages are for benchmarks only; this script installs them (as root).
set -eu

HERE=$(cd "$(dirname "$0")" && pwd)
BENCH_DIR=${1:-/tmp/zorvik-bench}
BATCH=${2:-$HERE/../build/cli/zorvik-batch}
RUNS=${RUNS:-9}
PHOTOS=$BENCH_DIR/photos
LOOK=$BENCH_DIR/photos-adobe-turned

if [ ! -d "$PHOTOS" ]; then echo "photo-look.sh: run bench/photos.sh first" >&2; exit 2; fi
if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
$SUDO apt-get install -y --no-install-recommends hyperfine liblcms2-utils colord-data libimage-exiftool-perl >/dev/null

if [ ! -d "$LOOK" ]; then
  mkdir -p "$LOOK"
  for photo in "$PHOTOS"/*.jpg; do
    out="$LOOK/$(basename "$photo")"
    jpgicc -q90 -t1 -b -e -o/usr/share/color/icc/colord/AdobeRGB1998.icc "$photo" "$out" >/dev/null 2>&1
    exiftool -q -overwrite_original -n -Orientation=6 "$out"
  done
fi

CONFIG=$BENCH_DIR/config
mkdir -p "$CONFIG"
FORMATS="-f S=160,quality=90 -f N=640,quality=90 -f B=1024,quality=90"
hyperfine -N -w 1 -r "$RUNS" \
  "env XDG_CONFIG_HOME=$CONFIG $BATCH -q -j1 $FORMATS $LOOK" \
  "env XDG_CONFIG_HOME=$CONFIG $BATCH -q -j1 --no-auto-orient --keep-colours $FORMATS $LOOK"
