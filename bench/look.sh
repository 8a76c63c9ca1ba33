#!/usr/bin/env bash
# The look: Zorvik's copies against vipsthumbnail's and sharp's at the same
# bytes, scored against references made from the whole picture.
#
#   bench/look.sh [-o OPTIONS] [-b ZORVIK_BATCH] [-d BENCH_DIR] [-j JOBS] [PICTURE...]
#       -o OPTIONS    added to each of zorvik-batch's -f formats, e.g.
#                     ",resample=fine,jpeg=progressive"
#       -b            default build/cli/zorvik-batch of this checkout
#       -d BENCH_DIR  default /tmp/zorvik-bench (run photos.sh first); the
#                     work goes to BENCH_DIR/look
#       -j JOBS       scoring processes at once (default 3)
#       PICTURE       more pictures besides the ten photos (public test
#                     pictures); each is measured at the sizes below its own
#                     cut's long side
#
# The ten photos of photos.sh at S, N and B (long sides 160, 640 and 1024),
# cut at the top left to 4:3 (3:4 for portraits) as Zorvik cuts them. For each
# copy, build/bench/zorvik_look makes two references from the whole picture in
# double precision, centre on centre: a Lanczos3 and an area average (8-bit
# PNG). vipsthumbnail makes its copies with its defaults (Lanczos3,
# shrink-on-load; --smartcrop low for the top-left cut; metadata stripped, as
# Zorvik's copies carry none) at quality VIPS_QUALITY (default 85); Zorvik's
# quality per size, and sharp's, is then the one whose total bytes over the
# pictures come nearest vips's total, some pictures taking the next quality
# where one step moves the total by more than 2% (the ratios are printed). Each copy is scored by SSIMULACRA 2 (zorvik_look, this checkout's)
# and by butteraugli against both references; bench/look-summary.py prints
# the medians and how often Zorvik is ahead.
#
# Needs: libvips-tools, butteraugli (Debian packages, installed here as root),
# node with npm's sharp (installed into BENCH_DIR/sharp).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
OPTIONS=""
BATCH=$HERE/../build/cli/zorvik-batch
BENCH_DIR=/tmp/zorvik-bench
JOBS=3
while getopts o:b:d:j: flag; do
  case $flag in
  o) OPTIONS=$OPTARG ;;
  b) BATCH=$OPTARG ;;
  d) BENCH_DIR=$OPTARG ;;
  j) JOBS=$OPTARG ;;
  *) sed -n '2,16p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
LOOK=$HERE/../build/bench/zorvik_look
VIPS_QUALITY=${VIPS_QUALITY:-85}
WORK=$BENCH_DIR/look

if [ ! -d "$BENCH_DIR/photos" ]; then echo "look.sh: run bench/photos.sh first" >&2; exit 2; fi
if [ ! -x "$LOOK" ]; then echo "look.sh: build zorvik_look first" >&2; exit 2; fi
if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
command -v vipsthumbnail >/dev/null && command -v butteraugli >/dev/null ||
  $SUDO apt-get install -y --no-install-recommends libvips-tools butteraugli >/dev/null
if [ ! -d "$BENCH_DIR/sharp/node_modules/sharp" ]; then
  mkdir -p "$BENCH_DIR/sharp"
  (cd "$BENCH_DIR/sharp" && npm install --silent sharp >/dev/null)
fi
export NODE_PATH=$BENCH_DIR/sharp/node_modules

rm -rf "$WORK"
mkdir -p "$WORK"/{ref,vips,zorvik,sharp,stage,config}
LETTERS=(S N B)
SIDES=(160 640 1024)

