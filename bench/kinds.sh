#!/bin/sh
# The output kinds on the photographs of photos.sh (bench/RESULTS.md):
#   1. the AV1 encoders of Debian's libavif against each other (time, bytes
#      and SSIM of the S, N and B pictures at quality 50);
#   2. a byte budget against the same job without one, for each kind;
#   3. WebP and AVIF copies against vips thumbnail making the same three
#      copies (one process per output size);
#   4. the bytes of the three kinds at the same SSIM.
#
#   bench/kinds.sh [BENCH_DIR] [BUILD_DIR]
#       BENCH_DIR  default /tmp/zorvik-bench (run photos.sh first)
#       BUILD_DIR  default build/ of this checkout
#       RUNS=N     timed runs per command (default 5), after one warm-up
#
# Times are whole processes, by hyperfine, one file at a time (-j1) and
# VIPS_CONCURRENCY=1, so that both sides use one core. libvips-tools is for
# this benchmark only; this script installs it (as root).
set -eu

HERE=$(cd "$(dirname "$0")" && pwd)
BENCH_DIR=${1:-/tmp/zorvik-bench}
BUILD=${2:-$HERE/../build}
RUNS=${RUNS:-5}
PHOTOS=$BENCH_DIR/photos
OUT=$BENCH_DIR/kinds
BATCH=$BUILD/cli/zorvik-batch
KINDS=$BUILD/bench/zorvik_bench_kinds

if [ ! -d "$PHOTOS" ]; then echo "kinds.sh: run bench/photos.sh first" >&2; exit 2; fi
if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
$SUDO apt-get install -y --no-install-recommends hyperfine libvips-tools >/dev/null
mkdir -p "$OUT" "$BENCH_DIR/config"
export XDG_CONFIG_HOME=$BENCH_DIR/config VIPS_CONCURRENCY=1
time_them() { hyperfine -N --warmup 1 --runs "$RUNS" "$@"; }

echo "== 1. AV1 encoders (quality 50; SSIM as zorvik_bench_kinds computes it)"
for e in "aom 6" "aom 8" "svt 8" "svt 10" "rav1e 8" "rav1e 10"; do
    KINDS_SSIM=1 "$KINDS" av1 $e "$PHOTOS"/*.jpg
done
time_them "$KINDS av1 aom 6 $PHOTOS/*.jpg" "$KINDS av1 svt 8 $PHOTOS/*.jpg" "$KINDS av1 rav1e 10 $PHOTOS/*.jpg"

echo "== 2. A budget against none (budgets that make the search work)"
for kind in "jpeg 90 60k 24k 4k" "webp 80 40k 16k 3k" "avif 50 30k 12k 2k"; do
    set -- $kind
    plain="-f B=1024,type=$1 -f N=640,type=$1 -f S=160,type=$1"
    budget="-f B=1024,type=$1,max-size=$3 -f N=640,type=$1,max-size=$4 -f S=160,type=$1,max-size=$5"
    time_them "$BATCH -q -j1 $budget $PHOTOS" "$BATCH -q -j1 $plain $PHOTOS"
done

echo "== 3. Against vips thumbnail"
# One vipsthumbnail process per output size and orientation, each over all
# the photos of that orientation, cut to 4:3 keeping the top-left part.
land= port=
for p in "$PHOTOS"/*.jpg; do
    if [ "$(vipsheader -f width "$p")" -gt "$(vipsheader -f height "$p")" ]; then land="$land $p"; else port="$port $p"; fi
done
for kind in webp avif; do
    q=80; [ $kind = avif ] && q=50
    script=$OUT/vips-$kind.sh
    : >"$script"
    for size in 1024 640 160; do
        short=$((3 * size / 4))
        [ -n "$land" ] && echo "vipsthumbnail --size ${size}x$short --smartcrop low -o '$OUT/%s-$size.$kind[Q=$q,strip]'$land" >>"$script"
        [ -n "$port" ] && echo "vipsthumbnail --size ${short}x$size --smartcrop low -o '$OUT/%s-$size.$kind[Q=$q,strip]'$port" >>"$script"
    done
done
time_them "$BATCH -q -j1 -f B=1024,type=webp -f N=640,type=webp -f S=160,type=webp $PHOTOS" "sh $OUT/vips-webp.sh"
time_them "$BATCH -q -j1 -f B=1024,type=avif -f N=640,type=avif -f S=160,type=avif $PHOTOS" "sh $OUT/vips-avif.sh"

echo "== 4. Bytes at the same SSIM"
"$KINDS" same-look 0.95 "$PHOTOS"/*.jpg
