#!/bin/sh
# zorvik-batch against the decode alone and against Pillow, ImageMagick and
# vipsthumbnail doing the same job on the photographs of photos.sh: long sides
# 1024, 640 and 160, 4:3 cut keeping the top-left part, quality 90, no
# corners, no caption. Everything runs on one thread (MAGICK_THREAD_LIMIT=1,
# VIPS_CONCURRENCY=1), and zorvik-batch once more with -j2.
#
#   bench/compare.sh [BENCH_DIR] [ZORVIK_BATCH]
#       BENCH_DIR     default /tmp/zorvik-bench (run photos.sh first)
#       ZORVIK_BATCH  default build/cli/zorvik-batch of this checkout
#       RUNS=N        timed runs per command (default 7), after one warm-up
#
# Prints the medians, the ratios to the decode alone and to zorvik-batch -j1,
# CPU time (user + system) beside them, and the peak memory of one run. The
# packages are for benchmarks only; this script installs them (as root).
set -eu

HERE=$(cd "$(dirname "$0")" && pwd)
BENCH_DIR=${1:-/tmp/zorvik-bench}
BATCH=${2:-$HERE/../build/cli/zorvik-batch}
RUNS=${RUNS:-7}
PHOTOS=$BENCH_DIR/photos
OUT=$BENCH_DIR/out
SCRIPTS=$BENCH_DIR/scripts

if [ ! -x "$BATCH" ]; then echo "compare.sh: no program at $BATCH" >&2; exit 2; fi
if [ ! -d "$PHOTOS" ]; then echo "compare.sh: run bench/photos.sh first" >&2; exit 2; fi
if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
$SUDO apt-get install -y --no-install-recommends \
    hyperfine time python3-pil imagemagick libvips-tools libjpeg-turbo-progs >/dev/null

mkdir -p "$OUT" "$SCRIPTS"
/usr/bin/python3 "$HERE/jobs.py" "$PHOTOS" "$OUT" "$SCRIPTS"

FORMATS="-f S=160,quality=90 -f N=640,quality=90 -f B=1024,quality=90"
# An empty configuration folder: no settings file of the user's takes part.
CONFIG=$BENCH_DIR/config
mkdir -p "$CONFIG"
ZORVIK="env XDG_CONFIG_HOME=$CONFIG $BATCH -q $FORMATS"

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

hyperfine --warmup 1 --runs "$RUNS" --style basic --export-json "$BENCH_DIR/results.json" \
    -n decode "sh $SCRIPTS/decode.sh" \
    -n zorvik-j1 "$ZORVIK -j1 $PHOTOS" \
    -n zorvik-j2 "$ZORVIK -j2 $PHOTOS" \
    -n pillow "/usr/bin/python3 $HERE/pillow_job.py $PHOTOS $OUT" \
    -n imagemagick "env MAGICK_THREAD_LIMIT=1 sh $SCRIPTS/magick.sh" \
    -n vipsthumbnail "env VIPS_CONCURRENCY=1 sh $SCRIPTS/vips.sh"

echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Peak memory of one single-threaded run.
/usr/bin/time -v $ZORVIK -j1 "$PHOTOS" 2>"$BENCH_DIR/time-v.txt"
PEAK=$(grep 'Maximum resident set size' "$BENCH_DIR/time-v.txt" | awk '{print $NF}')

/usr/bin/python3 - "$BENCH_DIR/results.json" "$PEAK" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
def median(name): return results[name]["median"]
def cpu(name): return results[name]["user"] + results[name]["system"]
print()
print(f"{'command':14s} {'median s':>9s} {'/decode':>8s} {'/zorvik-j1':>11s} {'cpu s':>7s} {'cpu/decode':>11s}")
for name in results:
    print(f"{name:14s} {median(name):9.3f} {median(name) / median('decode'):8.2f} "
          f"{median(name) / median('zorvik-j1'):11.2f} {cpu(name):7.3f} {cpu(name) / cpu('decode'):11.2f}")
print()
print(f"zorvik-batch -j1 / decode alone: {median('zorvik-j1') / median('decode'):.3f} (wall), "
      f"{cpu('zorvik-j1') / cpu('decode'):.3f} (cpu)")
print(f"zorvik-batch -j2 / -j1:          {median('zorvik-j2') / median('zorvik-j1'):.3f} (wall)")
print(f"peak memory of one -j1 run:      {int(sys.argv[2]) / 1024:.1f} MiB")
PY
