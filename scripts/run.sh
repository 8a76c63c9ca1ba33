#!/usr/bin/env bash
# Sets everything up, builds, and runs Zorvik: with files or folders as
# arguments they are processed by zorvik-batch; without, the window opens.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"
BUILD="$ROOT/${ZORVIK_BUILD_DIR:-build}"
if (($#)); then
  exec "$BUILD/zorvik-batch" "$@"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display here: starting the window on a virtual screen (xvfb-run)." >&2
  echo "To process pictures without a window: bash scripts/run.sh PICTURE_OR_FOLDER..." >&2
  exec xvfb-run -a "$BUILD/zorvik"
fi
exec "$BUILD/zorvik"