# The copies to make: NAME LONGSIDE WIDTH HEIGHT PICTURE.
: >"$WORK/list"
for picture in "$BENCH_DIR"/photos/*.jpg "$@"; do
  file=$(basename "$picture")
  name=${file%.*}
  ln -s "$(realpath "$picture")" "$WORK/stage/$file"
  for side in "${SIDES[@]}"; do
    size=$("$LOOK" reference "$picture" "$side" "$WORK/ref/$name-$side" 2>/dev/null)
    [ "$size" = skip ] || echo "$name $side $size $(realpath "$picture")" >>"$WORK/list"
  done
done

bytes() { # TOOL SIDE: the total bytes of that tool's copies at that size
  awk -v s="$2" '$2 == s { print $1 "-" $2 ".jpg" }' "$WORK/list" |
    (cd "$WORK/$1" && xargs stat -c %s) | awk '{ t += $1 } END { print t }'
}

echo "vipsthumbnail at quality $VIPS_QUALITY"
while read -r name side width height picture; do
  vipsthumbnail "$picture" --size "${width}x$height" --smartcrop low \
    -o "$WORK/vips/$name-$side.jpg[Q=$VIPS_QUALITY,strip]" 2>/dev/null
done <"$WORK/list"

zorvik_bytes() { # LETTER SIDE QUALITY
  rm -rf "$WORK/stage/Zorvik"
  XDG_CONFIG_HOME=$WORK/config "$BATCH" -q -j 3 --only "$1" -f "$1=$2,quality=$3$OPTIONS" "$WORK/stage" >/dev/null
  awk -v s="$2" -v l="$1" '$2 == s { print $1 "-" l ".jpg" }' "$WORK/list" |
    (cd "$WORK/stage/Zorvik" && xargs stat -c %s) | awk '{ t += $1 } END { print t }'
}

sharp_bytes() { # SIDE QUALITY
  mkdir -p "$WORK/sharp-q$2"
  awk -v s="$1" -v w="$WORK/sharp-q$2" '$2 == s { print $5, $3, $4, w "/" $1 "-" $2 ".jpg" }' "$WORK/list" |
    node "$HERE/look-sharp.mjs" "$2"
}

# The quality in [1, 100] whose total comes nearest TARGET; the bytes grow
# with the quality.
nearest() { # FUNCTION ARGS... TARGET (the function takes ARGS... QUALITY)
  local target=${*: -1} args=("${@:1:$#-1}") low=1 high=100 middle best=1 bestGap=-1 b gap
  while ((low <= high)); do
    middle=$(((low + high) / 2))
    b=$("${args[@]}" "$middle")
    gap=$((b > target ? b - target : target - b))
    if ((bestGap < 0 || gap < bestGap)); then best=$middle bestGap=$gap; fi
    if ((b < target)); then low=$((middle + 1)); else high=$((middle - 1)); fi
  done
  echo "$best"
}

# A quality step moves a size's total by more than 2%: the copies of the
# nearest quality Q are taken, then picture by picture those of the quality on
# the target's other side wherever that brings the total nearer. Copies into
# TOOL/, prints "Q/OTHER (how many of OTHER) TOTAL".
mix() { # TOOL SIDE TARGET Q OTHER
  local tool=$1 side=$2 target=$3 total=0 moved=0 name a b
  while read -r name; do
    total=$((total + $(stat -c %s "$WORK/$tool-q$4/$name-$side.jpg")))
  done < <(awk -v s="$side" '$2 == s { print $1 }' "$WORK/list")
  while read -r name; do
    a=$(stat -c %s "$WORK/$tool-q$4/$name-$side.jpg") b=$(stat -c %s "$WORK/$tool-q$5/$name-$side.jpg")
    local now=$((total > target ? total - target : target - total))
    local next=$((total - a + b))
    next=$((next > target ? next - target : target - next))
    if ((next < now)); then
      cp "$WORK/$tool-q$5/$name-$side.jpg" "$WORK/$tool/$name-$side.jpg"
      total=$((total - a + b)) moved=$((moved + 1))
    else
      cp "$WORK/$tool-q$4/$name-$side.jpg" "$WORK/$tool/$name-$side.jpg"
    fi
  done < <(awk -v s="$side" '$2 == s { print $1 }' "$WORK/list")
  echo "$4/$5 ($moved) $total"
}

keep_zorvik() { # LETTER SIDE QUALITY: that run's copies into zorvik-qQUALITY/
  zorvik_bytes "$1" "$2" "$3" >/dev/null
  mkdir -p "$WORK/zorvik-q$3"
  awk -v s="$2" '$2 == s { print $1 }' "$WORK/list" | while read -r name; do
    cp "$WORK/stage/Zorvik/$name-$1.jpg" "$WORK/zorvik-q$3/$name-$2.jpg"
  done
}

: >"$WORK/bytes.tsv"
for i in 0 1 2; do
  letter=${LETTERS[$i]} side=${SIDES[$i]}
  target=$(bytes vips "$side")
  q=$(nearest zorvik_bytes "$letter" "$side" "$target")
  keep_zorvik "$letter" "$side" "$q"
  other=$((q + ($(zorvik_bytes "$letter" "$side" "$q") < target ? 1 : -1)))
  other=$((other > 100 ? 99 : other < 1 ? 2 : other))
  keep_zorvik "$letter" "$side" "$other"
  read -r zq zmoved zb < <(mix zorvik "$side" "$target" "$q" "$other")
  sq=$(nearest sharp_bytes "$side" "$target")
  sharp_bytes "$side" "$sq" >/dev/null
  sother=$((sq + ($(sharp_bytes "$side" "$sq") < target ? 1 : -1)))
  sother=$((sother > 100 ? 99 : sother < 1 ? 2 : sother))
  sharp_bytes "$side" "$sother" >/dev/null
  read -r sqs smoved sb < <(mix sharp "$side" "$target" "$sq" "$sother")
  printf '%s\t%s\t%s %s\t%s\t%s %s\t%s\t%s\n' "$side" "$target" "$zq" "$zmoved" "$zb" "$sqs" "$smoved" "$sb" \
    "$(awk -v a="$zb" -v b="$target" -v c="$sb" 'BEGIN { printf "%.3f %.3f", a / b, c / b }')" >>"$WORK/bytes.tsv"
done
echo "size, vips bytes, Zorvik qualities (pictures at the second), its bytes, sharp's, its bytes, ratios to vips:"
cat "$WORK/bytes.tsv"

# The scores: COPY TOOL REFERENCE METRIC VALUE.
while read -r name side _; do
  for reference in lanczos3 area; do
    ref=$WORK/ref/$name-$side-$reference.png
    echo "ssim $name-$side $reference $ref"
    for tool in zorvik vips sharp; do echo "butter $name-$side $reference $ref $tool"; done
  done
done <"$WORK/list" >"$WORK/tasks"
score() { # KIND COPY REFERENCE REF_PATH [TOOL]
  local work=$1 kind=$2 copy=$3 reference=$4 ref=$5 tool=${6:-}
  if [ "$kind" = ssim ]; then
    "$LOOK" score "$ref" "$work/zorvik/$copy.jpg" "$work/vips/$copy.jpg" "$work/sharp/$copy.jpg" |
      paste <(printf '%s\n' zorvik vips sharp) - |
      awk -v c="$copy" -v r="$reference" '{ print c, $1, r, "ssimulacra2", $2 }'
  else
    echo "$copy $tool $reference butteraugli $(butteraugli "$ref" "$work/$tool/$copy.jpg" | tail -1)"
  fi
}
export -f score
export LOOK
xargs -P "$JOBS" -L 1 bash -c 'score "$0" "$@"' "$WORK" <"$WORK/tasks" >"$WORK/scores.tsv"
"$HERE/look-summary.py" "$WORK"
