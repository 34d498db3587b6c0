#!/usr/bin/env bash
# Throughput of kelvane sweep: 32 runs of the sample launch sweep at -j 4
# against -j 1, in pairs, whole processes timed by bash's own clock; the
# median ratio, and whether both gave the same runs.csv.
#
#   benchmarks/sweep_throughput.sh [build/release] [pairs]
set -euo pipefail
build=${1:-build/release}
pairs=${2:-7}
here=$(cd "$(dirname "$0")/.." && pwd)
kelvane=$(realpath "$build/bin/kelvane")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C TIMEFORMAT=%R
sweep() {  # JOBS: prints the wall seconds
    rm -rf "$tmp/j$1"
    { time "$kelvane" sweep "$here/scenarios/launch.sweep" --runs 32 -j "$1" --no-progress --out "$tmp/j$1" >/dev/null; } 2>&1
}
ratios=()
for _ in $(seq "$pairs"); do
    one=$(sweep 1)
    four=$(sweep 4)
    ratios+=("$(awk -v a="$one" -v b="$four" 'BEGIN { printf "%.3f", a / b }')")
    echo "-j 1 ${one} s, -j 4 ${four} s"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }')
cmp -s "$tmp/j1/runs.csv" "$tmp/j4/runs.csv" && same="the same runs.csv" || same="DIFFERENT runs.csv"
echo "32 runs at -j 4: ${median}x as fast as at -j 1 (median of $pairs pairs), $same"
