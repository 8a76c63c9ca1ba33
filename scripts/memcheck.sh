#!/usr/bin/env bash
# Runs the readers' tests (the codecs', and the app's loading of every kind
# of picture) under valgrind's memcheck, which sees what AddressSanitizer
# does not: pixels computed from memory nobody wrote, in our code and in the
# libraries that are not built with the sanitizer (Qt, libjpeg, libpng). Any
# such error fails the run. Uses the build in BUILD (default build/, made if
# missing); the runs go at once; logs in BUILD/memcheck-*.log.
#
#   scripts/memcheck.sh [BUILD]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(realpath -m "${1:-${ZORVIK_BUILD_DIR:-$ROOT/build}}")"
start=$(date +%s)

if [[ ! -f $BUILD/build.ninja ]]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DZORVIK_WERROR="${ZORVIK_WERROR:-0}" >/dev/null
fi
ninja -C "$BUILD" -j"${ZORVIK_JOBS:-4}" zorvik_tests_codecs zorvik_tests_app >/dev/null
built=$(date +%s)

# Two JPEG tests decode at reduced scales, where a row's last pixels can
# share a vector of libjpeg-turbo's colour conversion (SSE2 and AVX2 alike)
# with the sample rows' padding, which nobody writes: memcheck, whose
# tracking of some vector instructions is coarser than a byte, then counts
# those written pixels as unwritten. They are not: djpeg alone reports the
# same of a picture 1001 pixels wide at -scale 1/8 (126 pixels, and the
# padding from 126 on), gives the same bytes whatever malloc leaves in the
# padding (MALLOC_PERTURB_) and the same as its plain C path, where memcheck
# finds nothing, as it finds nothing in these two tests there. A suppression
# would have to match where the pixels are used (the tests' comparisons) and
# would hide our own unwritten rows, so these two run on libjpeg's C path,
# and so do the kept part's tests and the shared window's, which decode at
# every scale too.
CPATH="JpegDecode.EveryScaleLevelReportsAndDecodesTheRoundedUpSize:JpegDecode.DecodeInBandsGivesTheRowsAssignToGives:JpegKeptPart.*"
RUNS=(codecs codecs-c app app-c)
declare -A PROGRAM=([codecs]=codecs [codecs-c]=codecs [app]=app [app-c]=app)
declare -A FILTER=(
  [codecs]="BmpReader.*:JpegDecode*:JpegCorpus*:Metafile.*:PngReading.*-$CPATH"
  [codecs-c]="$CPATH"
  [app]="BitmapSuite.*:HostileFiles.*:PictureKinds.*:RepeatableCopies.*:SourceContent.*:SourceLoading.*:PhotoLook.*"
  [app-c]="SharedWindow.*"
)
declare -A SIMD=([codecs]="" [codecs-c]=1 [app]="" [app-c]=1)

export QT_QPA_PLATFORM=offscreen
# Qt's regular expressions compile to machine code that reads past the ends
# of strings by design; memcheck takes every such read for an error.
export QT_ENABLE_REGEXP_JIT=0
status=0
declare -A pids=()
for run in "${RUNS[@]}"; do
  env ${SIMD[$run]:+JSIMD_FORCENONE=1} \
    valgrind --tool=memcheck --error-exitcode=1 --leak-check=no --track-origins=yes --num-callers=30 \
    --suppressions="$ROOT/scripts/memcheck.supp" \
    "$BUILD/tests/zorvik_tests_${PROGRAM[$run]}" --gtest_filter="${FILTER[$run]}" \
    >"$BUILD/memcheck-$run.log" 2>&1 &
  pids[$run]=$!
done
for run in "${RUNS[@]}"; do
  if wait "${pids[$run]}"; then
    echo "memcheck $run: clean, $(grep -m1 -oE '[0-9]+ tests? from [0-9]+ test suites? ran' "$BUILD/memcheck-$run.log")"
  else
    status=1
    echo "memcheck $run: FAILED (log: $BUILD/memcheck-$run.log)"
    grep -E '^==[0-9]+== (ERROR SUMMARY|[A-Z][a-z]+ .*(uninitialised|Invalid|invalid))|^\[  FAILED' \
      "$BUILD/memcheck-$run.log" | head -10 || true
  fi
done
end=$(date +%s)
echo "memcheck: build $((built - start)) s, tests $((end - built)) s, exit $status"
exit $status
