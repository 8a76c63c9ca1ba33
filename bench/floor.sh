#!/bin/sh
# zorvik-batch -j1 against the floor of its job: libjpeg alone decoding each
# photo at the job's scale and encoding the copies' sizes in one process
# (zorvik_floor_job). Interleaved pairs with farm-bench; the ratio is
# zorvik-batch's CPU over the floor's.
#
#   bench/floor.sh [BENCH_DIR] [BUILD_DIR]
#       BENCH_DIR  default /tmp/zorvik-bench (run photos.sh first)
#       BUILD_DIR  default build/ of this checkout (zorvik-batch, zorvik_floor_job)
#       RUNS=N     pairs (default 9)
#       WIDE=1     also the photos cut losslessly to 16:9 (jpegtran -crop, baseline as
#                  cameras write them), into BENCH_DIR/wide
set -eu

HERE=$(cd "$(dirname "$0")" && pwd)
BENCH_DIR=${1:-/tmp/zorvik-bench}
BUILD=${2:-$HERE/../build}
RUNS=${RUNS:-9}
BATCH=$BUILD/cli/zorvik-batch
FLOOR=$BUILD/bench/zorvik_floor_job
for program in "$BATCH" "$FLOOR"; do
    if [ ! -x "$program" ]; then echo "floor.sh: no program at $program" >&2; exit 2; fi
done
if [ ! -d "$BENCH_DIR/photos" ]; then echo "floor.sh: run bench/photos.sh first" >&2; exit 2; fi
FARM_BENCH=${FARM_BENCH:-farm-bench}

CONFIG=$BENCH_DIR/config
mkdir -p "$CONFIG"

run() {
    set_name=$1
    photos=$2
    out=$BENCH_DIR/floor-$set_name
    rm -rf "$out" && mkdir -p "$out/zorvik" "$out/floor"
    # Each side its own copy of the photos: the copies' folders do not meet.
    cp "$photos"/*.jpg "$out/zorvik/"
    echo "== $set_name: $(ls "$photos"/*.jpg | wc -l) photos; load $(cut -d' ' -f1-3 /proc/loadavg)"
    XDG_CONFIG_HOME=$CONFIG "$FARM_BENCH" -n "$RUNS" --timeout 600 \
        --vs "$FLOOR -q 90 -s 160,640,1024 $out/floor $(echo "$photos"/*.jpg)" -- \
        "$BATCH" -q -j1 -f S=160,quality=90 -f N=640,quality=90 -f B=1024,quality=90 $out/zorvik/*.jpg
}

run photos "$BENCH_DIR/photos"

if [ "${WIDE:-0}" = 1 ]; then
    WIDE_DIR=$BENCH_DIR/wide
    mkdir -p "$WIDE_DIR"
    for photo in "$BENCH_DIR"/photos/*.jpg; do
        dims=$(file -L "$photo" | grep -o '[0-9]\{3,5\}x[0-9]\{3,5\}' | tail -1)
        width=${dims%x*}
        height=${dims#*x}
        # The largest 16:9 window of a landscape photo, 9:16 of a portrait one.
        if [ "$width" -ge "$height" ]; then
            w=$width; h=$((width * 9 / 16))
            if [ "$h" -gt "$height" ]; then h=$height; w=$((height * 16 / 9)); fi
        else
            h=$height; w=$((height * 9 / 16))
            if [ "$w" -gt "$width" ]; then w=$width; h=$((width * 16 / 9)); fi
        fi
        jpegtran -copy none -crop "${w}x${h}+0+0" -outfile "$WIDE_DIR/$(basename "$photo")" "$photo"
    done
    run wide "$WIDE_DIR"
fi
