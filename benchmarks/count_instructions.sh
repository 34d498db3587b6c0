#!/usr/bin/env bash
# Instruction counts of the module's operations beside the host calls they
# are obliged to make (callgrind: the same count on every run of one build on
# one machine, unlike times on a shared machine); the missions' instructions
# per step, per traced call and per shuttle-step; paired timings of the
# launch mission; and the heap in use after a short and a long run.
#
#   benchmarks/count_instructions.sh [BUILD_DIR] [--baseline TREE] [--notes]
#
#   BUILD_DIR      an optimised build (default: build/release)
#   --baseline     a worktree of an earlier commit with its own build in
#                  TREE/build/release: every figure is measured with both
#                  builds in the same run, the missions on the earlier tree's
#                  scenarios and scripts (like with like), and beside them
#                  the launch mission as it stands now
#   --notes        the output goes into docs/performance.md, between its marker lines
#
# For each operation the driver runs N iterations of four kinds, and
# callgrind counts only inside its measured loop:
#   M  the module's operation with its host calls
#   H  the recorded host calls replayed without the module
#   D  the replay's steps without the calls (the replay's own cost)
# (H and D counted inside the replay alone, not the iteration's preparation)
#   E  the iteration's harness alone
# host calls = H - D; the module's own share = its entry function's inclusive
# cost in M less the host calls (M - E, the whole iteration, as a cross-check).
set -euo pipefail
export LC_ALL=C  # decimal points, in the clock and in awk
cd "$(dirname "$0")/.."
BUILD=build/release BASE="" NOTES=0
while [ $# -gt 0 ]; do
    case $1 in
        --baseline) BASE=${2:?--baseline needs a worktree}; shift 2 ;;
        --notes) NOTES=1; shift ;;
        -*) echo "count_instructions: unknown option $1" >&2; exit 2 ;;
        *) BUILD=$1; shift ;;
    esac
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

for tool in valgrind callgrind_annotate; do
    command -v "$tool" >/dev/null || { echo "count_instructions: $tool is missing" >&2; exit 1; }
done
for dir in "$BUILD" ${BASE:+"$BASE/build/release"}; do
    [ -x "$dir/bin/instruction_driver" ] && [ -x "$dir/bin/kelvane" ] ||
        { echo "count_instructions: build $dir first (cmake --preset release)" >&2; exit 1; }
done
HEAP=$(realpath "$BUILD/lib/libheap_count.so" 2>/dev/null) ||
    { echo "count_instructions: no $BUILD/lib/libheap_count.so (build the benchmarks)" >&2; exit 1; }

# callgrind PROGRAM ARGS...: instructions counted inside MeasuredLoop; the
# profile stays in $WORK/last.out for a look at single functions.
callgrind() {
    valgrind --tool=callgrind --callgrind-out-file="$WORK/last.out" --collect-atstart=no \
        --toggle-collect=MeasuredLoop "$@" >"$WORK/last.log" 2>&1 ||
        { cat "$WORK/last.log" >&2; exit 1; }
    awk '/^totals:/ { print $2 }' "$WORK/last.out"
}

# function_cost NAME [PROFILE]: inclusive instructions of the functions whose
# name holds NAME, in the profile (default: the last one).
function_cost() {
    callgrind_annotate --inclusive=yes --threshold=100 "${2:-$WORK/last.out}" |
        awk -v pat="$1" 'index($0, pat) { gsub(",", "", $1); s += $1 } END { print s + 0 }'
}

per() { awk -v a="$1" -v n="$2" 'BEGIN { printf "%.1f", a / n }'; }

