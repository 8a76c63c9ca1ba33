#!/usr/bin/env bash
# Checks the relative links of the README and the manual: every link and
# picture names a file that exists, every "#part" names a heading of its
# page (as GitHub makes anchors of headings), and every page of docs/ is
# linked from the README, so that no part of the manual is out of reach.
#
#   doc_links.sh SOURCE-DIR
#
# Links to the web are not followed; code spans and code blocks hold no links.
set -euo pipefail
export LC_ALL=C.UTF-8
root=$(realpath "${1:?source folder}")
cd "$root"

pages=(README.md docs/*.md bench/README.md bench/RESULTS.md translations/README.md)
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The text of a page without its code blocks and code spans.
prose() {
    awk '/^ *```/ { inside = !inside; next } !inside' "$1" | sed "s/\`[^\`]*\`//g"
}

# The targets of a page's links and pictures, one a line.
targets() {
    prose "$1" | grep -o '\]([^)]*)' | sed 's/^](//; s/)$//; s/ .*//' || true
}

# GitHub's anchor of a heading: lower case, punctuation dropped, spaces made hyphens.
anchors() {
    prose "$1" | sed -n 's/^#\{1,6\} \+//p' | while IFS= read -r heading; do
        heading=${heading,,}
        heading=${heading//[^[:alnum:] _-]/}
        echo "${heading// /-}"
    done
}

links_checked=0
for page in "${pages[@]}"; do
    [[ -f $page ]] || { fail "$page is missing"; continue; }
    folder=$(dirname "$page")
    while IFS= read -r target; do
        [[ -z $target || $target == http://* || $target == https://* || $target == mailto:* ]] && continue
        links_checked=$((links_checked + 1))
        file=${target%%#*}
        part=
        [[ $target == *"#"* ]] && part=${target#*#}
        if [[ -z $file ]]; then
            file=$page
        elif [[ $folder != . ]]; then
            file=$folder/$file
        fi
        if [[ ! -e $file ]]; then
            fail "$page links to $target: no $file"
        elif [[ -n $part ]] && ! grep -qxF -- "$part" <<<"$(anchors "$file")"; then
            fail "$page links to $target: no heading of $file gives #$part"
        fi
    done < <(targets "$page")
done

# Every page of the manual is linked from the README.
readme_targets=$(targets README.md | sed 's/#.*//')
for page in docs/*.md; do
    grep -qxF "$page" <<<"$readme_targets" || fail "README.md does not link to $page"
done

((links_checked >= 20)) || fail "expected the pages' links, found only $links_checked"
((failures == 0)) || exit 1
echo "$links_checked links resolve, every page of docs/ is linked from the README"
