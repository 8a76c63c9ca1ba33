#!/usr/bin/env bash
# Checks of the install rules, on an install into a DESTDIR under the build
# folder (prefix /usr/local).
#
#   install_test.sh CHECK BUILD-DIR ROOT
#
#   files       install into ROOT; exactly the expected files, icons of their
#               sizes, programs that run and look for nothing in the build
#   validators  desktop-file-validate and appstreamcli on the installed files
#   manpages    both pages render without a warning; their NAME lines parse
#   options     zorvik-batch --help and its manual page name the same options
#   completion  the bash completion offers the options and format names
#   menus       the desktop entry and the file managers' context menus offer
#               every kind the window reads and start it with the files
#   launch      `gio launch` of the installed desktop entry under Xvfb and
#               openbox, twice: one window, which writes every file's copies
#
# Every check but `files` reads what `files` installed (a CTest fixture).
# A missing tool is a failure with its reason, never a skip.
set -euo pipefail
check=${1:?check}
build=$(realpath "${2:?build folder}")
root=${3:?install root}
prefix=/usr/local
here=$(dirname "$(realpath "$0")")
source "$here/installed_files.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need() {
    command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2; scripts/setup.sh installs it)"
}

# The application id, from the one desktop entry installed.
app_id() {
    local entries=("$root$prefix"/share/applications/*.desktop)
    ((${#entries[@]} == 1)) && [[ -f ${entries[0]} ]] ||
        fail "expected one desktop entry in $root$prefix/share/applications, found: ${entries[*]}"
    basename "${entries[0]}" .desktop
}

# A PNG's width and height, from its IHDR chunk.
png_size() {
    local bytes
    read -ra bytes < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

check_files() {
    rm -rf "$root"
    # The install writes its manifest into the build folder, where the README's
    # uninstall command reads the last real install's: it is kept.
    local manifest=$build/install_manifest.txt saved=""
    if [[ -f $manifest ]]; then
        saved=$(mktemp)
        cp "$manifest" "$saved"
    fi
    DESTDIR=$root cmake --install "$build" --prefix "$prefix" >/dev/null
    if [[ -n $saved ]]; then mv "$saved" "$manifest"; else rm -f "$manifest"; fi

    local id
    id=$(app_id)
    [[ $id =~ ^[a-z][a-z0-9]*(\.[a-z0-9]+)+\.Zorvik$ ]] || fail "application id '$id' is not reverse-DNS ending in .Zorvik"

    local unexpected
    unexpected=$(diff <(zorvik_installed_files "$id" | sort) <(cd "$root$prefix" && find . ! -type d | sed 's|^\./||' | sort)) ||
        fail "installed files differ from the expected ones (< missing, > not expected):"$'\n'"$unexpected"

    local size
    for size in 48 128 256; do
        [[ $(png_size "$root$prefix/share/icons/hicolor/${size}x$size/apps/$id.png") == "${size}x$size" ]] ||
            fail "the ${size}x$size icon is $(png_size "$root$prefix/share/icons/hicolor/${size}x$size/apps/$id.png")"
    done

    local program
    for program in zorvik zorvik-batch; do
        [[ -x $root$prefix/bin/$program ]] || fail "bin/$program is not executable"
        # A run path into the build or source folder would load what is there.
        if readelf -d "$root$prefix/bin/$program" | grep -E 'R(UN)?PATH' | grep -qF -e "$build" -e "$(realpath "$here/../..")"; then
            fail "bin/$program keeps a run path into the build: $(readelf -d "$root$prefix/bin/$program" | grep -E 'R(UN)?PATH')"
        fi
    done
    local version
    version=$("$root$prefix/bin/zorvik-batch" --version) || fail "the installed zorvik-batch --version failed"
    [[ $version =~ ^zorvik-batch\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the installed zorvik-batch --version printed '$version'"
    echo "installed $(zorvik_installed_files "$id" | wc -l) files as expected, application id $id"
}

check_validators() {
    need desktop-file-validate desktop-file-utils
    need appstreamcli appstream
    local id out
    id=$(app_id)
    out=$(desktop-file-validate "$root$prefix/share/applications/$id.desktop" 2>&1) && [[ -z $out ]] ||
        fail "desktop-file-validate:"$'\n'"$out"
    out=$(appstreamcli validate --no-net --pedantic "$root$prefix/share/metainfo/$id.metainfo.xml" 2>&1) ||
        fail "appstreamcli validate:"$'\n'"$out"

    # What the validators cannot see: the entry's names point at installed files.
    local entry=$root$prefix/share/applications/$id.desktop
    grep -qx "Icon=$id" "$entry" || fail "the desktop entry's Icon is not $id"
    local exec
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry" | head -1)
    [[ -x $root$prefix/bin/$exec ]] || fail "the desktop entry runs '$exec', which is not installed in bin"
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root$prefix/share/metainfo/$id.metainfo.xml" ||
        fail "the metadata does not launch $id.desktop"
    echo "desktop entry and metadata of $id are valid"
}

check_manpages() {
    need groff groff-base
    need lexgrog man-db
    local page out
    for page in zorvik zorvik-batch; do
        local file=$root$prefix/share/man/man1/$page.1
        out=$(groff -man -Tutf8 -ww -z "$file" 2>&1) && [[ -z $out ]] || fail "$page.1 renders with warnings:"$'\n'"$out"
        # lexgrog reads the NAME line as mandb does for whatis and apropos.
        out=$(lexgrog "$file" 2>&1) || fail "lexgrog cannot read the NAME section of $page.1: $out"
        [[ $out == *": \"$page - "* ]] || fail "the NAME section of $page.1 reads as: $out"
    done
    echo "both manual pages render without warnings"
}

# The options named at the start of indented lines that begin with a dash,
# one per line: "  -f, --format NAME=..." gives -f and --format.
option_names() {
    grep -oE '^ +-[[:alnum:]-]+(, +-[[:alnum:]-]+)*' | tr -d ' ' | tr ',' '\n' | sort -u
}

check_options() {
    need groff groff-base
    local help page
    help=$("$root$prefix/bin/zorvik-batch" --help | sed -n '/^Options:/,/^$/p' | option_names)
    # The OPTIONS section of the rendered page, up to the next heading.
    page=$(groff -man -rLL=200n -Tascii -P-cbou "$root$prefix/share/man/man1/zorvik-batch.1" 2>/dev/null |
        sed -n '/^OPTIONS/,/^[A-Z]/{/^[A-Z]/!p}' | option_names)
    [[ -n $help ]] || fail "no options found in zorvik-batch --help"
    local difference
    difference=$(diff <(echo "$help") <(echo "$page")) ||
        fail "zorvik-batch --help and zorvik-batch.1 name different options (< only in --help, > only in the page):"$'\n'"$difference"
    echo "--help and the manual page both name: $(echo $help)"
}

check_completion() {
    local framework=/usr/share/bash-completion/bash_completion
    [[ -f $framework ]] || fail "$framework is missing (Debian package bash-completion; scripts/setup.sh installs it)"
    local help
    help=$("$root$prefix/bin/zorvik-batch" --help | sed -n '/^Options:/,/^$/p' | option_names | grep -- '^--' | tr '\n' ' ')

    # Each case: the words typed (the last one being completed), then the
    # completions that must be offered.
    local cases=(
        "zorvik-batch --|$help"
        "zorvik-batch -f |S= N= B="
        "zorvik-batch --format |S= N= B="
        "zorvik-batch -f S=160,sh|S=160,shape= S=160,sharpen="
        "zorvik-batch -f S=160,shape=1|S=160,shape=1:1 S=160,shape=16:9"
        "zorvik-batch -f S=160,cut=c|S=160,cut=centre S=160,cut=center"
        "zorvik-batch -f S=160,sharpen=l|S=160,sharpen=light"
        "zorvik-batch --only S,|S,N S,B"
        "zorvik-batch -r --only |S N B"
    )
    local case words wanted offered
    for case in "${cases[@]}"; do
        words=${case%%|*}
        wanted=${case#*|}
        offered=$(PATH="$root$prefix/bin:$PATH" bash --norc --noprofile -c '
            source "$1"; source "$2"
            compopt() { :; }  # it acts only inside a completion bash runs itself
            read -ra COMP_WORDS <<<"$3"
            [[ $3 == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$3 COMP_POINT=${#3}
            complete -p zorvik-batch >/dev/null || exit 3
            _zorvik_batch zorvik-batch "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
            printf "%s\n" "${COMPREPLY[@]}"' \
            completion "$framework" "$root$prefix/share/bash-completion/completions/zorvik-batch" "$words") ||
            fail "completing '$words' failed (exit $?)"
        local word
        for word in $wanted; do
            grep -qxF -- "$word" <<<"$offered" || fail "completing '$words' does not offer '$word'; it offers: $(echo $offered)"
        done
    done
    echo "completion offers the options of --help and the format names"
}

# The extensions the window reads, in lower case, from its own table.
read_extensions() {
    sed -n 's/^ *{"\([A-Z0-9]*\)", SourceKind::.*/\1/p' "$here/../../app/SourceLoading.cpp" | tr 'A-Z' 'a-z'
}

# The MIME type the system's database gives files ending in .$1.
mime_type_of() {
    local globs=/usr/share/mime/globs2
    [[ -f $globs ]] || fail "$globs is missing (Debian package shared-mime-info; scripts/setup.sh installs it)"
    awk -F: -v glob="*.$1" '$3 == glob {print $2; exit}' "$globs"
}

# The value of key $2 in group $3 of the desktop-style file $1.
entry_value() {
    awk -v key="$2" -v group="[$3]" '/^\[/ {inside = ($0 == group)} inside && index($0, key "=") == 1 {print substr($0, length(key) + 2); exit}' "$1"
}

check_menus() {
    need python3 python3
    local id share=$root$prefix/share
    id=$(app_id)
    local entry=$share/applications/$id.desktop
    local dolphin=$share/kio/servicemenus/zorvik-web-copies.desktop
    local nemo=$share/nemo/actions/zorvik-web-copies.nemo_action
    local extensions
    extensions=$(read_extensions)
    (($(wc -l <<<"$extensions") >= 15)) || fail "read only these extensions from app/SourceLoading.cpp: $(echo $extensions)"

    # Each case: the file, the key holding its MIME types, its group, then
    # the keys that start the program, each with its group, between commas.
    local cases=(
        "$entry|MimeType|Desktop Entry|Exec@Desktop Entry,Exec@Desktop Action make-web-copies"
        "$dolphin|MimeType|Desktop Entry|Exec@Desktop Action makeWebCopies"
        "$nemo|Mimetypes|Nemo Action|Exec@Nemo Action"
    )
    local case file key group starts extension type start
    for case in "${cases[@]}"; do
        IFS='|' read -r file key group starts <<<"$case"
        local types
        types=";$(entry_value "$file" "$key" "$group")"
        for extension in $extensions; do
            type=$(mime_type_of "$extension")
            [[ -n $type ]] || fail "the MIME database knows no type for .$extension"
            [[ $types == *";$type;"* ]] || fail "$(basename "$file"): $key does not name $type (.$extension)"
        done
        [[ $file == "$entry" || $types == *";inode/directory;"* ]] || fail "$(basename "$file") is not offered on folders"
        IFS=',' read -ra starts <<<"$starts"
        for start in "${starts[@]}"; do
            [[ $(entry_value "$file" "${start%%@*}" "${start#*@}") == "zorvik %F" ]] ||
                fail "$(basename "$file"): ${start%%@*} in [${start#*@}] is not 'zorvik %F'"
        done
    done
    [[ $(entry_value "$entry" Actions "Desktop Entry") == "make-web-copies;" ]] || fail "the desktop entry has no action make-web-copies"
    [[ $(entry_value "$entry" Name "Desktop Action make-web-copies") == "Make web copies" ]] ||
        fail "the desktop entry's action is not named 'Make web copies'"

    # The Nautilus extension and Thunar's sample: that they parse, and what
    # they start (tests/install/nautilus_extension.py drives the extension).
    python3 "$here/nautilus_extension.py" "$share/nautilus-python/extensions/zorvik-web-copies.py" "$id" $(for e in $extensions; do mime_type_of "$e"; done) ||
        fail "the Nautilus extension does not offer Zorvik as it should"
    python3 - "$share/zorvik/thunar-uca.xml" <<'PYTHON' || fail "Thunar's sample action is not as it should be"
import sys, xml.etree.ElementTree as tree
action = tree.parse(sys.argv[1]).getroot().find("action")
assert action.findtext("command") == "zorvik %F", action.findtext("command")
assert action.find("image-files") is not None and action.find("directories") is not None
PYTHON
    echo "the desktop entry, Dolphin's, Nemo's, Nautilus's and Thunar's menus offer the $(wc -l <<<"$extensions") extensions read"
}

check_launch() {
    need gio libglib2.0-bin
    need Xvfb xvfb
    need openbox openbox
    need xdotool xdotool
    local id work=$root.launch
    id=$(app_id)
    local entry=$root$prefix/share/applications/$id.desktop program=$root$prefix/bin/zorvik
    rm -rf "$work"
    mkdir -p "$work/runtime" "$work/config/BrellixInfo" "$work/pics"
    chmod 700 "$work/runtime"
    local picture=$here/../data/corpus/Pillow/Tests/images/hopper_16bit_qtables.jpg name
    for name in a b "c d"; do cp "$picture" "$work/pics/$name.jpg"; done
    printf '%s\r\n' '[S]' 'Enabled=1' 'Width=160' '' '[N]' 'Enabled=0' '' '[B]' 'Enabled=0' \
        >"$work/config/BrellixInfo/zorvik.ini"

    # What this check starts, ended on its way out, whatever the way.
    launched=()
    trap 'for pid in "${launched[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done' EXIT
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    launched+=($!)
    exec 3>&-
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    [[ -s $work/display ]] || fail "Xvfb gave no display"
    export DISPLAY=:$(head -1 "$work/display") XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
    export PATH=$root$prefix/bin:$PATH LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
    unset QT_QPA_PLATFORMTHEME WAYLAND_DISPLAY
    openbox --sm-disable >/dev/null 2>&1 &
    launched+=($!)

    # The window programs running from the install, by their process ids.
    windows() {
        local exe
        for exe in /proc/[0-9]*/exe; do
            [[ $(readlink "$exe" 2>/dev/null) == "$program" ]] && echo "${exe//[^0-9]/}"
        done
        return 0
    }
    wait_until() {
        local what=$1
        shift
        for _ in $(seq 200); do
            "$@" && return 0
            sleep 0.1
        done
        fail "$what"
    }
    one_window() { [[ $(windows | wc -l) == 1 ]]; }
    copied() { local n; for n in "$@"; do [[ -s $work/pics/Zorvik/$n-S.jpg ]] || return 1; done; }

    # The window inherits gio's output: a file, not whoever runs this check.
    gio launch "$entry" "$work/pics/a.jpg" >>"$work/window.log" 2>&1 || fail "gio launch $entry failed"
    wait_until "the launched window wrote no copy of a.jpg" copied a
    wait_until "no window program runs after the first launch: $(windows)" one_window
    local first
    first=$(windows)
    launched+=("$first")
    gio launch "$entry" "$work/pics/b.jpg" "$work/pics/c d.jpg" >>"$work/window.log" 2>&1 || fail "the second gio launch failed"
    wait_until "the window did not write the second launch's copies" copied b "c d"
    wait_until "the second launch left a window program running: $(windows)" one_window
    [[ $(windows) == "$first" ]] || fail "the first window is gone: $(windows)"
    local shown
    shown=$(xdotool search --onlyvisible --class Zorvik 2>/dev/null | wc -l)
    ((shown == 1)) || fail "$shown windows of class Zorvik show on the display"
    echo "gio launch of $id.desktop, twice: one window, which wrote the copies of both launches' files"
}

case $check in
files | validators | manpages | options | completion | menus | launch) "check_$check" ;;
*) fail "unknown check '$check'" ;;
esac
