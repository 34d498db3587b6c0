#!/usr/bin/env bash
# Writes the manual page and the bash completion of kelvane from the
# program's own help, so that neither can drift from the options it takes.
#
#   kelvane/manual/manpage.sh KELVANE MANPAGE COMPLETION
#
# KELVANE     the built program
# MANPAGE     the page to write (kelvane.1)
# COMPLETION  the completion script to write: kelvane.bash.in beside this
#             file with the program's commands and options filled in
#
# The help is read as CLI11 prints it: a first paragraph, then sections
# headed "Positionals:", "Options:" and "Subcommands:" whose entries start in
# the third column and their descriptions in the 31st (a longer entry has its
# description on the next line), then free text.
set -euo pipefail
[ $# -eq 3 ] || { sed -n '5,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
kelvane=$1 manpage=$2 completion=$3
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$kelvane" --help >"$work/top"
version=$("$kelvane" --version)
# The subcommands, in the order the help lists them.
awk '/^Subcommands:$/ { on = 1; next } on && /^$/ { exit } on && /^  [^ ]/ { print $1 }' "$work/top" >"$work/commands"
[ -s "$work/commands" ] || { echo "manpage.sh: $kelvane --help lists no subcommand" >&2; exit 1; }
while read -r command; do "$kelvane" "$command" --help >"$work/$command.help"; done <"$work/commands"

# Reads a help's entries: "section<TAB>names<TAB>type<TAB>description", the
# names comma-separated as the help gives them, then "text<TAB>line" for each
# line of free text.
entries() {
    awk '
    BEGIN { OFS = "\t"; pad = sprintf("%30s", "") }
    !usage { usage = /^Usage:/; next }  # a description, then the usage
    /^(Positionals|Options|Subcommands):$/ && !free { section = substr($0, 1, length($0) - 1); seen = 1; next }
    section && /^$/ { section = ""; print "text", ""; next }
    section && substr($0, 1, 30) == pad { t = $0; sub(/^ +/, "", t); print section "+", "", "", t; next }
    section {
        head = substr($0, 3, 28); text = substr($0, 31)
        if (length($0) > 30 && substr($0, 30, 1) != " ") { head = substr($0, 3); text = "" }
        sub(/^ +/, "", text); n = split(head, w, " ")
        print section, w[1], (n > 1 && w[2] != "REQUIRED" ? w[2] : ""), text
        next
    }
    /^$/ { print "text", ""; next }
    { free = seen; print "text", $0 }' "$1"
}

# roff HELP: the help's entries as tagged paragraphs (names bold, the value's
# type italic), its free text as paragraphs, where a line indented by two
# spaces is a tagged paragraph too: its words up to two spaces are the tag,
# the rest and the more deeply indented lines below it the text. Every hyphen
# is a minus sign, so that an option copied from the page types as it reads.
roff() {
    entries "$1" | awk -F '\t' '
    function esc(s) {
        gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s)
        if (s ~ /^[.\047]/) s = "\\&" s
        return s
    }
    $1 == "Subcommands" { next }
    $1 ~ /\+$/ { print esc($4); next }
    $1 != "text" {
        names = esc($2); gsub(/,/, "\\fR, \\fB", names)
        print ".TP"; print "\\fB" names "\\fR" ($3 != "" ? " \\fI" esc($3) "\\fR" : "")
        if ($4 != "") print esc($4)
        gap = 1; next
    }
    $2 == "" { gap = 1; item = 0; next }
    $2 ~ /^  [^ ]/ {
        rest = substr($2, 3); p = index(rest, "  ")
        name = p ? substr(rest, 1, p - 1) : rest; text = p ? substr(rest, p) : ""; sub(/^ +/, "", text)
        print ".TP"; print "\\fB" esc(name) "\\fR"; if (text != "") print esc(text)
        gap = 1; item = 1; next
    }
    item && $2 ~ /^   / { t = $2; sub(/^ +/, "", t); print esc(t); next }
    { if (gap) print ".PP"; gap = 0; item = 0; print esc($2) }'
}

usage_of() { sed -n 's/^Usage: [^ ]*kelvane/kelvane/p' "$1" | head -n 1; }  # without the program's folder
minus() { sed 's/-/\\-/g'; }

{
    echo ".TH KELVANE 1 \"\" \"$version\" \"User Commands\""
    echo ".SH NAME"
    # "kelvane: a headless ... host. It loads ...": the first sentence names it.
    head -n 1 "$work/top" | sed 's/^kelvane: //; s/\. .*//' | minus | sed 's/^/kelvane \\- /'
    echo ".SH SYNOPSIS"
    usage_of "$work/top" | minus | sed 's/^kelvane \(.*\)/.B kelvane\n\1/'
    while read -r command; do
        echo ".br"
        usage_of "$work/$command.help" | minus | sed 's/^kelvane \(.*\)/.B kelvane\n\1/'
    done <"$work/commands"
    echo ".SH DESCRIPTION"
    head -n 1 "$work/top" | sed 's/^[^.]*\. //' | minus
    echo ".SH OPTIONS"
    sed -n '/^Usage:/p; /^Options:$/,/^$/p' "$work/top" >"$work/top.options"
    roff "$work/top.options"
    echo ".SH COMMANDS"
    while read -r command; do
        echo ".SS $command"
        # Its line in the list, without the pointer to its own help.
        awk -v c="$command" '/^Subcommands:$/ { on = 1; next } on && $1 == c { print substr($0, 31); exit }' \
            "$work/top" | sed 's/ *(see kelvane [a-z-]* --help)$//; s/[^.]$/&./' | minus
        echo ".PP"
        usage_of "$work/$command.help" | minus | sed 's/^/.B /'
        roff "$work/$command.help"
    done <"$work/commands"
    echo ".SH SEE ALSO"
    # The top help's last paragraph points to the commands' own help and the docs.
    awk '/^Subcommands:$/ { on = 1; next } on && /^$/ { text = 1; next } text' "$work/top" | minus
} >"$work/page"

# The completion's lists: the commands; each one's options, the options that
# take a value with the value's type, and its positional arguments.
{
    echo "_kelvane_commands='$(tr '\n' ' ' <"$work/commands" | sed 's/ $//')'"
    while read -r command; do
        entries "$work/$command.help" >"$work/$command.entries"
        list() { awk -F '\t' "$1" "$work/$command.entries" | tr '\n' ' ' | sed 's/ $//'; }
        var=${command//-/_}
        echo "_kelvane_options_$var='$(list '$1 == "Options" { gsub(/,/, " ", $2); print $2 }')'"
        echo "_kelvane_values_$var='$(list '$1 == "Options" && $3 != "" { n = split($2, o, ","); for (i = 1; i <= n; ++i) print o[i] "=" $3 }')'"
        echo "_kelvane_positionals_$var='$(list '$1 == "Positionals" { print $2 }')'"
    done <"$work/commands"
} >"$work/lists"
grep -q "'.*'.*'" "$work/lists" && { echo "manpage.sh: a quote in an option's name or type" >&2; exit 1; }
awk -v lists="$work/lists" '
    $0 == "@KELVANE_COMMANDS_AND_OPTIONS@" { while ((getline l < lists) > 0) print l; next } { print }' \
    "$here/kelvane.bash.in" >"$work/completion"

mv "$work/page" "$manpage"
mv "$work/completion" "$completion"
