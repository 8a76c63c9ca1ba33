#!/bin/sh
# zorvik-batch over a thousand photos: peak memory at -j1 and -j2, and
# whether files per second hold from the first hundred files to the last
# (a walk or queue that kept every file's state would show in both).
#
#   bench/thousand.sh [BENCH_DIR] [ZORVIK_BATCH]
#       BENCH_DIR     default /tmp/zorvik-bench (run photos.sh first); the
#                     thousand copies go to BENCH_DIR/thousand
#       ZORVIK_BATCH  default build/cli/zorvik-batch of this checkout
#       COUNT=N       files (default 1000)
#
# The files are copies of one real photo of the set brought to 1280 x 800
# (djpeg -scale 1/2, cjpeg -quality 90), so every file is the same work and
# the rate of the first hundred compares with that of the last. When a file
# is done is read from the times of its outputs (nanoseconds, as the file
# system keeps them). The three formats of compare.sh, one process per -j.
set -eu

HERE=$(cd "$(dirname "$0")" && pwd)
BENCH_DIR=${1:-/tmp/zorvik-bench}
BATCH=${2:-$HERE/../build/cli/zorvik-batch}
COUNT=${COUNT:-1000}
DIR=$BENCH_DIR/thousand
SOURCE=$BENCH_DIR/photos/01-summer_1am-2560x1600.jpg

if [ ! -x "$BATCH" ]; then echo "thousand.sh: no program at $BATCH" >&2; exit 2; fi
if [ ! -f "$SOURCE" ]; then echo "thousand.sh: run bench/photos.sh first" >&2; exit 2; fi
if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
$SUDO apt-get install -y --no-install-recommends time libjpeg-turbo-progs >/dev/null

rm -rf "$DIR"
mkdir -p "$DIR/photos" "$DIR/config"
djpeg -scale 1/2 "$SOURCE" | cjpeg -quality 90 -optimize >"$DIR/one.jpg"
i=0
while [ $i -lt "$COUNT" ]; do
    cp "$DIR/one.jpg" "$DIR/photos/$(printf '%04d' $i).jpg"
    i=$((i + 1))
done
echo "machine: $(nproc) cores, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$COUNT copies of $(basename "$SOURCE") at 1280 x 800, $(stat -c %s "$DIR/one.jpg") bytes each"

for jobs in 1 2; do
    rm -rf "$DIR/photos/Zorvik"
    env XDG_CONFIG_HOME="$DIR/config" /usr/bin/time -v "$BATCH" -q -j$jobs \
        -f S=160,quality=90 -f N=640,quality=90 -f B=1024,quality=90 "$DIR/photos" 2>"$DIR/time-j$jobs.txt"
    peak=$(grep 'Maximum resident set size' "$DIR/time-j$jobs.txt" | awk '{print $NF}')
    wall=$(grep 'Elapsed (wall clock)' "$DIR/time-j$jobs.txt" | awk '{print $NF}')
    # The time each file was done: the latest of its three outputs.
    stat -c '%n %.9Y' "$DIR/photos/Zorvik"/*.jpg | sed 's|.*/\([0-9]*\)-[SNB]\.jpg |\1 |' |
        sort -k1,1 -k2,2n | awk '{last[$1] = $2} END {for (f in last) print last[f]}' | sort -n >"$DIR/done-j$jobs.txt"
    /usr/bin/python3 - "$DIR/done-j$jobs.txt" "$jobs" "$peak" "$wall" <<'PY'
import sys
done = [float(line) for line in open(sys.argv[1])]
n = len(done)
def rate(a, b):  # files per second from the a-th file done to the b-th
    return (b - a) / (done[b] - done[a])
print(f"-j{sys.argv[2]}: {n} files, wall {sys.argv[4]}, peak {int(sys.argv[3]) / 1024:.1f} MiB; "
      f"files/s first hundred {rate(0, 100):.1f}, middle {rate(n // 2 - 50, n // 2 + 50):.1f}, "
      f"last hundred {rate(n - 101, n - 1):.1f}, whole {rate(0, n - 1):.1f}")
PY
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