# operation DRIVER CASE N ENTRY: "entry host own calls whole" per iteration.
operation() {
    local driver=$1 name=$2 n=$3 entry=$4
    local m h d e entry_cost calls
    m=$(callgrind "$driver" "$name" module "$n")
    entry_cost=$(per "$(function_cost "$entry")" "$n")
    # The replay alone, in both: the iteration's preparation (which frees what the
    # last one wrote when there was something) stays out of the host calls.
    callgrind "$driver" "$name" host "$n" >/dev/null
    h=$(function_cost 'bench::Replay::Run()')
    calls=$(sed -n 's/.*host-calls-per-iteration=\([0-9.]*\).*/\1/p' "$WORK/last.log")
    callgrind "$driver" "$name" dry "$n" >/dev/null
    d=$(function_cost 'bench::Replay::Run()')
    # The replay is entered from the harness's other file, so it stays a function of its own.
    [ "$h" -gt 0 ] && [ "$d" -gt 0 ] ||
        { echo "count_instructions: bench::Replay::Run is not in the profile of $name" >&2; exit 1; }
    e=$(callgrind "$driver" "$name" harness "$n")
    awk -v m="$m" -v h="$h" -v d="$d" -v e="$e" -v n="$n" -v entry="$entry_cost" -v calls="$calls" 'BEGIN {
        host = (h - d) / n; printf "%.1f %.1f %.1f %s %.1f\n", entry, host, entry - host, calls, (m - e) / n }'
}

# case, iterations, the module's entry function (a part of its name: "::StepBoosterBurn(" finds
# the burn whichever class holds it, in a baseline too), target kind and value
CASES=(
    "lift              72000 corvanta::LiftCoeff(                      fn    40"
    "timestep-pad     100000 ???:kvcTimestep                           own   60"
    "timestep-boost    50000 ???:kvcTimestep                           none  0"
    "timestep-tank    100000 ???:kvcTimestep                           own   60"
    "timestep-shuttle 100000 ???:kvcTimestep                           own   60"
    "boost-step        40000 ::StepBoosterBurn(                      share 10"
    "arm-frame           200 ???:kvcAnimate                            share 10"
    "load-state         2000 ???:kvcLoadState                          none  0"
    "save-state         4000 ???:kvcSaveState                          none  0"
)

