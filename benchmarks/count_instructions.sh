#!/usr/bin/env bash
# Instruction counts of the module's operations beside the host calls they
# are obliged to make (callgrind: the same count on every run of one build on
# one machine, unlike times on a shared machine), then the mission's instructions per shuttle-step with 1 and 100
# shuttles, and the peak resident size of a short and a long kelvane run.
#
#   benchmarks/count_instructions.sh [BUILD_DIR]     (default: build/release)
#
# For each operation the driver runs N iterations of four kinds, and
# callgrind counts only inside its measured loop:
#   M  the module's operation with its host calls
#   H  the recorded host calls replayed without the module
#   D  the replay's steps without the calls (the replay's own cost)
#   E  the iteration's harness alone
# host calls = H - D; the module's own share = its entry function's inclusive
# cost in M less the host calls (M - E, the whole iteration, as a cross-check).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
DRIVER=$BUILD/bin/instruction_driver
KELVANE=$BUILD/bin/kelvane
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

for tool in valgrind callgrind_annotate; do
    command -v "$tool" >/dev/null || { echo "count_instructions: $tool is missing" >&2; exit 1; }
done
[ -x "$DRIVER" ] || { echo "count_instructions: build $DRIVER first (cmake --preset release)" >&2; exit 1; }

# callgrind PROGRAM ARGS...: instructions counted inside MeasuredLoop; the
# profile stays in $WORK/last.out for a look at single functions.
callgrind() {
    valgrind --tool=callgrind --callgrind-out-file="$WORK/last.out" --collect-atstart=no \
        --toggle-collect=MeasuredLoop "$@" >"$WORK/last.log" 2>&1 ||
        { cat "$WORK/last.log" >&2; exit 1; }
    awk '/^totals:/ { print $2 }' "$WORK/last.out"
}

# Inclusive instructions of the functions whose name matches, in the last profile.
function_cost() {
    callgrind_annotate --inclusive=yes --threshold=100 "$WORK/last.out" |
        awk -v pat="$1" 'index($0, pat) { gsub(",", "", $1); s += $1 } END { print s + 0 }'
}

per() { awk -v a="$1" -v n="$2" 'BEGIN { printf "%.1f", a / n }'; }

# case, iterations, the module's entry function, target kind and value
CASES=(
    "lift              72000 corvanta::LiftCoeff(                      fn    40"
    "timestep-pad     100000 ???:kvcTimestep                           own   60"
    "timestep-boost    50000 ???:kvcTimestep                           own   60"
    "timestep-tank    100000 ???:kvcTimestep                           own   60"
    "timestep-shuttle 100000 ???:kvcTimestep                           own   60"
    "boost-step        40000 corvanta::ShuttleVessel::StepBoosterBurn( share 10"
    "arm-frame           200 ???:kvcAnimate                            share 10"
    "load-state         2000 ???:kvcLoadState                          none  0"
    "save-state         4000 ???:kvcSaveState                          none  0"
)

echo "Instructions per iteration (callgrind, $(date -u +%Y-%m-%d), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'))"
echo "  entry: the module's entry function with everything it calls; host calls: the replay of the calls it made"
echo "  (the replay's own steps taken off); own = entry - host calls; module-harness: the whole iteration less its"
echo "  harness, as a cross-check of entry (it adds the benchmark's call into the entry)"
printf '%-17s %7s %11s %11s %10s %8s %15s  %-20s %s\n' operation calls entry "host calls" own own/host \
    module-harness target verdict
for row in "${CASES[@]}"; do
    read -r name n entry kind limit <<<"$row"
    m=$(callgrind "$DRIVER" "$name" module "$n")
    entry_cost=$(per "$(function_cost "$entry")" "$n")
    h=$(callgrind "$DRIVER" "$name" host "$n")
    calls=$(sed -n 's/.*host-calls-per-iteration=\([0-9.]*\).*/\1/p' "$WORK/last.log")
    d=$(callgrind "$DRIVER" "$name" dry "$n")
    e=$(callgrind "$DRIVER" "$name" harness "$n")
    host=$(awk -v h="$h" -v d="$d" -v n="$n" 'BEGIN { printf "%.1f", (h - d) / n }')
    whole=$(awk -v m="$m" -v e="$e" -v n="$n" 'BEGIN { printf "%.1f", (m - e) / n }')
    own=$(awk -v a="$entry_cost" -v b="$host" 'BEGIN { printf "%.1f", a - b }')
    share=$(awk -v o="$own" -v h="$host" 'BEGIN { if (h > 0) printf "%.1f%%", 100 * o / h; else print "-" }')
    case $kind in
        fn | own)
            target="own <= $limit"
            verdict=$(awk -v o="$own" -v l="$limit" 'BEGIN { print (o <= l ? "met" : "MISSED") }')
            ;;
        share)
            target="own/host <= $limit%"
            verdict=$(awk -v o="$own" -v h="$host" -v l="$limit" 'BEGIN { print (100 * o <= l * h ? "met" : "MISSED") }')
            ;;
        *) target="-"; verdict="-" ;;
    esac
    printf '%-17s %7s %11s %11s %10s %8s %15s  %-20s %s\n' "$name" "$calls" "$entry_cost" "$host" "$own" "$share" \
        "$whole" "$target" "$verdict"
