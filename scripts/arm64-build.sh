#!/usr/bin/env bash
# Cross-builds the whole program for arm64 (the libraries, zorvik-batch, the
# window and the test programs) against Debian's arm64 packages, unpacked
# into a folder of their own (the sysroot) rather than installed: nothing of
# the machine's own packages is changed. Then runs the arm64 zorvik-batch
# under qemu-user on real photos and compares its files, byte for byte, with
# those of the x86-64 build's zorvik-batch (compare, below).
#
#   bash scripts/arm64-build.sh          # sysroot (once), build, compare
#   ZORVIK_ARM64_COMPARE=0 bash ...      # sysroot and build only
#   ZORVIK_ARM64_PHOTOS="a.jpg b.jpg"    # more photos for the comparison
#
# The x86-64 zorvik-batch is $ZORVIK_X86_BATCH, or build/cli/zorvik-batch
# (built by scripts/build.sh if missing). The test programs are built too;
# `ctest` in the build folder runs them under qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
# The cross compiler, qemu-user, and the x86-64 build's own packages (the
# comparison's other side, Qt's tools, djpeg).
ZORVIK_ARM64_TESTS=1 bash scripts/setup.sh
SYSROOT=${ZORVIK_ARM64_SYSROOT:-$ROOT/build-arm64-sysroot}
BUILD_DIR=${ZORVIK_ARM64_FULL_BUILD_DIR:-$ROOT/build-arm64-full}
JOBS=${ZORVIK_JOBS:-4}

# What the build finds (the root CMakeLists.txt, tests/), for arm64. The
# host's own Qt tools (moc, rcc, uic, lrelease) do the code generation.
ROOTS=(
  qt6-base-dev libgl-dev libjpeg62-turbo-dev liblcms2-dev libheif-dev libjxl-dev
  libwebp-dev libavif-dev librsvg2-dev libcairo2-dev libpango1.0-dev libtiff-dev libpng-dev libemf2svg-dev libwmf-dev
  libhwy-dev libgtest-dev libgmock-dev qt6-qpa-plugins qt6-image-formats-plugins
)
# Packages in the dependency closure that neither the link nor a run of the
# programs needs: programs, interpreters, fonts, the GPU drivers (and the
# compiler they bring), and the C library's headers, which the cross
# compiler has its own copy of.
SKIP='^(fonts-.*|perl|perl-base|perl-modules-.*|libperl.*|python3.*|libpython3.*|dpkg|tar|install-info|sysvinit-utils|debconf|cdebconf|libdebian-installer.*|libnewt.*|libslang2|libtextwrap1|xfonts-utils|libgl1-mesa-dri|libllvm.*|libz3-.*|qt6-base-dev-tools|qdbus-qt6|libglib2.0-bin|libglib2.0-dev-bin|libgdk-pixbuf2.0-bin|pkg-config|pkgconf|pkgconf-bin|gir1.2-.*|libc6-dev|linux-libc-dev|libc-dev-bin)$'

