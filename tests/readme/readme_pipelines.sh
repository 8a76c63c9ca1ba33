#!/usr/bin/env bash
# Runs each `find ... | zorvik-batch ...` pipeline of the manual's page on
# zorvik-batch (docs/batch.md), as written there (the picture folder and the program's path aside), twice over a small
# tree of photos, and checks that the second run made no copy of a copy. Each
# runs again without its `-not -path '*/Zorvik/*'`, so that the program's own
# skip of files in output folders is checked as well.
#
#   readme_pipelines.sh PAGE PROGRAM PHOTO WORK-DIR
#
# A tool a pipeline needs (GNU parallel) that is missing is a failure with
# its reason, never a skip.
set -euo pipefail
page=$(realpath "${1:?page of the manual}")
program=$(realpath "${2:?zorvik-batch}")
photo=$(realpath "${3:?a JPEG photo}")
work=${4:?work folder}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The page's pipelines, one a line: every line of a ```sh block that starts
# with "find ", joined with the lines that continue it (after a trailing "|"
# or "\").
pipelines() {
    awk '
        /^```sh/ { inside = 1; next }
        /^```/ { inside = 0; next }
        !inside { next }
        command == "" && !/^find / { next }
        {
            line = $0
            sub(/^ +/, " ", line)
            if (command != "") line = " " line
            more = line ~ /[|\\] *$/
            sub(/\\ *$/, "", line)
            command = command line
            if (!more) { gsub(/  +/, " ", command); print command; command = "" }
        }' "$page"
}

mapfile -t commands < <(pipelines)
((${#commands[@]} >= 3)) || fail "expected the three find pipelines of $page, found ${#commands[@]}"

# A fresh tree: photos at the top, one level down and two levels down.
make_tree() {
    rm -rf "$work/Pictures"
    mkdir -p "$work/Pictures/holiday/beach"
    cp "$photo" "$work/Pictures/Top.jpg"
    cp "$photo" "$work/Pictures/holiday/Storm.jpg"
    cp "$photo" "$work/Pictures/holiday/beach/Sand.jpg"
}

expect_outputs() {
    local command=$1 run=$2 copies
    for source in Top holiday/Storm holiday/beach/Sand; do
        local folder=$work/Pictures/$(dirname "$source")
        [[ -s $folder/Zorvik/$(basename "$source")-N.jpg ]] ||
            fail "run $run of: $command"$'\n'"wrote no $folder/Zorvik/$(basename "$source")-N.jpg"
    done
    copies=$(find "$work/Pictures" -path '*/Zorvik/Zorvik*' -o -name '*-N-N*')
    [[ -z $copies ]] || fail "run $run of: $command"$'\n'"made copies of copies:"$'\n'"$copies"
}

run_twice() {
    local command=$1
    command=${command//'~/Pictures'/$work/Pictures}
    command=${command//build\/cli\/zorvik-batch/$program}
    [[ $command == *"$program"* ]] || fail "no zorvik-batch in: $1"
    make_tree
    for run in 1 2; do
        (cd "$work" && bash -c "set -o pipefail; $command") >"$work/out" 2>&1 ||
            fail "run $run of: $command"$'\n'"$(cat "$work/out")"
        expect_outputs "$command" "$run"
    done
    echo "twice, no copy of a copy: $1"
}

command -v parallel >/dev/null || fail "GNU parallel is missing (Debian package parallel; scripts/setup.sh installs it)"
mkdir -p "$work/config"
# The window's settings of whoever runs the test play no part: -f alone.
export XDG_CONFIG_HOME=$work/config
# Older than every photo, for the pipeline that takes files newer than it.
touch -d '2000-01-01 00:00' "$work/last-run"

outputs_left_out=" -not -path '*/Zorvik/*'"
for command in "${commands[@]}"; do
    [[ $command == *"$outputs_left_out"* ]] || fail "a pipeline of $page lacks$outputs_left_out: $command"
    run_twice "$command"
    run_twice "${command//"$outputs_left_out"/}"
done
