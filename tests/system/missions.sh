#!/usr/bin/env bash
# Whole-program checks on built trees: the sample missions under the
# sanitizers and under valgrind, the validator on the project's plug-in, and
# byte-identical outputs from two runs and from a GCC and a Clang build.
#
#   tests/system/missions.sh asan BUILD        launch mission + kelvane validate in an ASan/UBSan build
#   tests/system/missions.sh valgrind BUILD    launch mission under memcheck: no error, nothing lost
#   tests/system/missions.sh same BUILD_A BUILD_B
#                                             launch and orbit give the same trace, telemetry and
#                                             saved scenario, twice in A and once in B
#
# One line a check; the last line counts them: "checks: N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/../.."

# The trace names a scenario being written by its path, so every run writes
# its outputs under the same relative names, from inside its own folder.
fly() {  # fly KELVANE MISSION OUTDIR [extra options]
    local kelvane mission=$2 out=$3 src=$PWD
    kelvane=$(realpath "$1")
    shift 3
    mkdir -p "$out"
    (cd "$out" && "$kelvane" run "$src/scenarios/$mission.scn" --events "$src/scenarios/$mission.events" \
        --trace "$mission.trace.jsonl" --telemetry "$mission.csv" --save "$mission.scn" "$@" \
        > "$mission.timeline")
}

digest() {  # digest OUTDIR: one line per output file
    (cd "$1" && sha256sum -- *.trace.jsonl *.csv *.scn *.timeline)
}

passed=0 failed=0
verdict() {  # verdict STATUS WHAT: one check, passed when STATUS is 0
    if [ "$1" -eq 0 ]; then
        passed=$((passed + 1))
        echo "ok: $2"
    else
        failed=$((failed + 1))
        echo "FAILED: $2"
    fi
}

case "${1:-}" in
    asan)
        build=$2
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
        status=0
        fly "$build/bin/kelvane" launch "$work" --plot "$work/launch.png" || status=$?
        verdict "$status" "launch mission clean under the sanitizers: $(tail -n 1 "$work/launch.timeline" | cut -c1-60)"
        # A fixed seed keeps CI reproducible; run it without one for fresh sequences.
        status=0
        "$build/bin/kelvane" validate --seed "${VALIDATE_SEED:-20261222}" || status=$?
        verdict "$status" "kelvane validate on the project's plug-in under the sanitizers"
        ;;
    valgrind)
        build=$2
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
        status=0
        valgrind --quiet --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=3 \
            --suppressions=tests/system/plotting.supp \
            "$build/bin/kelvane" run scenarios/launch.scn --events scenarios/launch.events \
            --plot "$work/launch.png" > "$work/timeline" || status=$?
        verdict "$status" "launch mission under valgrind memcheck: no error, no byte definitely lost"
        ;;
    same)
        a=$2 b=$3
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
        for mission in launch orbit; do
            fly "$a/bin/kelvane" "$mission" "$work/a1"
            fly "$a/bin/kelvane" "$mission" "$work/a2"
            fly "$b/bin/kelvane" "$mission" "$work/b"
        done
        digest "$work/a1" > "$work/a1.sum"
        digest "$work/a2" > "$work/a2.sum"
        digest "$work/b" > "$work/b.sum"
        sed 's/^/  /' "$work/a1.sum"
        status=0
        diff "$work/a1.sum" "$work/a2.sum" || status=$?
        verdict "$status" "launch and orbit: the same outputs on two runs of $a"
        status=0
        diff "$work/a1.sum" "$work/b.sum" || status=$?
        verdict "$status" "launch and orbit: the same outputs in $a and $b"
        ;;
    *)
        sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
esac
echo "checks: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
