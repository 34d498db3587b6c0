#!/usr/bin/env bash
# The manual page of kelvane renders cleanly and describes every command with
# all of its options; the bash completion completes commands, options, an
# option's choices and the files of each kind; cmake --install puts both in place.
#
#   tests/kelvane/manual/manual.sh KELVANE MANUAL_DIR BUILD_DIR
set -euo pipefail
kelvane=$(realpath "$1") manual=$(realpath "$2") build=$(realpath "$3")
page=$manual/kelvane.1 completion=$manual/kelvane.bash
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
same() {  # same WHAT EXPECTED ACTUAL
    [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}

# ---------------------------------------------------------------- the page
warnings=$(groff -man -Tascii -ww -z "$page" 2>&1)
same "groff's warnings on the page" "" "$warnings"
groff -man -Tascii -P-cbou "$page" >"$work/page.txt" 2>/dev/null
grep -q '^ *kelvane - a headless Kelvane host$' "$work/page.txt" || fail "the page's NAME line"
commands=$("$kelvane" --help | awk '/^Subcommands:$/ { on = 1; next } on && /^$/ { exit } on { print $1 }')
for c in run check validate fly; do
    grep -qx "$c" <<<"$commands" || fail "kelvane --help lists no '$c'"
done
for c in $commands; do
    # The command's section, from its heading to the next one, as text; and
    # the tags of its tagged paragraphs (the line after each .TP) in the source.
    awk -v c="$c" '/^   [a-z]/ { on = ($1 == c) } on' "$work/page.txt" >"$work/$c.section"
    [ -s "$work/$c.section" ] || { fail "no section of '$c' in the page"; continue; }
    grep -q "^ *kelvane $c \[OPTIONS\]" "$work/$c.section" || fail "the usage of '$c' in its section"
    awk -v c="$c" '/^\.S[SH]/ { on = ($0 == ".SS " c) } on && tag { print } { tag = on && $0 == ".TP" }' "$page" |
        sed 's/\\f[BIR]//g; s/\\-/-/g; s/,/ /g' | tr ' ' '\n' >"$work/$c.tags"
    for option in $("$kelvane" "$c" --help | grep -o -- '^  -[-a-z,]*' | tr ',' ' '); do
        grep -qx -- "$option" "$work/$c.tags" || fail "'$option' of '$c' is not in its section"
    done
done

# ---------------------------------------------------------------- the completion
# complete WORD...: what the completion offers for the last word, one a line, sorted.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kelvane
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' _ "$completion" "$@"
}
words() { printf '%s\n' "$@" | LC_ALL=C sort; }
options_of() {  # options_of COMMAND PREFIX: its options that start so, from its help
    "$kelvane" "$1" --help | grep -o -- '^  -[-a-z,]*' | tr ',' '\n' | sed 's/^ *//' | grep -- "^$2" | LC_ALL=C sort
}
same "the commands" "$(words $commands --help --version)" "$(complete_words kelvane "")"
same "a command begun" "run" "$(complete_words kelvane r)"
same "run's options from --t" "$(options_of run --t)" "$(complete_words kelvane run --t)"
grep -qx -- --telemetry <<<"$(options_of run --t)" || fail "run has no --telemetry"
same "fly's options from --p" "$(options_of fly --p)" "$(complete_words kelvane fly --p)"
same "run's options from --p" "$(options_of run --p)" "$(complete_words kelvane run --p)"
[ "$(options_of fly --p)" != "$(options_of run --p)" ] || fail "fly and run have the same options from --p"
same "validate's checks from lo" "locale" "$(complete_words kelvane validate --only lo)"
same "a number" "" "$(complete_words kelvane run x.scn --until "")"
same "an unknown command" "" "$(complete_words kelvane rnu --)"

mkdir -p "$work/files/folder"
touch "$work/files/"{a.scn,b.events,libC.so,d.txt,e.png,f.svg,g.sweep}
cd "$work/files"
same "a scenario" "$(words a.scn folder)" "$(complete_words kelvane run "")"
same "an event script" "$(words b.events folder)" "$(complete_words kelvane run a.scn --events "")"
same "fly's event script" "$(words b.events folder)" "$(complete_words kelvane fly a.scn --events "")"
same "a plug-in" "$(words libC.so folder)" "$(complete_words kelvane validate "")"
same "a plot" "$(words e.png f.svg folder)" "$(complete_words kelvane run a.scn --plot "")"
same "any file" "$(words a.scn b.events d.txt e.png f.svg folder g.sweep libC.so)" \
    "$(complete_words kelvane run a.scn --save "")"
same "a modules folder" "folder" "$(complete_words kelvane run --modules "")"
same "a sweep file" "$(words folder g.sweep)" "$(complete_words kelvane sweep "")"
same "a short option's number" "" "$(complete_words kelvane sweep g.sweep -j "")"
same "words that name no file" "" "$(complete_words kelvane sweep g.sweep --slurm-args "")"
cd - >/dev/null

# ---------------------------------------------------------------- installed
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
cmp -s "$page" "$work/prefix/share/man/man1/kelvane.1" || fail "the installed share/man/man1/kelvane.1"
cmp -s "$completion" "$work/prefix/share/bash-completion/completions/kelvane" ||
    fail "the installed share/bash-completion/completions/kelvane"

[ "$failures" -eq 0 ] || exit 1
echo "manual page and completion: every command and option, completions of each kind, installed"
