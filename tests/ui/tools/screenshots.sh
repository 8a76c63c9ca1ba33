#!/bin/bash
# Pictures of the main window for docs/, taken on a virtual display: in
# French, English and German, and in English at twice the size (a screen
# scaled 2x). Usage: tests/ui/tools/screenshots.sh <build folder> [LANG...]
# (the build folder must hold the target zorvik_window_screenshot). With
# languages (de_DE, es_ES ...), only those, as window-LANG.png in the
# current folder: a look at a translation before it is committed.
set -euo pipefail
build=$(realpath "${1:?usage: $0 <build folder>}")
root=$(realpath "$(dirname "$0")/../../..")
ninja -C "$build" zorvik_window_screenshot

# Settings of its own, so that the pictures show typical values and the
# user's own settings are neither read nor touched.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/BrellixInfo"
printf '%s\r\n' '[S]' 'Enabled=1' 'Corners=1' 'Width=160' 'JpegQuality=80' 'Copyright=' 'Color=clWhite' '' \
    '[N]' 'Enabled=1' 'Corners=0' 'Width=640' 'JpegQuality=85' 'Copyright=Photo club' 'Color=clWhite' '' \
    '[B]' 'Enabled=0' 'Corners=0' 'Width=1600' 'JpegQuality=90' 'Copyright=' 'Color=clNavy' '' \
    > "$config/BrellixInfo/zorvik_window_screenshot.ini"

tool=$(find "$build" -name zorvik_window_screenshot -type f -perm -u+x | head -n 1)
# name:locale:scale
shots=(fr:fr_FR.UTF-8:1 en:en_US.UTF-8:1 de:de_DE.UTF-8:1 en-2x:en_US.UTF-8:2)
out=$root/docs
if (($# > 1)); then
    shots=()
    for language in "${@:2}"; do shots+=("$language:$language.UTF-8:1"); done
    out=$(pwd)
fi
for shot in "${shots[@]}"; do
    IFS=: read -r name locale scale <<<"$shot"
    XDG_CONFIG_HOME="$config" LANG="$locale" LC_ALL="$locale" LANGUAGE= QT_SCALE_FACTOR="$scale" \
        xvfb-run -a -s "-screen 0 $((800 * scale))x$((700 * scale))x24" "$tool" "$out/window-$name.png"
done
