#!/usr/bin/env bash
# Builds the Debian package of Zorvik (build/package/zorvik_VERSION_ARCH.deb)
# and checks what it holds: its files and its dependencies.
# Install it with: apt-get install ./build/package/zorvik_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${ZORVIK_BUILD_DIR:-build}
OUT=$BUILD_DIR/package

bash scripts/setup.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${ZORVIK_BUILD_TYPE:-RelWithDebInfo} >/dev/null
# Only what the package holds: CPack installs what is built, it builds nothing.
cmake --build "$BUILD_DIR" --target zorvik zorvik-batch
rm -rf "$OUT"
# CPack's install writes the build folder's manifest, which the README's
# uninstall command reads for the last real install: it is kept.
manifest=$BUILD_DIR/install_manifest.txt
saved=$(mktemp)
trap 'rm -f "$saved"' EXIT
[[ -f $manifest ]] && cp "$manifest" "$saved" || saved_none=1
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$OUT" >/dev/null
if [[ ${saved_none-} ]]; then rm -f "$manifest"; else cp "$saved" "$manifest"; fi
rm -rf "$OUT/_CPack_Packages"

debs=("$OUT"/zorvik_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || { echo "package.sh: expected one zorvik_*.deb in $OUT" >&2; exit 1; }
deb=${debs[0]}

# The package holds exactly the installed files, under /usr.
source tests/install/installed_files.sh
id=$(dpkg-deb -c "$deb" | sed -n 's|.*\./usr/share/applications/\(.*\)\.desktop$|\1|p')
[[ -n $id ]] || { echo "package.sh: $deb holds no desktop entry" >&2; exit 1; }
if ! difference=$(diff <(zorvik_installed_files "$id" | sed 's|^|usr/|' | sort) \
    <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)); then
    echo "package.sh: $deb holds other files than the install (< missing, > not expected):"$'\n'"$difference" >&2
    exit 1
fi

# Its dependencies: the libraries found by dpkg-shlibdeps and the fonts.
depends=$(dpkg-deb -f "$deb" Depends)
# The package names alone, one a line, without their versions.
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libjpeg62-turbo librsvg2-2 libcairo2 \
    libemf2svg1 libwmf-0.2-7 fonts-wine fonts-urw-base35 fonts-dejavu-core; do
    if ! grep -qxF "$package" <<<"$names"; then
        echo "package.sh: $deb does not depend on $package; Depends: $depends" >&2
        exit 1
    fi
done

# Nautilus runs the context menu's extension only with python3-nautilus.
suggests=$(dpkg-deb -f "$deb" Suggests)
if [[ $suggests != *python3-nautilus* ]]; then
    echo "package.sh: $deb does not suggest python3-nautilus; Suggests: $suggests" >&2
    exit 1
fi

echo "$ROOT/$deb"
echo "Depends: $depends"