done

# ---------------------------------------------------------------- missions
if [ ! -x "$KELVANE" ]; then
    echo "count_instructions: no $KELVANE; missions and memory skipped" >&2
    exit 0
fi

# mission NAME SCENARIO [kelvane run options...]: instructions of the frame
# loop alone (RunUntil), per step and by object file.
mission() {
    local name=$1 scn=$2
    shift 2
    callgrind_mission() {
        valgrind --tool=callgrind --callgrind-out-file="$WORK/last.out" --collect-atstart=no \
            '--toggle-collect=kelvane::Mission::RunUntil*' "$KELVANE" run "$scn" "$@" >"$WORK/last.log" 2>&1 ||
            { cat "$WORK/last.log" >&2; exit 1; }
    }
    callgrind_mission "$@"
    total=$(awk '/^totals:/ { print $2 }' "$WORK/last.out")
    steps=$(sed -n 's/.* flown in \([0-9]*\) steps.*/\1/p' "$WORK/last.log")
    awk -f benchmarks/callgrind_objects.awk "$WORK/last.out" >"$WORK/objects"
    obj() { awk -v pat="$1" -v s="$steps" 'index($2, pat) { c += $1 } END { printf "%.0f", c / s }' "$WORK/objects"; }
    module_calls=$(( $(function_cost '???:kvcTimestep ') + $(function_cost '???:kvcAnimate ') + $(function_cost '???:kvcConsumeKey ') ))
    snapshots=$(function_cost '???:kvcSaveState ')
    printf '%-28s %7s %8s | %8s %8s %8s %8s | %9s %9s\n' "$name" "$steps" "$(per "$total" "$steps")" \
        "$(obj bin/kelvane)" "$(obj libkelvanestandin)" "$(obj libCorvanta)" \
        "$(awk -v a="$(obj libm.)" -v b="$(obj libc.)" -v c="$(obj libstdc++)" 'BEGIN { print a + b + c }')" \
        "$(per "$module_calls" "$steps")" "$(per "$snapshots" "$steps")"
    echo "$total $steps" >"$WORK/$name.count"
}

echo
echo "Missions in kelvane without trace: instructions per step of the frame loop (callgrind)"
echo "  by object, self cost: the host program (physics, frames, timeline), the stand-in host, the module, system"
echo "  libraries (libm, libc, libstdc++, called by all three); then the module's callbacks with the host calls they"
echo "  make (kvcTimestep, kvcAnimate, kvcConsumeKey) and the host's once-a-second look at the module (kvcSaveState)"
printf '%-28s %7s %8s | %8s %8s %8s %8s | %9s %9s\n' mission steps Ir/step kelvane stand-in module syslibs \
    callbacks snapshots
mission launch scenarios/launch.scn --events scenarios/launch.events
"$DRIVER" fleet 1 >"$WORK/fleet1.scn"
"$DRIVER" fleet 100 >"$WORK/fleet100.scn"
# Through the boosters' separation at 127 s: every shuttle stages once.
mission "fleet of 1, to 128 s" "$WORK/fleet1.scn" --until 128
read -r one_total one_steps <"$WORK/fleet of 1, to 128 s.count"
mission "fleet of 100, to 128 s" "$WORK/fleet100.scn" --until 128
read -r many_total many_steps <"$WORK/fleet of 100, to 128 s.count"
awk -v a="$one_total" -v s1="$one_steps" -v b="$many_total" -v s2="$many_steps" 'BEGIN {
    one = a / s1; each = b / (s2 * 100); r = each / one
    printf "per shuttle-step: %.0f with one shuttle, %.0f with 100: %.3f x   (target <= 1.5 x: %s)\n",
        one, each, r, (r <= 1.5 ? "met" : "MISSED") }'

# ---------------------------------------------------------------- memory
# Peak resident size, kB, of a command (getrusage of the child).
peak() { "$DRIVER" peak "$@"; }
verdict() {
    awk -v a="$1" -v b="$2" 'BEGIN { d = 100 * (b - a) / a
        printf "%s kB after 100,000 steps, %s kB after 10,000,000: %+.1f%%   (target within 5%%: %s)\n",
            a, b, d, (d <= 5 && d >= -5 ? "met" : "MISSED") }'
}
echo
echo "Peak resident size, 100,000 against 10,000,000 steps at 0.01 s"
printf 'stand-in alone, the booster burn step:   '
verdict "$(peak "$DRIVER" boost-step module 100000)" "$(peak "$DRIVER" boost-step module 10000000)"
printf 'kelvane, the launch mission, no trace:   '
verdict "$(peak "$KELVANE" run scenarios/launch.scn --events scenarios/launch.events --until 1000)" \
    "$(peak "$KELVANE" run scenarios/launch.scn --events scenarios/launch.events --until 100000)"
