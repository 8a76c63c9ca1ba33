#!/bin/bash
# Pictures of the main window in French and English for docs/, taken on a
# virtual display. Usage: tests/ui/tools/screenshots.sh <build folder>
# (the build folder must hold the target zorvik_window_screenshot).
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
for shot in fr:fr_FR.UTF-8 en:en_US.UTF-8; do
    XDG_CONFIG_HOME="$config" LANG="${shot#*:}" LC_ALL="${shot#*:}" \
        xvfb-run -a -s "-screen 0 800x700x24" "$tool" "$root/docs/window-${shot%%:*}.png"
done
