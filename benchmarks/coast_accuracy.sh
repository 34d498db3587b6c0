#!/usr/bin/env bash
# How far a coasting body's saved position lies from the two-body solution:
# a host body on a circular 300 km orbit and on a 300 x 5,000 km one (from
# its periapsis) is flown by `kelvane run` at each step length for each span,
# and its saved POS is compared with Kepler's equation solved here by the
# eccentric anomaly.
#
#   benchmarks/coast_accuracy.sh [KELVANE] [--steps "0.01 0.1 1 10"] [--days "1 30"]
#
#   KELVANE   the program (default: build/release/bin/kelvane)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
KELVANE=build/release/bin/kelvane STEPS="0.01 0.1 1 10" DAYS="1 30"
while [ $# -gt 0 ]; do
    case $1 in
        --steps) STEPS=$2; shift 2 ;;
        --days) DAYS=$2; shift 2 ;;
        -*) echo "coast_accuracy: unknown option $1" >&2; exit 2 ;;
        *) KELVANE=$1; shift ;;
    esac
done
[ -x "$KELVANE" ] || { echo "coast_accuracy: no program $KELVANE" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

R=6371000 GM=3.986004418e14
printf '%-16s %6s %6s %14s\n' orbit step days "error (m)"
for orbit in "300 300" "300 5000"; do
    read -r pe ap <<<"$orbit"
    # At periapsis over the +z axis, moving along -y.
    read -r rp speed < <(awk -v R=$R -v GM=$GM -v pe="$pe" -v ap="$ap" 'BEGIN {
        rp = R + 1000 * pe; ra = R + 1000 * ap
        printf "%.17g %.17g\n", rp, sqrt(2 * GM * ra / (rp * (rp + ra))) }')
    for step in $STEPS; do
        for days in $DAYS; do
            printf 'STEP %s\nVISUAL off\nVESSEL Probe sts_sat\n  STATUS Flying\n  POS 0 0 %s\n  VEL 0 -%s 0\nEND\n' \
                "$step" "$rp" "$speed" >"$WORK/probe.scn"
            until=$(awk -v d="$days" 'BEGIN { printf "%.17g", d * 86400 }')
            "$KELVANE" run "$WORK/probe.scn" --until "$until" --no-progress --save "$WORK/end.scn" >/dev/null
            awk -v R=$R -v GM=$GM -v pe="$pe" -v ap="$ap" -v t="$until" -v step="$step" -v days="$days" '
                $1 == "POS" { y = $3; z = $4 }
                END {
                    pi = atan2(0, -1)
                    rp = R + 1000 * pe; ra = R + 1000 * ap; a = (rp + ra) / 2; e = (ra - rp) / (ra + rp)
                    M = sqrt(GM / (a * a * a)) * t
                    M -= 2 * pi * int(M / (2 * pi))
                    E = M
                    for (i = 0; i < 50; ++i) E -= (E - e * sin(E) - M) / (1 - e * cos(E))
                    px = a * (cos(E) - e); py = a * sqrt(1 - e * e) * sin(E)
                    dy = y + py; dz = z - px
                    printf "%-16s %6s %6s %14.6f\n", pe " x " ap " km", step, days, sqrt(dy * dy + dz * dz)
                }' "$WORK/end.scn"
        done
    done
done
