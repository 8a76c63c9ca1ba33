#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Zorvik
# need, skipping what is already there. Safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libjpeg62-turbo-dev libjpeg-turbo-progs liblcms2-dev
  libheif-dev libjxl-dev qt6-image-formats-plugins libwebp-dev libavif-dev
  librsvg2-dev libcairo2-dev libpango1.0-dev libtiff-dev libpng-dev libemf2svg-dev libwmf-dev
  fonts-wine fonts-urw-base35 fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  libgtest-dev libgmock-dev libbenchmark-dev libhwy-dev
  xvfb xauth xdotool openbox x11-utils
  desktop-file-utils appstream man-db groff-base bash-completion dpkg-dev
  libglib2.0-bin shared-mime-info python3
  parallel valgrind
)

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

# The vector kernels' arm64 tests (scripts/arm64-tests.sh, run by CI) also
# need the cross compiler, qemu-user and Debian's arm64 builds of what the
# kernels link; ZORVIK_ARM64_TESTS=1 asks for them.
if [[ ${ZORVIK_ARM64_TESTS:-0} == 1 ]]; then
  PACKAGES+=(g++-aarch64-linux-gnu qemu-user libhwy-dev:arm64 libgtest-dev:arm64 liblcms2-dev:arm64)
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $SUDO dpkg --add-architecture arm64
  fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
