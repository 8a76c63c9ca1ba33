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
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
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

case $check in
files | validators | manpages | options | completion) "check_$check" ;;
*) fail "unknown check '$check'" ;;
esac
