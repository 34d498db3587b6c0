#!/usr/bin/env bash
# Runs every fuzz target for a bounded time under AddressSanitizer and
# UndefinedBehaviorSanitizer, and fails when any of them finds a fault.
#
#   tests/fuzz/run_fuzzers.sh SECONDS [JOBS]
#
# SECONDS  how long each target runs.
# JOBS     how many targets run at the same time (default 1).
#
# Builds nothing: the targets come from a build with the fuzzers, such as
#   cmake --preset fuzz && cmake --build build/fuzz --target fuzzers
# Environment:
#   FUZZ_BUILD      that build's directory (default: build/fuzz in the repository)
#   FUZZ_ARTIFACTS  where crash reproducers and each target's log go, a new
#                   or empty folder (default: fuzz-artifacts in that build,
#                   emptied first; named at the end)
#
# A target is every folder under tests/fuzz/corpus/; it runs on a copy of
# that seed corpus in a temporary directory, so the committed seeds do not
# grow, with the dictionary tests/fuzz/dict/<target>.dict and the libFuzzer
# flags in tests/fuzz/options/<target>.options (one a line), when present.
# One line per target gives executions, executions per second, coverage and
# the result; the last line counts the targets that passed and failed.
set -euo pipefail

usage() {
    echo "usage: $0 SECONDS [JOBS]" >&2
    exit 2
}
[[ $# -ge 1 && $# -le 2 ]] || usage
seconds=$1
jobs=${2:-1}
[[ $seconds =~ ^[1-9][0-9]*$ && $jobs =~ ^[1-9][0-9]*$ ]] || usage

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${FUZZ_BUILD:-$repo/build/fuzz}
bin=$build/bin
if [[ -n ${FUZZ_ARTIFACTS:-} ]]; then
    artifacts=$FUZZ_ARTIFACTS
else
    artifacts=$build/fuzz-artifacts
    rm -rf "$artifacts"
fi
mkdir -p "$artifacts"
work=$(mktemp -d "${TMPDIR:-/tmp}/corvanta-fuzz-corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

targets=()
for dir in "$here"/corpus/*/; do
    targets+=("$(basename "$dir")")
done
[[ ${#targets[@]} -gt 0 ]] || { echo "no seed corpora under $here/corpus" >&2; exit 2; }

# One target: its result line goes to $work/<target>.result.
run_target() {
    local name=$1 exe=$bin/$1 log=$artifacts/$1.log corpus=$work/$1
    if [[ ! -x $exe ]]; then
        printf '%-22s not built (no %s)\n' "$name" "$exe" >"$work/$name.result"
        return
    fi
    mkdir -p "$corpus"
    cp "$here/corpus/$name"/* "$corpus"/
    local dict=()
    [[ -f $here/dict/$name.dict ]] && dict=("-dict=$here/dict/$name.dict")
    local options=()
    [[ -f $here/options/$name.options ]] && mapfile -t options < <(grep -v '^[[:space:]]*\(#\|$\)' "$here/options/$name.options")
    local rc=0
    "$exe" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "${dict[@]}" "${options[@]}" \
        -artifact_prefix="$artifacts/$name-" "$corpus" >"$log" 2>&1 || rc=$?

    local execs rate cov ft units
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    units=$(ls "$corpus" | wc -l)
    local found
    found=$(ls "$artifacts" | grep -E "^$name-(crash|leak|timeout|oom|slow-unit)-" || true)
    local result=ok
    if [[ $rc -ne 0 || -n $found ]]; then
        result="FAILED (exit $rc) ${found:+reproducer $artifacts/$(echo "$found" | head -n 1)}, log $log"
    fi
    printf '%-22s %10s execs %7s exec/s  cov %5s  ft %6s  corpus %5s  %s\n' "$name" "${execs:-?}" \
        "${rate:-?}" "${cov:-?}" "${ft:-?}" "$units" "$result" >"$work/$name.result"
}

echo "fuzzing ${#targets[@]} targets for ${seconds} s each, $jobs at a time, from $bin"
running=0
for name in "${targets[@]}"; do
    run_target "$name" &
    running=$((running + 1))
    if [[ $running -ge $jobs ]]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

passed=0
failed=0
for name in "${targets[@]}"; do
    line=$(cat "$work/$name.result")
    echo "$line"
    if [[ $line == *" ok" ]]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "reproducers and logs in $artifacts"
echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
