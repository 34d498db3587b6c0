#!/usr/bin/env bash
# The docs' figures against the commands that give them. A page quotes a
# figure between <!-- figure: NAME --> and <!-- /figure -->, on one line or
# around a block of lines (its ``` fences aside); every quoted line must be a
# line of what NAME's command prints (or of the reference run it reads), in
# the same order, "…" in a quoted line standing for what is left out of it.
# Every link of a page to a file of the project, and to a heading of a page,
# must lead somewhere.
#
#   tests/system/docs.sh KELVANE    KELVANE: a build's bin/kelvane
#
# Figures that depend on the machine (times, instruction counts) are not
# quoted this way: the pages give the command that measured them instead.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/../.."
kelvane=$(realpath "${1:?usage: tests/system/docs.sh KELVANE}")
build=$(dirname "$(dirname "$kelvane")")
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PAGES=(README.md docs/*.md)

# ---------------------------------------------------------------- sources
# One function a figure: what its command prints. The sample missions'
# timelines are their reference runs, which reference_runs keeps equal to
# what kelvane flies.
thousands() { sed ':a; s/\([0-9]\)\([0-9]\{3\}\)\($\|[^0-9]\)/\1,\2\3/; ta'; }
launch_summary() { tail -n 1 tests/reference/launch.timeline; }

figure_launch-timeline() { cat tests/reference/launch.timeline; }
figure_launch-end-orbit() { launch_summary | sed -n 's/.*, orbit \([0-9.]* x [0-9.]* km\),.*/\1/p'; }
figure_launch-steps() { launch_summary | sed -n 's/.* flown in \([0-9]*\) steps.*/\1/p' | thousands; }
figure_launch-cutoff-periapsis() {
    sed -n 's/.*: main engine cut-off, orbit \([0-9.]*\) x.*/\1/p' tests/reference/launch.timeline
}
figure_launch-burn-periapsis() {
    sed -n 's/.*: circularisation burn starts, orbit \([0-9.]*\) x.*/\1/p' tests/reference/launch.timeline
}
figure_launch-trace() {  # the first booster's creation comes at 132.01 s
    (cd "$work/run" && "$kelvane" run launch.scn --events launch.events --until 133 --trace launch.jsonl >/dev/null &&
        cat launch.jsonl)
}
figure_orbit-check() {  # the build's folder as the page shows it
    (cd "$work/run" && "$kelvane" check scenarios/orbit.scn --events scenarios/orbit.events --save out/end.scn) |
        sed "s|$build/|/path/to/build/|g"
}
figure_sweep-summary() {
    "$kelvane" sweep scenarios/launch.sweep --out "$work/sweep" -j 4 --no-progress >/dev/null
    cat "$work/sweep/summary.txt"
}
figure_plugin-failures() {  # the test plug-in that fails where WAYWARD_FAULT says
    # abort, not a null write: a sanitizer's runtime ends that one by an exit of its own
    local faults=(abort@kvcInit 'exit0@kvcTimestep#1234' throw@kvcLoadState) fault
    local modules=$build/tests/kelvane/faulty/wayward
    printf 'VESSEL Pip Wayward\n  STATUS Flying\n  POS 0 0 6771000\n  VEL 0 -7672.6 0\nEND\n' >"$work/run/pip.scn"
    cd "$work/run"
    for fault in "${faults[@]}"; do
        WAYWARD_FAULT=$fault "$kelvane" run pip.scn --modules "$modules" 2>&1 >/dev/null || true
    done
    WAYWARD_FAULT='spin@kvcTimestep#6120' "$kelvane" run pip.scn --modules "$modules" --until 100 --timeout 1 \
        2>&1 >/dev/null || true
}
figure_validate-reload() {  # the faulty probe the kit's tests build (the fixture "probes")
    local probe=$build/kit-faulty-probes/libProbeReload.so
    [ -f "$probe" ] || { echo "no $probe: the tests Kit.* build it" >&2; return 1; }
    cd "$work/run"
    { "$build/kit/bin/kelvane" validate "$probe" --seed 5 --quick --failures failures 2>&1 || true; } |
        sed "s|$(dirname "$probe")/|/path/to/|g"
}

# ---------------------------------------------------------------- figures
# Each page's figures, one file each: $work/figures/N holds the quoted lines,
# $work/figures/N.where "PAGE NAME LINE".
mkdir -p "$work/figures" "$work/run/scenarios"
cp scenarios/launch.scn scenarios/launch.events "$work/run/"
cp scenarios/orbit.scn scenarios/orbit.events "$work/run/scenarios/"
awk -v out="$work/figures" '
    function open_figure(name) { ++n; file = out "/" n; printf "%s %s %d\n", FILENAME, name, FNR > (file ".where"); printf "" > file }
    FNR == 1 && inblock { print FILENAME ": figure " name " is not closed" > "/dev/stderr"; bad = 1; inblock = 0 }
    inblock && /^<!-- \/figure -->$/ { inblock = 0; close(file); next }
    inblock && /^```/ { next }
    inblock { print > file; next }
    /^<!-- figure: [a-z0-9-]+ -->$/ { name = $3; open_figure(name); inblock = 1; next }
    {
        line = $0
        while (match(line, /<!-- figure: [a-z0-9-]+ -->/)) {
            name = substr(line, RSTART + 13, RLENGTH - 17)
            line = substr(line, RSTART + RLENGTH)
            end = index(line, "<!-- /figure -->")
            if (!end) { print FILENAME ":" FNR ": figure " name " is not closed on its line" > "/dev/stderr"; bad = 1; break }
            open_figure(name); print substr(line, 1, end - 1) > file; close(file)
            line = substr(line, end + 16)
        }
    }
    END { if (inblock) { print FILENAME ": figure " name " is not closed" > "/dev/stderr"; bad = 1 }; exit bad }
' "${PAGES[@]}"

# quoted_in QUOTED SOURCE: every quoted line, in order, a line of the source;
# prints the first one that is not.
quoted_in() {
    awk -v source="$2" '
        function matches(q, s,   parts, k, n, at, p) {
            if (index(q, "…") == 0) return q == s
            n = split(q, parts, "…")
            if (substr(s, 1, length(parts[1])) != parts[1]) return 0
            at = length(parts[1]) + 1
            for (k = 2; k < n; ++k) {
                p = index(substr(s, at), parts[k]); if (!p) return 0
                at += p - 1 + length(parts[k])
            }
            return length(s) - at + 1 >= length(parts[n]) && substr(s, length(s) - length(parts[n]) + 1) == parts[n]
        }
        BEGIN { while ((getline l < source) > 0) src[++m] = l }
        { while (++i <= m && !matches($0, src[i])); if (i > m) { print; exit 1 } }
        END { if (NR == 0) { print "(nothing quoted)"; exit 1 } }' "$1"
}

failed=0 checked=0
for where in "$work"/figures/*.where; do
    read -r page name line <"$where"
    quoted=${where%.where}
    source=$work/source-$name
    if ! declare -F "figure_$name" >/dev/null; then
        echo "$page:$line: no command gives the figure '$name' (tests/system/docs.sh knows none of that name)"
        failed=1
        continue
    fi
    if [ ! -f "$source" ] && ! ("figure_$name" >"$source" 2>"$source.err"); then
        echo "$page:$line: the command of the figure '$name' failed:"
        sed 's/^/  /' "$source.err" "$source"
        failed=1
        rm -f "$source"
        continue
    fi
    if ! missing=$(quoted_in "$quoted" "$source"); then
        echo "$page:$line: figure '$name': this line is not in its command's output (in that order):"
        echo "  $missing"
        # The output's lines that begin as that one does, else its first lines.
        like=$(grep -F -- "${missing:0:24}" "$source" | head -n 5) || like=""
        if [ -n "$like" ]; then
            echo "  the lines of the output that begin alike:"
            sed 's/^/  | /' <<<"$like"
        else
            echo "  the output begins:"
            head -n 20 "$source" | sed 's/^/  | /'
        fi
        failed=1
    fi
    checked=$((checked + 1))
done

# ---------------------------------------------------------------- links
# slugs PAGE: its headings as the anchors a link names.
slugs() {
    awk '/^```/ { fence = !fence } !fence && /^#+ / {
        s = tolower($0); sub(/^#+ /, "", s); gsub(/[^a-z0-9 _-]/, "", s); gsub(/ /, "-", s); print s }' "$1"
}
links=0
for page in "${PAGES[@]}"; do
    dir=$(dirname "$page")
    while IFS=: read -r line target; do
        case $target in http://* | https://* | mailto:*) continue ;; esac
        file=${target%%#*} anchor=""
        [ "$file" = "$target" ] || anchor=${target#*#}
        path=$page
        if [ -n "$file" ]; then
            path=$dir/$file
            [ "$dir" != . ] || path=$file
        fi
        links=$((links + 1))
        if [ ! -e "$path" ]; then
            echo "$page:$line: the link to $target leads to no file ($path)"
            failed=1
        elif [ -n "$anchor" ] && ! slugs "$path" | grep -qxF "$anchor"; then
            echo "$page:$line: the link to $target names no heading of $path"
            failed=1
        fi
    done < <(grep -no '](\([^)]*\))' "$page" | sed 's/^\([0-9]*\):](\(.*\))$/\1:\2/')
done

if [ "$failed" -ne 0 ]; then
    echo "the docs quote figures or link places that are not so; fix the page (or the command's output)"
    exit 1
fi
echo "docs: $checked figures as their commands give them, $links links that lead somewhere, in ${#PAGES[@]} pages"
