#!/usr/bin/env bash
# Builds the whole project and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ (or $ZORVIK_SANITIZE_BUILD_DIR)
# and runs every test under CTest. Any memory error, leak or undefined
# behaviour fails the test that met it. Extra arguments go to ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ZORVIK_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
JOBS="${ZORVIK_JOBS:-2}"
start=$(date +%s)

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DZORVIK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORVIK_WERROR="${ZORVIK_WERROR:-0}" >/dev/null
ninja -C "$BUILD" -j"$JOBS"
built=$(date +%s)

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# fontconfig keeps caches that it frees only at shutdown, which the metafile
# code never requests: they are not leaks of ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/fuzz/lsan.supp}"
set +e
ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" --timeout 600 "$@"
rc=$?
set -e
end=$(date +%s)
echo "sanitize: build $((built - start)) s, tests $((end - built)) s, exit $rc"
exit $rc
