#!/usr/bin/env bash
# Sets everything up, builds, and runs Zorvik: with files or folders as
# arguments they are processed by zorvik-batch; without, the window opens.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"
BUILD="$ROOT/${ZORVIK_BUILD_DIR:-build}"

if (($#)); then
  # Without the window's settings and without formats on the command line,
  # use the three usual sizes so that a first run does the whole job. The
  # program says where it reads the window's settings, by the same rules.
  given=no
  for arg in "$@"; do
    case "$arg" in -f|--format|--format=*|-f*|--settings|--settings=*|--settings-path|--only|--only=*|-h|--help|--version) given=yes ;; esac
  done
  if [[ $given == no ]]; then
    settings=$("$BUILD/cli/zorvik-batch" --settings-path)
    if [[ ! -f "$settings" ]]; then
      echo "No settings from the window yet: writing S=160 (rounded corners), N=640 and B=1024." >&2
      set -- -f S=160,corners -f N=640 -f B=1024 "$@"
    fi
  fi
  exec "$BUILD/cli/zorvik-batch" "$@"
fi

# A window on a virtual screen would be seen by no one: without a display,
# say so and how to work without the window (ZORVIK_VIRTUAL_SCREEN=1 still
# starts it under xvfb-run, for screenshots and tests).
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  if [[ ${ZORVIK_VIRTUAL_SCREEN:-0} == 1 ]]; then
    exec xvfb-run -a "$BUILD/zorvik"
  fi
  echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set): the window cannot be shown." >&2
  echo "To process pictures without a window: bash scripts/run.sh PICTURE_OR_FOLDER... (or $BUILD/cli/zorvik-batch --help)" >&2
  exit 1
fi
exec "$BUILD/zorvik"
