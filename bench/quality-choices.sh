#!/bin/sh
# The bytes of the quality choices beyond the original design, on the ten
# benchmark photos (bench/photos.sh) at S/N/B 160/640/1024: progressive
# coding against baseline (with a check that both decode to the same pixels),
# and quality=auto against quality 90 per kind, with each copy's quality and
# score as zorvik-batch -v says them.
#
#   bench/quality-choices.sh ZORVIK_BATCH [BENCH_DIR]   (default /tmp/zorvik-bench)
set -eu

BATCH=$1
BENCH_DIR=${2:-/tmp/zorvik-bench}
WORK=$BENCH_DIR/quality-choices
rm -rf "$WORK"
mkdir -p "$WORK"
: > "$WORK/empty.ini"

# One run of the ten photos into WORK/NAME with the given -f suffix.
run() {
    name=$1
    suffix=$2
    mkdir -p "$WORK/$name"
    cp "$BENCH_DIR"/photos/*.jpg "$WORK/$name/"
    "$BATCH" -q -v -j 3 --settings "$WORK/empty.ini" -f "S=160$suffix" -f "N=640$suffix" -f "B=1024$suffix" \
        "$WORK/$name" 2> "$WORK/$name.log"
}

# Bytes of each format's copies of a run.
bytes() {
    for f in S N B; do
        printf '%s %s ' "$f" "$(cat "$WORK/$1"/Zorvik/*-"$f".* | wc -c)"
    done
    echo
}

run baseline ""
run progressive ",jpeg=progressive"
echo "baseline:    $(bytes baseline)"
echo "progressive: $(bytes progressive)"
same=0
differ=0
for copy in "$WORK"/baseline/Zorvik/*.jpg; do
    other=$WORK/progressive/Zorvik/$(basename "$copy")
    if djpeg -ppm "$copy" | cmp -s - "$(djpeg -ppm "$other" > "$WORK/p.ppm"; echo "$WORK/p.ppm")"; then
        same=$((same + 1))
    else
        differ=$((differ + 1))
    fi
done
echo "decoded pixels: $same copies the same, $differ different"

for kind in jpeg webp avif; do
    run "$kind-90" ",type=$kind,quality=90"
    for aim in auto auto:high auto:low; do
        run "$kind-$aim" ",type=$kind,quality=$aim"
    done
    echo "$kind quality 90: $(bytes "$kind-90")"
    for aim in auto auto:high auto:low; do
        echo "$kind $aim: $(bytes "$kind-$aim")"
        # "PATH: quality Q, score S" per copy: the spread of the scores.
        grep -o 'score [0-9.-]*' "$WORK/$kind-$aim.log" | awk '{ s = $2; n++; sum += s;
            if (n == 1 || s < lo) lo = s; if (n == 1 || s > hi) hi = s }
            END { if (n) printf "  %d copies, score mean %.2f, lowest %.2f, highest %.2f\n", n, sum / n, lo, hi }'
        grep -o 'quality [0-9]*' "$WORK/$kind-$aim.log" | awk '{ q = $2; n++; sum += q;
            if (n == 1 || q < lo) lo = q; if (n == 1 || q > hi) hi = q }
            END { if (n) printf "  quality mean %.1f, from %d to %d\n", sum / n, lo, hi }'
    done
done

# The cost: the whole job at -j1 with quality=auto against the same job at
# quality 90, per kind, as the ratio of paired runs' CPU (farm-bench). RUNS
# pairs each (default 3); other work on the machine moves both alike.
RUNS=${RUNS:-3}
for kind in jpeg webp avif; do
    mkdir -p "$WORK/cost-$kind"
    cp "$BENCH_DIR"/photos/*.jpg "$WORK/cost-$kind/"
    job() {
        echo "$BATCH -q -j 1 --settings $WORK/empty.ini -f S=160,type=$kind,quality=$1" \
            "-f N=640,type=$kind,quality=$1 -f B=1024,type=$kind,quality=$1 $WORK/cost-$kind"
    }
    echo "$kind cost, quality=auto (A) against quality 90 (B), -j1:"
    # shellcheck disable=SC2046
    farm-bench -n "$RUNS" --timeout 3600 --vs "$(job 90)" -- $(job auto)
done
