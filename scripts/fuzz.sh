#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehavior-
# Sanitizer) in build-fuzz/ and runs each, one after the other, for the given
# number of seconds (default 150). Seed folders are made afresh from the
# shared corpus of real pictures and fuzz/seeds/; what a run learns is kept in
# build-fuzz/corpus/<target>/ for the next run. Findings (crash-*, timeout-*,
# oom-*, leak-*) land in build-fuzz/findings/<target>/. ZORVIK_FUZZ_JOBS=N runs
# N targets at once (default 1).
#
#   scripts/fuzz.sh [seconds-per-target] [target...]
#   targets: jpeg picture settings source metadata (all by default)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ZORVIK_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
CORPUS="${ZORVIK_CORPUS:-$ROOT/tests/data/corpus}"
SECONDS_EACH="${1:-150}"
shift || true
TARGETS=("$@")
((${#TARGETS[@]})) || TARGETS=(jpeg picture settings source metadata)

declare -A MAX_LEN=([jpeg]=65536 [picture]=65536 [settings]=8192 [source]=65536 [metadata]=65536)

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DZORVIK_FUZZ=ON -DZORVIK_SANITIZE=ON >/dev/null
ninja -C "$BUILD" -j2 $(printf 'zorvik_fuzz_%s ' "${TARGETS[@]}") >/dev/null

# The byte `value` (0..255) on stdout.
byte() { printf "\\$(printf '%03o' "$1")"; }

# Copies each file (below the size limit) into a seed folder, behind the
# given prefix bytes.
add_seeds() {
  local folder=$1 limit=$2 prefix=$3
  shift 3
  local file n=0
  for file in "$@"; do
    [[ -f $file ]] || continue
    (($(stat -c %s "$file") <= limit)) || continue
    { for b in $prefix; do byte "$b"; done; cat "$file"; } >"$folder/$prefix_name-$(basename "$file")"
    n=$((n + 1))
  done
}

# Files of the corpus (and of the tests' own data) whose name ends in one of
# the given extensions, any case.
corpus_files() {
  local pattern=() ext
  for ext in "$@"; do pattern+=(-o -iname "*.$ext"); done
  # tests/data/regress holds inputs that once crashed or hung: not seeds.
  find "$CORPUS" "$ROOT/tests/data" -path "$ROOT/tests/data/regress" -prune -o -type f \( "${pattern[@]:1}" \) -print 2>/dev/null | sort
}

make_seeds() {
  local target=$1 folder=$2 limit=${MAX_LEN[$1]}
  rm -rf "$folder"
  mkdir -p "$folder"
  case $target in
  jpeg)
    # fuzz/seeds/jpeg: decompression bombs (see make-bombs.py there).
    prefix_name=jpg add_seeds "$folder" "$limit" "" $(corpus_files jpg jpeg) "$ROOT"/fuzz/seeds/jpeg/*.jpg ;;
  picture)
    local kinds=(bmp ico emf wmf) k
    for k in 0 1 2 3; do
      prefix_name=${kinds[$k]} add_seeds "$folder" "$limit" "$k" $(corpus_files "${kinds[$k]}")
    done ;;
  settings)
    prefix_name=ini add_seeds "$folder" "$limit" "" "$ROOT"/fuzz/seeds/settings/* ;;
  source)
    # First byte: jpg, JPEG, bmp, ico, emf, wmf, png, gif, tif, webp, heic,
    # avif, jxl; second: requested size.
    local exts=(jpg jpeg bmp ico emf wmf png gif tif webp heic avif jxl) k
    for k in "${!exts[@]}"; do
      prefix_name=${exts[$k]} add_seeds "$folder" "$limit" "$k $((k + 4))" $(corpus_files "${exts[$k]}")
    done
    prefix_name=bomb add_seeds "$folder" "$limit" "0 4" "$ROOT"/fuzz/seeds/jpeg/*.jpg ;;
  metadata)
    # Photos with EXIF blocks and ICC chunks, and profiles on their own.
    prefix_name=meta add_seeds "$folder" "$limit" "" $(corpus_files jpg jpeg icc) ;;
  esac
  echo "$(find "$folder" -type f | wc -l) seeds"
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=1}"
# fontconfig keeps caches that it frees only at shutdown, which the metafile
# code never requests: they are not leaks of ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/fuzz/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
# The targets write each input to a scratch file: keep that off the disk.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

# Runs one target and prints what it found; fails when it found anything.
run_target() {
  local target=$1
  local binary="$BUILD/fuzz/zorvik_fuzz_$target"
  local seeds="$BUILD/seeds/$target"
  local corpus="$BUILD/corpus/$target"
  local findings="$BUILD/findings/$target"
  mkdir -p "$corpus" "$findings"
  echo "== $target: $(make_seeds "$target" "$seeds"), ${SECONDS_EACH} s, max_len ${MAX_LEN[$target]}"
  local log="$BUILD/fuzz-$target.log" rc found
  set +e
  "$binary" "$corpus" "$seeds" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=10 \
    -max_len="${MAX_LEN[$target]}" -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1
  rc=$?
  set -e
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE|pulse|NEW|REDUCE)' "$log" | tail -1 || true
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
  found=$(find "$findings" -type f | wc -l)
  echo "   exit $rc, findings in $findings: $found (log: $log)"
  if ((rc != 0 || found != 0)); then
    grep -E 'ERROR|SUMMARY|broken promise|==[0-9]+==' "$log" | head -5 || true
    return 1
  fi
}

JOBS="${ZORVIK_FUZZ_JOBS:-1}"
status=0
if ((JOBS <= 1)); then
  for target in "${TARGETS[@]}"; do
    run_target "$target" || status=1
  done
  exit $status
fi
# Each target's report is printed whole once it is done.
REPORTS=$(mktemp -d)
trap 'rm -rf "$REPORTS"' EXIT
running=0
for target in "${TARGETS[@]}"; do
  if ((running >= JOBS)); then
    wait -n || status=1
    running=$((running - 1))
  fi
  (
    rc=0
    run_target "$target" >"$REPORTS/$target" 2>&1 || rc=1
    cat "$REPORTS/$target"
    exit $rc
  ) &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