make_sysroot() {
  if [[ -f $SYSROOT/.complete ]]; then
    return
  fi
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "arm64 is not a foreign architecture of dpkg: run ZORVIK_ARM64_TESTS=1 bash scripts/setup.sh" >&2
    exit 1
  fi
  rm -rf "$SYSROOT"
  mkdir -p "$SYSROOT/debs"
  local roots=() p
  for p in "${ROOTS[@]}"; do roots+=("$p:arm64"); done
  # The closure of their dependencies: the arm64 packages, and those of no
  # architecture (named without a suffix); names in <> are virtual.
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "${roots[@]}" |
    grep -E '^[a-z0-9]' | sort -u >"$SYSROOT/closure.txt"
  local arm64=() plain=()
  mapfile -t arm64 < <(grep ':arm64$' "$SYSROOT/closure.txt" | sed 's/:arm64$//' | grep -Ev "$SKIP")
  mapfile -t plain < <(grep -v ':' "$SYSROOT/closure.txt" | grep -Ev "$SKIP")
  local all=()
  mapfile -t all < <(apt-cache show --no-all-versions "${plain[@]}" |
    awk '/^Package:/{p=$2} /^Architecture: all/{print p}' | sort -u)
  local wanted=()
  for p in "${arm64[@]}"; do wanted+=("$p:arm64"); done
  wanted+=("${all[@]}")
  printf '%s\n' "${wanted[@]}" >"$SYSROOT/packages.txt"
  echo "Downloading ${#wanted[@]} arm64 packages into $SYSROOT/debs"
  (cd "$SYSROOT/debs" && apt-get download -q "${wanted[@]}" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
  local n
  n=$(find "$SYSROOT/debs" -name '*.deb' | wc -l)
  if ((n != ${#wanted[@]})); then
    echo "Downloaded $n packages of ${#wanted[@]}" >&2
    exit 1
  fi
  local deb
  for deb in "$SYSROOT"/debs/*.deb; do
    dpkg -x "$deb" "$SYSROOT"
  done
  # Links that name an absolute path mean the sysroot's own file.
  local link target
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfnr "$SYSROOT$target" "$link"
  done < <(find "$SYSROOT" -path "$SYSROOT/debs" -prune -o -type l -lname '/*' -print0)
  # The programs run under qemu with the sysroot as their root, but draw
  # text with the build machine's fonts and font settings, as the x86-64
  # build does: qemu takes a file from the sysroot where it has one.
  rm -rf "$SYSROOT/etc/fonts"
  du -sh "$SYSROOT/debs" | awk '{print "Downloaded " $1}'
  touch "$SYSROOT/.complete"
}

build() {
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/aarch64-sysroot.cmake" -DZORVIK_ARM64_SYSROOT="$SYSROOT" \
    -DZORVIK_WERROR="${ZORVIK_WERROR:-0}" "$@" >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS"
}

# Runs both builds' zorvik-batch, one file at a time, on copies of the same
# pictures with the same formats; prints which outputs differ and returns
# their count. $1 names the run, $2 is a file of picture paths, the rest are
# the formats.
compare_run() {
  local name=$1 list=$2
  shift 2
  local dir=$WORK/$name
  mkdir -p "$dir/config-x86" "$dir/config-arm64" "$dir/x86" "$dir/arm64"
  xargs -d '\n' cp -t "$dir/x86" <"$list"
  xargs -d '\n' cp -t "$dir/arm64" <"$list"
  XDG_CONFIG_HOME=$dir/config-x86 "$X86" -q -j1 "$@" "$dir/x86"
  # qemu does not look in the sysroot for every system call's path (not for
  # faccessat, with which Qt checks its plugin folder): Qt is told where.
  local status=0
  XDG_CONFIG_HOME=$dir/config-arm64 QT_PLUGIN_PATH=$SYSROOT/usr/lib/aarch64-linux-gnu/qt6/plugins \
    timeout "${ZORVIK_QEMU_TIMEOUT:-600}" qemu-aarch64 -L "$SYSROOT" "$BUILD_DIR/cli/zorvik-batch" \
    -q -j1 "$@" "$ARM_WORK/$name/arm64" >"$dir/arm64.log" 2>&1 || status=$?
  if ((status != 0)); then
    echo "arm64 zorvik-batch under qemu failed (status $status); its output:" >&2
    cat "$dir/arm64.log" >&2
    exit 1
  fi
  local total differ
  total=$(find "$dir/x86/Zorvik" -type f | wc -l)
  differ=$( (diff -rq "$dir/x86" "$dir/arm64" || true) | tee "$dir/diff.txt" | wc -l)
  sed "s|^Files $dir/x86/Zorvik/||; s| and .*| differs|" "$dir/diff.txt"
  echo "== $name: $((total - differ)) of $total outputs the same bytes on arm64 (qemu) as on x86-64"
  return "$((differ > 0))"
}

# The same photos and formats on both: as JPEG files, as JPEG copies; then
# decoded (once, on this machine) to BMP, as WebP copies. The JPEG codec's
# floating-point DCT (the only one Zorvik uses) is libjpeg-turbo's SSE code
# on x86-64 and on arm64 its C code, which Debian's compiler builds with
# fused multiply-adds: the two round differently now and then, so JPEG in or
# out may differ by a unit or so in a block. The second run leaves the DCT
# out: every other step, from the resampler to the caption's text and the
# WebP encoder, must give the same bytes, or the script fails.
compare() {
  X86=${ZORVIK_X86_BATCH:-$ROOT/build/cli/zorvik-batch}
  if [[ ! -x $X86 ]]; then
    bash scripts/build.sh
  fi
  # Inside the sysroot: qemu -L opens "/" as the sysroot's root, so the
  # program's walk down a folder's path from "/" (which refuses links) must
  # find the same folders there. The arm64 side is given the folder's path
  # as seen from the sysroot (ARM_WORK), the x86-64 side its real one.
  mkdir -p "$SYSROOT/compare"
  WORK=$(mktemp -d "$SYSROOT/compare/run.XXXXXX")
  ARM_WORK=${WORK#"$SYSROOT"}
  local photos=(tests/data/photos/*.jpg)
  if [[ -n ${ZORVIK_ARM64_PHOTOS:-} ]]; then
    photos+=($ZORVIK_ARM64_PHOTOS)
  fi
  printf '%s\n' "${photos[@]}" >"$WORK/jpeg.txt"
  mkdir -p "$WORK/bmp-sources"
  local photo
  for photo in "${photos[@]}"; do
    djpeg -bmp -outfile "$WORK/bmp-sources/$(basename "${photo%.*}").bmp" "$photo"
  done
  find "$WORK/bmp-sources" -name '*.bmp' | sort >"$WORK/bmp.txt"
  compare_run jpeg "$WORK/jpeg.txt" \
    -f S=160,quality=90,corners=red -f N=640,quality=90,caption=Test -f B=1024,quality=80 || true
  if compare_run bmp-to-webp "$WORK/bmp.txt" -f S=160,type=webp,quality=90,corners=red \
    -f N=640,type=webp,quality=90,caption=Test -f B=1024,type=webp,quality=80; then
    rm -rf "$WORK"
  else
    echo "== arm64 and x86-64 differ beyond the JPEG DCT; both outputs are kept in $WORK" >&2
    exit 1
  fi
}

make_sysroot
echo "== sysroot ready after ${SECONDS} s"
build "$@"
echo "== built after ${SECONDS} s"
if [[ ${ZORVIK_ARM64_COMPARE:-1} == 1 ]]; then
  compare
  echo "== compared after ${SECONDS} s"
fi