# The whole report, on stdout.
report() {
echo "Measured $(date -u +%Y-%m-%d) with callgrind, $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "this build: $(git log -1 --format='%h %s' | cut -c1-72)$(git diff --quiet HEAD -- . 2>/dev/null || echo ' (with changes)')"
[ -z "$BASE" ] || echo "baseline: $(git -C "$BASE" log -1 --format='%h %s' | cut -c1-72)"
echo
echo "Module operations, instructions per iteration"
echo "  entry: the module's entry function with everything it calls; host calls: the replay of the calls it made"
echo "  (the replay's own steps taken off); own = entry - host calls; module-harness: the whole iteration less its"
echo "  harness, as a cross-check of entry (it adds the benchmark's call into the entry); idle: nothing moves"
printf '%-17s %7s %11s %11s %10s %8s %15s %13s  %-20s %s\n' operation calls entry "host calls" own own/host \
    module-harness "baseline own" target verdict
for row in "${CASES[@]}"; do
    read -r name n entry kind limit <<<"$row"
    # A figure that could not be measured stops the report, rather than meeting its target empty.
    result=$(operation "$BUILD/bin/instruction_driver" "$name" "$n" "$entry") || exit 1
    read -r entry_cost host own calls whole <<<"$result"
    was="-"
    if [ -n "$BASE" ]; then
        result=$(operation "$BASE/build/release/bin/instruction_driver" "$name" "$n" "$entry") || exit 1
        read -r _ _ was _ _ <<<"$result"
    fi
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
    printf '%-17s %7s %11s %11s %10s %8s %15s %13s  %-20s %s\n' "$name" "$calls" "$entry_cost" "$host" "$own" \
        "$share" "$whole" "$was" "$target" "$verdict"
done

# ---------------------------------------------------------------- missions
# run_profile NAME KELVANE ARGS...: a whole kelvane run under callgrind, its
# output in $WORK/NAME.log, its instructions in $WORK/NAME.total and its self
# cost by object file in $WORK/NAME.objects. The flight runs in a child
# process (a profile of its own, the larger one, kept in $WORK/NAME.out); a
# build whose run flies in one process has one profile.
run_profile() {
    local name=$1 kelvane=$2 profile
    shift 2
    valgrind --tool=callgrind --callgrind-out-file="$WORK/$name.%p.out" "$kelvane" run "$@" >"$WORK/$name.log" 2>&1 ||
        { cat "$WORK/$name.log" >&2; exit 1; }
    : >"$WORK/$name.objects"
    for profile in "$WORK/$name".*.out; do
        awk -f benchmarks/callgrind_objects.awk "$profile" >>"$WORK/$name.objects"
        echo "$(awk '/^totals:/ { print $2 }' "$profile") $profile"
    done | sort -n >"$WORK/$name.profiles"
    awk '{ t += $1 } END { print t }' "$WORK/$name.profiles" >"$WORK/$name.total"
    mv "$(tail -n 1 "$WORK/$name.profiles" | cut -d' ' -f2)" "$WORK/$name.out"
    rm -f "$WORK/$name".*.out
}

# mission NAME KELVANE UNTIL SCENARIO [kelvane run options...]: instructions
# of the steps alone, per step and by object file (the stand-in library had
# another name once): the run to UNTIL (its own end when empty) less the same
# run to 0 s, which loads, starts and exits alike without a step.
# "instructions steps traced-calls" of the steps into $WORK/NAME.count.
mission() {
    local name=$1 kelvane=$2 until=$3 scn=$4
    shift 4
    run_profile flight "$kelvane" "$scn" ${until:+--until "$until"} "$@"
    run_profile start "$kelvane" "$scn" --until 0 "$@"
    # of RUN TEXT: the number before TEXT in the run's last line (0 where it has none).
    of() { sed -n "s/.* \([0-9][0-9]*\) $2.*/\1/p" "$WORK/$1.log" | awk '{ n = $1 } END { print n + 0 }'; }
    total() { cat "$WORK/$1.total"; }
    local total steps traced module_calls snapshots
    total=$(( $(total flight) - $(total start) ))
    steps=$(( $(of flight 'steps of') - $(of start 'steps of') ))
    traced=$(( $(of flight 'calls traced') - $(of start 'calls traced') ))
    echo "$total $steps $traced" >"$WORK/$name.count"
    obj() {
        awk -v pat="$1" -v s="$steps" 'FNR == 1 { sign = NR == 1 ? 1 : -1 } $2 ~ pat { c += sign * $1 }
            END { printf "%.0f", c / s }' "$WORK/flight.objects" "$WORK/start.objects"
    }
    steps_cost() {  # the steps' inclusive instructions of the functions named
        local name sum=0
        for name in "$@"; do
            sum=$(( sum + $(function_cost "$name" "$WORK/flight.out") - $(function_cost "$name" "$WORK/start.out") ))
        done
        echo "$sum"
    }
    module_calls=$(steps_cost '???:kvcTimestep ' '???:kvcAnimate ' '???:kvcConsumeKey ')
    snapshots=$(steps_cost '???:kvcSaveState ')
    printf '%-34s %7s %8s | %8s %8s %8s %8s | %9s %9s\n' "$name" "$steps" "$(per "$total" "$steps")" \
        "$(obj 'bin/kelvane$')" "$(obj 'libkelvane(standin|host)')" "$(obj libCorvanta)" \
        "$(obj '/lib(m|c|stdc\\+\\+)\\.so')" \
        "$(per "$module_calls" "$steps")" "$(per "$snapshots" "$steps")"
}
count() { cat "$WORK/$1.count"; }
ir_per_step() { read -r t s _ <<<"$(count "$1")"; per "$t" "$s"; }

# The launch mission like with like: the earlier tree's scenario and script, flown by both builds.
THIS=$BUILD/bin/kelvane
LAUNCH=(scenarios/launch.scn --events scenarios/launch.events)
if [ -n "$BASE" ]; then
    WAS=$BASE/build/release/bin/kelvane
    OLD_LAUNCH=("$BASE/scenarios/launch.scn" --events "$BASE/scenarios/launch.events")
else
    WAS="" OLD_LAUNCH=("${LAUNCH[@]}")
fi
LIKE="launch${BASE:+, earlier script}"  # the flight both builds fly

echo
echo "Missions in kelvane without trace: instructions per step (callgrind), a whole run less the same run to 0 s"
echo "  by object, self cost: the host program (physics, frames, timeline), the stand-in host, the module, system"
echo "  libraries (libm, libc, libstdc++, called by all three); then the module's callbacks with the host calls they"
echo "  make (kvcTimestep, kvcAnimate, kvcConsumeKey) and the host's once-a-second look at the module (kvcSaveState)"
printf '%-34s %7s %8s | %8s %8s %8s %8s | %9s %9s\n' mission steps Ir/step kelvane stand-in module syslibs \
    callbacks snapshots
[ -z "$WAS" ] || mission "$LIKE: baseline" "$WAS" "" "${OLD_LAUNCH[@]}"
mission "$LIKE: this build" "$THIS" "" "${OLD_LAUNCH[@]}"
[ -z "$WAS" ] || mission "launch, as it stands: this build" "$THIS" "" "${LAUNCH[@]}"
"$BUILD/bin/instruction_driver" fleet 1 >"$WORK/fleet1.scn"
"$BUILD/bin/instruction_driver" fleet 100 >"$WORK/fleet100.scn"
# Through the boosters' separation at 127 s: every shuttle stages once.
mission "fleet of 1, to 128 s" "$THIS" 128 "$WORK/fleet1.scn"
mission "fleet of 100, to 128 s" "$THIS" 128 "$WORK/fleet100.scn"
now=$(ir_per_step "$LIKE: this build")
if [ -n "$WAS" ]; then
    awk -v a="$(ir_per_step "$LIKE: baseline")" -v b="$now" 'BEGIN {
        printf "launch mission: %.0f instructions a step, baseline %.0f   (target <= 1500: %s)\n", b, a,
            (b <= 1500 ? "met" : "MISSED") }'
