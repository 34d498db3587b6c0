#!/usr/bin/env bash
# Peak heap of `kelvane run` with telemetry (and with a plot), 10^5 against
# 10^6 sample times: the shuttle Kite and 19 probes in circular orbits from
# 300 to 1,200 km, flown at steps of 10 s, sampled every 10 s. The heap is
# counted by the preloaded counter of the benchmarks (HeapCount.cpp).
#
#   benchmarks/telemetry_heap.sh [BUILD] [--plot]
#
#   BUILD   a build folder with the benchmarks (default: build/release)
#   --plot  a plot beside the telemetry
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
BUILD=build/release PLOT=
while [ $# -gt 0 ]; do
    case $1 in
        --plot) PLOT=1; shift ;;
        -*) echo "telemetry_heap: unknown option $1" >&2; exit 2 ;;
        *) BUILD=$1; shift ;;
    esac
done
HEAP=$(realpath "$BUILD/lib/libheap_count.so" 2>/dev/null) ||
    { echo "telemetry_heap: no $BUILD/lib/libheap_count.so (build the benchmarks)" >&2; exit 1; }
KELVANE=$(realpath "$BUILD/bin/kelvane")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

awk 'BEGIN {
    R = 6371000; GM = 3.986004418e14; pi = atan2(0, -1)
    print "STEP 10\nFLIGHTMODEL 1\nFOCUS Kite\nVISUAL off\n"
    while ((getline line < "scenarios/orbit.scn") > 0) if (line ~ /^VESSEL/ || seen) { seen = 1; print line }
    for (i = 1; i <= 19; ++i) {
        r = R + 300000 + 50000 * (i - 1); v = sqrt(GM / r); inc = pi * i / 20
        printf "\nVESSEL Probe%02d sts_sat\n  STATUS Flying\n  POS 0 0 %.17g\n  VEL %.17g %.17g 0\nEND\n",
            i, r, v * sin(inc), -v * cos(inc)
    }
}' >"$WORK/fleet.scn"

heap() {  # heap SAMPLES: peak heap bytes of the run
    local until=$((($1 - 1) * 10))
    : >"$WORK/heap"
    HEAP_COUNT_OUT="$WORK/heap" LD_PRELOAD="$HEAP" "$KELVANE" run "$WORK/fleet.scn" --until "$until" --sample 10 \
        --no-progress --telemetry "$WORK/t.csv" ${PLOT:+--plot "$WORK/p.png"} >/dev/null 2>&1 ||
        { echo "telemetry_heap: the run of $1 samples failed" >&2; exit 1; }
    rm -f "$WORK/t.csv" "$WORK/p.png"
    awk '$1 > m { m = $1 } END { print m + 0 }' "$WORK/heap"  # a line a process: the flight's is the largest
}
a=$(heap 100000)
b=$(heap 1000000)
awk -v a="$a" -v b="$b" -v what="${PLOT:+telemetry and plot}" 'BEGIN {
    printf "20 bodies, %s: peak heap %.3f MB at 100,000 sample times, %.3f MB at 1,000,000: %+.1f%%\n",
        what == "" ? "telemetry" : what, a / 1e6, b / 1e6, 100 * (b - a) / a }'
