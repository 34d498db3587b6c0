#!/usr/bin/env bash
# Every supported combination of the build options configures and builds.
# The presets build the host program with the tests (ci, asan, clang), with
# the tests and the benchmarks (release) and with the fuzzers (fuzz); what is
# left are the builds without the host program, and combinations whose every
# target a preset already builds, which only need to configure (a target
# defined twice or a missing one shows there).
#
#   tests/system/options.sh [JOBS]       builds under build/options/<name>
#
# One line a combination; the last line counts them: "checks: N passed, M failed".
#
# Unoptimised and without debug information: these builds only have to
# compile and link, as cheaply as they can.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${1:-2}

# name, what is done (build: everything; configure: no more), options
COMBINATIONS=(
    "plugin           build     -DCORVANTA_TESTS=OFF -DCORVANTA_HOST_PROGRAM=OFF"
    "no-host          build     -DCORVANTA_TESTS=ON -DCORVANTA_HOST_PROGRAM=OFF -DCORVANTA_BENCHMARKS=ON"
    "fuzzers-no-host  configure -DCORVANTA_TESTS=OFF -DCORVANTA_HOST_PROGRAM=OFF -DCORVANTA_FUZZERS=ON
                                -DCORVANTA_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++"
    "fuzzers-tests    configure -DCORVANTA_TESTS=ON -DCORVANTA_FUZZERS=ON -DCORVANTA_SANITIZE=ON
                                -DCMAKE_CXX_COMPILER=clang++"
)
mkdir -p build/options
passed=0 failed=0
for row in "${COMBINATIONS[@]}"; do
    read -r name what options <<<"$(echo "$row" | tr -s ' \n' '  ')"
    dir=build/options/$name
    log=$dir.log
    # shellcheck disable=SC2086 # the options are words
    if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE= -DCORVANTA_WERROR=ON $options >"$log" 2>&1 ||
        { [ "$what" = build ] && ! cmake --build "$dir" -j "$jobs" >>"$log" 2>&1; }; then
        tail -n 30 "$log"
        echo "FAILED: $name ($options) does not $what (log: $log)"
        failed=$((failed + 1))
        continue
    fi
    echo "ok: $name ${what}s: $options"
    passed=$((passed + 1))
done
echo "checks: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
