#!/bin/bash
# Every box and dialog the window opens shows over it under a real window
# manager (openbox on Xvfb), although the window stays on top of others: each
# is a transient of the window (WM_TRANSIENT_FOR) and stacked above it in the
# manager's own list (_NET_CLIENT_LIST_STACKING, bottom to top). Opened in
# turn: the error box of a bad settings value, the file dialog of "Add
# pictures…", the sub-folder box of the drop it makes, the folder dialog of
# "Add a folder…", the colour dialog and the options dialog.
#
#   tests/ui/tools/real-stacking.sh ZORVIK_PROGRAM WORK_FOLDER
#
# Prints one line a box; exits 1 when one is not over the window, 2 when a
# tool is missing. Needs xvfb, openbox, x11-utils (xprop, xwininfo), xdotool and
# libjpeg-turbo-progs (cjpeg).
set -euo pipefail
zorvik=$(realpath "${1:?usage: $0 ZORVIK WORK}")
work=$(realpath -m "${2:?usage: $0 ZORVIK WORK}")
for tool in Xvfb openbox xprop xwininfo xdotool cjpeg; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done

rm -rf "$work"
mkdir -p "$work/config/BrellixInfo" "$work/runtime" "$work/blocked"
chmod 700 "$work/runtime"
# A picture whose "Zorvik" sub-folder cannot be made: a file has its name.
printf 'P5\n4 3\n255\n############' | cjpeg > "$work/blocked/p.jpg"
echo "a file where the folder would go" > "$work/blocked/Zorvik"
printf '%s\r\n' '[S]' 'Enabled=1' 'Width=160' '' '[N]' 'Color=clPurpleRain' '' \
    > "$work/config/BrellixInfo/$(basename "$zorvik").ini"

display=100
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
xvfb=$!
pids=($xvfb)
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
export DISPLAY=:$display XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime LANG=C.UTF-8
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME
for _ in $(seq 50); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# The managed windows, bottom to top, as 0x… ids.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ',' ; }
hex() { printf '0x%x' "$1"; }
failed=0
# Waits for a managed window that is not in $known; prints it.
new_client() {
    for _ in $(seq 100); do
        for id in $(stacking); do
            [[ " $known " == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
gone() {
    for _ in $(seq 100); do
        [[ " $(stacking | tr '\n' ' ') " == *" $1 "* ]] || return 0
        sleep 0.1
    done
    return 1
}

# The box or dialog $1 is named $2: a transient of the main window, above it.
check() {
    local box=$1 what=$2 order transient
    order=$(stacking | tr '\n' ' ')
    transient=$(xprop -id "$box" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# //p')
    local below=${order%%" $box"*}
    if [[ " $below " == *" $main "* ]] && [[ $(printf '%d' "$transient" 2>/dev/null || echo 0) -eq $((main)) ]]; then
        echo "ok: $what ($box) is a transient of the window ($main), above it: $order"
    else
        echo "FAIL: $what ($box): transient for '${transient:-none}', stacking $order (window $main)"
        failed=1
    fi
}

"$zorvik" 2>"$work/zorvik.log" &
pids+=($!)
# The settings are read as the window is first shown, before the desktop maps
# it: their error box comes first, already the window's transient.
known=""
box=$(new_client) || { echo "FAIL: no error box for the bad colour"; cat "$work/zorvik.log"; exit 1; }
owner=$(xprop -id "$box" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# //p')
if [ -n "$owner" ] && xprop -id "$owner" _NET_WM_NAME | grep -q '" Zorvik"'; then
    echo "ok: the settings' error box ($box) is a transient of the window ($owner)"
else
    echo "FAIL: the settings' error box ($box) is transient for '${owner:-none}'"
    failed=1
fi
press() {  # keys to the box or dialog $1, which has the focus once active
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    shift
    xdotool key "$@" 2>/dev/null || true
}
press "$box" Return
gone "$box"

# The window's title has its leading blank; Qt's helper windows are not managed.
main=""
for _ in $(seq 100); do
    for id in $(xdotool search --name '^ Zorvik$' 2>/dev/null || true); do
        [[ " $(stacking | tr '\n' ' ') " == *" $(hex "$id") "* ]] && main=$(hex "$id")
    done
    [ -z "$main" ] || break
    sleep 0.1
done
[ -n "$main" ] || { echo "FAIL: the window never showed"; cat "$work/zorvik.log"; exit 1; }
known=$main
if xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; then
    echo "ok: the window ($main) is kept above other windows"
else
    echo "FAIL: the window ($main) is not kept above: $(xprop -id "$main" _NET_WM_STATE)"
    failed=1
fi

step() {  # keys on the main window; then the box they open is checked and closed with Escape
    local what=$1
    shift
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    "$@"
    box=$(new_client) || { echo "FAIL: $what never showed"; failed=1; return; }
    check "$box" "$what"
}

step "the file dialog of Add pictures" xdotool key --clearmodifiers ctrl+o
sleep 0.5
xdotool type --delay 20 "$work/blocked/p.jpg"
xdotool key Return
gone "$box"
box=$(new_client) || { echo "FAIL: no sub-folder box"; exit 1; }
check "$box" "the sub-folder box"
press "$box" Return
gone "$box"

step "the folder dialog of Add a folder" xdotool key --clearmodifiers ctrl+shift+o
sleep 0.5
press "$box" Escape
gone "$box"

# Where the window's client area is on the screen.
X=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
# The colour button of S: panel S at (8, 80), its inner panel at (8, 8), the button at (84, 23).
step "the colour dialog" xdotool mousemove $((X + 8 + 8 + 84 + 20)) $((Y + 80 + 8 + 23 + 9)) click 1
sleep 0.5
press "$box" Escape
gone "$box"

# The inner panel's context menu, right of the Width edit, holds the options.
step "the options dialog" bash -c "xdotool mousemove $((X + 8 + 8 + 200)) $((Y + 80 + 8 + 70)) click 3 &&
    sleep 0.5 && xdotool key Down Return"
sleep 0.5
press "$box" Escape
gone "$box"

exit $failed
