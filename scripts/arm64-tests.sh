#!/usr/bin/env bash
# Cross-builds the vector kernels and their exactness tests for arm64
# (tests/arm64) and runs them under qemu-user: on a processor with NEON only,
# and on one with SVE and SVE2 (qemu's "max") at its default vector length
# and at 256 bits. In each run the tests force every target the emulated
# processor runs in turn. The runs go side by side, one per core.
set -euo pipefail
cd "$(dirname "$0")/.."
ZORVIK_ARM64_TESTS=1 bash scripts/setup.sh
BUILD_DIR=${ZORVIK_ARM64_BUILD_DIR:-build-arm64}
cmake -S tests/arm64 -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$(pwd)/tests/arm64/aarch64-linux-gnu.cmake" \
  -DZORVIK_WERROR="${ZORVIK_WERROR:-0}" "$@" >/dev/null
cmake --build "$BUILD_DIR"

cpus=(cortex-a72 max max,sve-default-vector-length=32)
pids=()
for i in "${!cpus[@]}"; do
  QEMU_LD_PREFIX=/usr/aarch64-linux-gnu qemu-aarch64 -cpu "${cpus[$i]}" "$BUILD_DIR/zorvik_kernel_tests" \
    --gtest_brief=1 >"$BUILD_DIR/qemu-$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!cpus[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  echo "== qemu-aarch64 -cpu ${cpus[$i]}: $(grep -E '^\[  (PASSED|FAILED) ' "$BUILD_DIR/qemu-$i.log" | head -1)"
  if ((status != 0)); then
    cat "$BUILD_DIR/qemu-$i.log"
    failed=1
  fi
done
exit "$failed"
