#!/usr/bin/env bash
# Instructions a body-step of the host's physics, for each case of
# benchmarks/BodyStepBench.cpp: callgrind counts inside StepBody and the
# making of a state read (everything they call included) over the case's
# fixed number of steps.
#
#   benchmarks/body_step_instructions.sh [BUILD_DIR]    (default: build/release)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
BENCH=$BUILD/bin/corvanta_benchmarks
[ -x "$BENCH" ] || { echo "body_step_instructions: build $BUILD first (cmake --preset release)" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
STEPS=$(sed -n 's/^constexpr long long STEPS = \([0-9]*\);/\1/p' benchmarks/BodyStepBench.cpp)
for c in $("$BENCH" --benchmark_list_tests --benchmark_filter=BM_BodyStep | sed 's|^BM_BodyStep/||; s|/.*||'); do
    valgrind --tool=callgrind --callgrind-out-file="$WORK/out" --collect-atstart=no \
        --toggle-collect='kelvane::StepBody*' --toggle-collect='KvObject::MakeMotion*' "$BENCH" --benchmark_filter="BM_BodyStep/$c/" >"$WORK/log" 2>&1 ||
        { cat "$WORK/log" >&2; exit 1; }
    awk -v c="$c" -v n="$STEPS" '/^totals:/ { printf "%-20s %7.1f instructions a body-step\n", c, $2 / n }' "$WORK/out"
done
