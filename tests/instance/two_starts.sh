#!/usr/bin/env bash
# Two real starts of the window's program on one display (offscreen): the
# second hands its files to the first, whose drop writes the copies, and ends
# with 0; a start without files ends too; a socket left by a window that
# crashed does not keep a new start from opening its window, which then
# takes the files of the starts after it.
#
#   two_starts.sh ZORVIK PICTURE.jpg WORK_FOLDER
set -euo pipefail
zorvik=$(realpath "${1:?usage: $0 ZORVIK PICTURE WORK}")
picture=$(realpath "${2:?usage: $0 ZORVIK PICTURE WORK}")
work=$(realpath -m "${3:?usage: $0 ZORVIK PICTURE WORK}")

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/runtime" "$work/config/BrellixInfo" "$work/one" "$work/two"
chmod 700 "$work/runtime"
for name in a b "c d" -e; do cp "$picture" "$work/one/$name.jpg"; done
cp "$picture" "$work/two/f.jpg"
cp "$picture" "$work/two/g.jpg"
printf '%s\r\n' '[S]' 'Enabled=1' 'Width=160' '' '[N]' 'Enabled=0' '' '[B]' 'Enabled=0' \
    > "$work/config/BrellixInfo/$(basename "$zorvik").ini"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
unset QT_QPA_PLATFORMTHEME
socket=$work/runtime/zorvik-$(id -u)-offscreen.socket

pids=()
cleanup() { for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

wait_for() {
    local what=$1
    shift
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    fail "$what"
}

# A start that must hand over: it ends by itself, with 0 and nothing said.
handing_over() {
    local rc=0
    timeout 20 "$zorvik" "$@" >"$work/out" 2>"$work/err" || rc=$?
    ((rc == 0)) || fail "a second start with '$*' ended with $rc (124: it stayed open): $(cat "$work/err")"
    [[ ! -s $work/err ]] || fail "a second start with '$*' said: $(cat "$work/err")"
}

"$zorvik" 2>"$work/first.err" &
first=$!
pids+=("$first")
wait_for "the first window does not listen on $socket" test -S "$socket"

# Relative names are the second start's own folder's; one begins with a dash.
(cd "$work/one" && handing_over b.jpg "$work/one/a.jpg" "c d.jpg" -e.jpg)
for name in a b "c d" -e; do
    wait_for "the first window wrote no $work/one/Zorvik/$name-S.jpg" test -s "$work/one/Zorvik/$name-S.jpg"
done
kill -0 "$first" || fail "the first window ended"
handing_over
kill -0 "$first" || fail "the first window ended after a start without files"
echo "ok: two starts made one window, which wrote the copies of the second's files"

# The first window crashes: its socket stays behind.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
[[ -S $socket ]] || fail "no socket was left behind by the crashed window"
"$zorvik" "$work/two/f.jpg" 2>"$work/third.err" &
third=$!
pids+=("$third")
wait_for "the start after the crash wrote no copy of its own file" test -s "$work/two/Zorvik/f-S.jpg"
kill -0 "$third" || fail "the start after the crash did not stay open: $(cat "$work/third.err")"
handing_over "$work/two/g.jpg"
wait_for "the window started after the crash did not take a later start's file" test -s "$work/two/Zorvik/g-S.jpg"
echo "ok: a stale socket gave way to a new window, which takes later starts' files"
