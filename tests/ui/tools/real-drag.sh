#!/bin/bash
# A real drag from another program onto the Zorvik window, under Xvfb (XDND):
# a drag source offering files as a file manager does (text/uri-list and
# text/plain) is pressed, the pointer moved onto the Width edit of S and
# released with xdotool; screenshots of the screen are taken while the drop
# runs, and Esc is pressed during a second drop. Prints what happened; the
# screenshots show whether the Width edit kept its value.
#
#   tests/ui/tools/real-drag.sh BUILD_FOLDER PICTURE_FOLDER OUT_FOLDER
#
# PICTURE_FOLDER's pictures are copied (four times each) into OUT_FOLDER/drop;
# the screenshots go to OUT_FOLDER. Needs xvfb, xdotool and imagemagick.
set -euo pipefail
build=$(realpath "${1:?usage: $0 BUILD PICTURES OUT}")
pictures=$(realpath "${2:?usage: $0 BUILD PICTURES OUT}")
out=$(realpath -m "${3:?usage: $0 BUILD PICTURES OUT}")
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done
ninja -C "$build" zorvik zorvik_drag_source >/dev/null

rm -rf "$out"
mkdir -p "$out/drop" "$out/config/BrellixInfo" "$out/runtime"
chmod 700 "$out/runtime"
for copy in 1 2 3 4; do
    for picture in "$pictures"/*.jpg; do
        cp "$picture" "$out/drop/$copy-$(basename "$picture")"
    done
done
printf '%s\r\n' '[S]' 'Enabled=1' 'Corners=1' 'Width=160' 'JpegQuality=80' 'Copyright=' 'Color=clWhite' '' \
    '[N]' 'Enabled=1' 'Corners=0' 'Width=640' 'JpegQuality=85' 'Copyright=Photo club' 'Color=clWhite' '' \
    '[B]' 'Enabled=1' 'Corners=0' 'Width=1024' 'JpegQuality=90' 'Copyright=' 'Color=clNavy' '' \
    > "$out/config/BrellixInfo/zorvik.ini"

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 800x700x24 -nolisten tcp &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display XDG_CONFIG_HOME=$out/config XDG_RUNTIME_DIR=$out/runtime LANG=en_US.UTF-8

"$build/zorvik" &
zorvik=$!
sleep 2
window=$(xdotool search --sync --name 'Zorvik' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y of the window
echo "window at $X,$Y"
# The Width edit of S: panel S at (8, 80), its inner panel at (8, 8), the edit at (24, 64, 105 x 22).
targetX=$((X + 8 + 8 + 24 + 50))
targetY=$((Y + 80 + 8 + 64 + 11))

drag() {  # drags every file of the drop folder onto the Width edit of S
    # The source logs its side of the XDND exchange, with times.
    QT_LOGGING_RULES='qt.qpa.xdnd=true' QT_MESSAGE_PATTERN='%{time process} %{message}' \
        "$build/tests/ui/tools/zorvik_drag_source" 420 60 "$out"/drop/*.jpg > "$out/source.log" 2>&1 &
    source=$!
    sleep 1.5
    xdotool mousemove 500 90 mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((500 + (targetX - 500) * step / 10)) $((90 + (targetY - 90) * step / 10))
        sleep 0.1
    done
    sleep 0.3
    xdotool mouseup 1
    sleep 0.3
    # From the drop sent to the target's answer that the drag is over.
    local sent finished
    sent=$(grep -m1 'sending drop' "$out/source.log" | awk '{print $1}')
    finished=$(grep -m1 'received XdndFinished' "$out/source.log" | awk '{print $1}')
    echo "source: $(grep 'drag ended' "$out/source.log"); XdndDrop sent at ${sent:-?} s, XdndFinished received at ${finished:-never} s"
}

count() { find "$out/drop/Zorvik" -name '*.jpg' 2>/dev/null | wc -l; }

echo "first drop: $(ls "$out"/drop/*.jpg | wc -l) files"
drag
import -window root "$out/while-1.png"
echo "outputs 0.3 s after the release: $(count)"
sleep 1.5
import -window root "$out/while-2.png"
echo "outputs 1.8 s after the release: $(count)"
for wait in $(seq 300); do
    [ "$(count)" -lt $(($(ls "$out"/drop/*.jpg | wc -l) * 3)) ] || break
    sleep 0.2
done
sleep 0.5
import -window root "$out/after.png"
echo "outputs at the end: $(count); hidden files left: $(find "$out/drop/Zorvik" -name '.*' | wc -l)"

echo "second drop, Esc after 1 s"
rm -rf "$out/drop/Zorvik"
drag
sleep 1
xdotool mousemove "$targetX" "$targetY" click 1  # focus into the Width edit
xdotool key Escape
escaped=$(count)
sleep 3
echo "outputs when Esc was pressed: $escaped; 3 s later: $(count); hidden files left: $(find "$out/drop/Zorvik" -name '.*' | wc -l)"
import -window root "$out/after-esc.png"

kill "$zorvik"
wait "$zorvik" 2>/dev/null || true
