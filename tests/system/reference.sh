#!/usr/bin/env bash
# Reference runs of the sample missions: each mission's timeline, its saved
# end scenario, the count of every host call of its trace and the trace's
# SHA-256, stored in tests/reference/. A behaviour change shows there as a
# diff in review.
#
#   tests/system/reference.sh check [KELVANE]   fly every mission, show each difference as a diff
#   tests/system/reference.sh update [KELVANE]  fly every mission and store the outputs as the reference
#
# KELVANE defaults to build/dev/bin/kelvane. The missions fly in a scratch
# folder from copies of their files under relative names, so that no output
# holds the path of the checkout or of the build.
set -euo pipefail
cd "$(dirname "$0")/../.."

MISSIONS=(launch orbit)
REFERENCE=tests/reference

usage() {
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}

mode=${1:-}
[ "$mode" = check ] || [ "$mode" = update ] || usage
kelvane=${2:-build/dev/bin/kelvane}
if [ ! -x "$kelvane" ]; then
    echo "reference.sh: no kelvane program at $kelvane (build it: cmake --preset dev && cmake --build --preset dev)" >&2
    exit 2
fi
kelvane=$(realpath "$kelvane")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fly MISSION: its four reference files in $work/out.
fly() {
    local m=$1 run="$work/run-$1"
    mkdir -p "$run" "$work/out"
    cp "scenarios/$m.scn" "scenarios/$m.events" "$run/"
    (cd "$run" && "$kelvane" run "$m.scn" --events "$m.events" --trace "$m.trace.jsonl" --save "$m-end.scn" \
        > "$m.timeline")
    cp "$run/$m.timeline" "$run/$m-end.scn" "$work/out/"
    # Calls of each operation, so that a changed trace shows what changed in it.
    grep -o '"op":"[^"]*"' "$run/$m.trace.jsonl" | cut -d'"' -f4 | LC_ALL=C sort | uniq -c \
        | awk '{ printf "%-28s %d\n", $2, $1 }' > "$work/out/$m.trace-calls"
    (cd "$run" && sha256sum "$m.trace.jsonl") > "$work/out/$m.trace.sha256"
}

for m in "${MISSIONS[@]}"; do fly "$m"; done

if [ "$mode" = update ]; then
    mkdir -p "$REFERENCE"
    cp "$work"/out/* "$REFERENCE/"
    echo "reference runs stored in $REFERENCE/ (review them with git diff $REFERENCE)"
    exit 0
fi

status=0
for f in "$work"/out/*; do
    name=$(basename "$f")
    if [ ! -f "$REFERENCE/$name" ]; then
        echo "reference.sh: $REFERENCE/$name is missing" >&2
        status=1
    elif ! cmp -s "$REFERENCE/$name" "$f"; then
        diff -u --label "reference/$name" --label "this run/$name" "$REFERENCE/$name" "$f" || true
        status=1
    fi
done
if [ "$status" -ne 0 ]; then
    echo "the sample missions differ from their reference runs; if the change is meant," \
        "store it with: tests/system/reference.sh update" >&2
    exit 1
fi
echo "${MISSIONS[*]}: timeline, end scenario and trace as in $REFERENCE/"