fi
read -r one_total one_steps _ <<<"$(count "fleet of 1, to 128 s")"
read -r many_total many_steps _ <<<"$(count "fleet of 100, to 128 s")"
awk -v a="$one_total" -v s1="$one_steps" -v b="$many_total" -v s2="$many_steps" 'BEGIN {
    one = a / s1; each = b / (s2 * 100); r = each / one
    printf "per shuttle-step: %.0f with one shuttle, %.0f with 100: %.3f x   (target <= 1.5 x: %s)\n",
        one, each, r, (r <= 1.5 ? "met" : "MISSED") }'

# ---------------------------------------------------------------- trace
echo
echo "The trace: instructions a traced call, the run with --trace less the run without, over the calls traced in the"
echo "  steps (the run's less its load's)"
traced() {  # NAME KELVANE: the earlier script with --trace, beside its run without
    mission "$1, traced" "$2" "" "${OLD_LAUNCH[@]}" --trace "$WORK/trace.jsonl" >/dev/null
    read -r with steps calls <<<"$(count "$1, traced")"
    read -r without _ _ <<<"$(count "$1")"
    awk -v a="$with" -v b="$without" -v c="$calls" 'BEGIN { printf "%.0f", (a - b) / c }'
    rm -f "$WORK/trace.jsonl"
}
now=$(traced "$LIKE: this build" "$THIS")
was="-"
[ -z "$WAS" ] || was=$(traced "$LIKE: baseline" "$WAS")
read -r _ _ calls <<<"$(count "$LIKE: this build, traced")"
awk -v n="$now" -v w="$was" -v c="$calls" -v like="$LIKE" 'BEGIN {
    printf "%s: %d calls in the steps, %d instructions a call, baseline %s   (target <= 1000: %s)\n", like, c, n, w,
        (n <= 1000 ? "met" : "MISSED") }'

