#!/usr/bin/env bash
# The code's surface, as CI checks it: every C++ file formatted as
# .clang-format says, and clean under the clang-tidy checks of .clang-tidy
# (which need a configured build folder for the compile commands).
#
#   scripts/check-style.sh [BUILD_FOLDER]     (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}

mapfile -t files < <(find app cli codecs formats imaging platform tests fuzz bench -path tests/data -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
unformatted=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if ((${#unformatted[@]})); then
  echo "check-style: not formatted as .clang-format says (run clang-format -i on them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-style: ${#files[@]} files formatted"

if [[ ! -f $BUILD/compile_commands.json ]]; then
  echo "check-style: no $BUILD/compile_commands.json: configure the build first" >&2
  exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p "$BUILD" -j "$(nproc)" -quiet "$(pwd)/(app|cli|codecs|formats|imaging|platform)/.*\.cpp$" >"$log" 2>&1; then
  grep -E "(error|warning): " "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2 || true
  echo "check-style: clang-tidy found the faults above" >&2
  exit 1
fi
echo "check-style: clang-tidy clean"
