#!/usr/bin/env bash
# Configures and builds Zorvik into build/ (or $ZORVIK_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ZORVIK_BUILD_DIR:-build}
# ZORVIK_WERROR=1 (as CI sets it) makes every warning an error.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${ZORVIK_BUILD_TYPE:-RelWithDebInfo} \
  -DZORVIK_WERROR="${ZORVIK_WERROR:-0}" "$@" >/dev/null
cmake --build "$BUILD_DIR"