# ---------------------------------------------------------------- speed
if [ -n "$WAS" ]; then
    echo
    echo "Paired runs of the launch mission (earlier script, no outputs), this build and the baseline in turn"
    # bash's own clock: a clock read by starting `date` would add that start to every run.
    wall() {  # seconds of one run
        local t0=$EPOCHREALTIME t1
        "$@" >/dev/null 2>&1 || { echo "count_instructions: $* failed" >&2; exit 1; }
        t1=$EPOCHREALTIME
        awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }'
    }
    : >"$WORK/pairs"
    for _ in $(seq 11); do
        echo "$(wall "$WAS" run "${OLD_LAUNCH[@]}") $(wall "$THIS" run "${OLD_LAUNCH[@]}")" >>"$WORK/pairs"
    done
    sort -n -k1 "$WORK/pairs" | awk '{ was[NR] = $1 } END { printf "%s ", was[int((NR + 1) / 2)] }' >"$WORK/median"
    sort -n -k2 "$WORK/pairs" | awk '{ now[NR] = $2 } END { printf "%s ", now[int((NR + 1) / 2)] }' >>"$WORK/median"
    awk '{ print $1 / $2 }' "$WORK/pairs" | sort -n | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)], r[1], r[NR] }' \
        >>"$WORK/median"
    read -r was now ratio low high <"$WORK/median"
    awk -v w="$was" -v n="$now" -v r="$ratio" -v lo="$low" -v hi="$high" 'BEGIN {
        printf "kelvane run, 11 pairs, medians: baseline %.3f s, this build %.3f s; %.2f x as fast (%.2f to %.2f)   (with start and exit)\n",
            w, n, r, lo, hi }'
    # The frames alone, in the process: Google Benchmark's launch mission, this build on the earlier scenarios.
    # The speed target is theirs: the runs above also hold the program's start and exit, about 3 ms in
    # either build (a run of one step), which the frames do not change.
    ns_a_step() {
        "$@" --benchmark_filter=BM_LaunchMission --benchmark_format=csv 2>/dev/null |
            awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "\"ns_per_step\"") c = i; next } c { print $c; exit }'
    }
    : >"$WORK/pairs"
    for _ in 1 2 3 4 5; do
        echo "$(ns_a_step "$BASE/build/release/bin/corvanta_benchmarks") $(ns_a_step env \
            CORVANTA_BENCH_SCENARIOS="$BASE/scenarios" "$BUILD/bin/corvanta_benchmarks")" >>"$WORK/pairs"
    done
    awk '{ print $1 / $2, $1, $2 }' "$WORK/pairs" | sort -n |
        awk '{ r[NR] = $1; w[NR] = $2; n[NR] = $3 } END { m = int((NR + 1) / 2)
            printf "Google Benchmark BM_LaunchMission, 5 pairs: median %.2f x as fast (%.2f to %.2f); that pair %.0f and %.0f ns a step   (target >= 2 x: %s)\n",
                r[m], r[1], r[NR], w[m], n[m], (r[m] >= 2 ? "met" : "MISSED") }'
fi

# ---------------------------------------------------------------- memory
# Peak heap bytes in use of a command, counted by the preloaded heap counter.
# Each process of it adds its line; the largest is the flight's.
heap() {
    : >"$WORK/heap"
    HEAP_COUNT_OUT="$WORK/heap" LD_PRELOAD="$HEAP" "$@" >/dev/null 2>&1 ||
        { echo "count_instructions: $* failed" >&2; exit 1; }
    awk '$1 > m { m = $1 } END { print m + 0 }' "$WORK/heap"
}
verdict() {
    awk -v a="$1" -v b="$2" 'BEGIN { d = 100 * (b - a) / a
        printf "%d bytes after 100,000 steps, %d after 10,000,000: %+.1f%%   (target within 5%%: %s)\n",
            a, b, d, (d <= 5 && d >= -5 ? "met" : "MISSED") }'
}
echo
echo "Peak heap in use (bytes, every allocation counted), 100,000 against 10,000,000 steps at 0.01 s"
printf 'stand-in alone, the booster burn step:   '
verdict "$(heap "$BUILD/bin/instruction_driver" boost-step module 100000)" \
    "$(heap "$BUILD/bin/instruction_driver" boost-step module 10000000)"
printf 'kelvane, the launch mission, no trace:   '
verdict "$(heap "$THIS" run "${LAUNCH[@]}" --until 1000)" "$(heap "$THIS" run "${LAUNCH[@]}" --until 100000)"

}

# ---------------------------------------------------------------- notes
if [ "$NOTES" = 0 ]; then
    report
    exit 0
fi
report | tee "$WORK/report"
notes=docs/performance.md
begin='<!-- count_instructions.sh: begin -->' end='<!-- count_instructions.sh: end -->'
grep -qxF "$begin" "$notes" && grep -qxF "$end" "$notes" ||
    { echo "count_instructions: $notes has no marker lines" >&2; exit 1; }
tmp=$(mktemp "$notes.XXXXXX")
trap 'rm -rf "$WORK" "$tmp"' EXIT
awk -v begin="$begin" -v end="$end" -v report="$WORK/report" '
    $0 == begin { print; print "```text"; while ((getline line < report) > 0) print line; print "```"; skip = 1; next }
    $0 == end { skip = 0 }
    !skip { print }' "$notes" >"$tmp"
chmod --reference="$notes" "$tmp"
mv "$tmp" "$notes"
