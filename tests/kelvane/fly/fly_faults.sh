#!/usr/bin/env bash
# kelvane fly of a plug-in that fails in a callback, each way one can (exit,
# exit(0), _exit, a null write, a throw, abort, a hang stopped by Ctrl-C
# twice), on a terminal that tmux emulates: exit status 1, the terminal as it
# was before, one line naming the plug-in file, the callback and the vessel,
# and the session's folder as it was (no temporary file, no folder made for
# an output, the --save target that stood there untouched).
#
#   fly_faults.sh KELVANE WAYWARD_PLUGIN
set -euo pipefail
kelvane=$(realpath "$1")
wayward=$(realpath "$2")
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)
T() { tmux -S "$work/tmux.sock" "$@"; }
trap 'T kill-server 2>/dev/null || true; sleep 0.2; rm -rf "$work"' EXIT
cd "$work"

screen() { T capture-pane -p -J -t fly; }  # wrapped lines joined
fail() { echo "FAIL: $case: $1; the screen:"; screen; exit 1; }
wait_for() {
    for _ in $(seq 300); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
    fail "the screen never showed '$1'"
}
start() {
    rm -f exit stty
    T new-session -d -s fly -x 80 -y 24 -c "$work" \
        "$1; echo \$? > $work/exit.tmp; stty -a > $work/stty; mv $work/exit.tmp $work/exit; sleep 600"
}
finished() {
    for _ in $(seq 300); do [ -f exit ] && break; sleep 0.1; done
    [ -f exit ] || fail "kelvane fly did not end"
    [ "$(cat exit)" = "$1" ] || fail "exit status $(cat exit), expected $1"
    grep -qE '(^| )icanon( |$)' stty && grep -qE '(^| )echo( |$)' stty || fail "terminal modes not restored: $(cat stty)"
    [ "$(T display -p -t fly '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
}
listing() { (cd "$1" && find . -printf '%p %y %s %m\n' | sort && find . -type f -exec md5sum {} + | sort); }

for callback in kvcInit kvcLoadState kvcTimestep kvcSaveState kvcConsumeKey; do
    for fault in exit exit0 _exit segv throw abort spin; do
        case="$fault in $callback"
        folder="$fault-$callback"
        mkdir -p "$folder/mods"
        cp "$wayward" "$folder/mods/"
        printf 'STEP 0.5\nVESSEL F Wayward\nEND\n' > "$folder/s.scn"
        echo "the save of an earlier session" > "$folder/keep.scn"
        before=$(listing "$folder")
        start "cd $folder && WAYWARD_FAULT=$fault@$callback $kelvane fly s.scn --modules mods --warp 10 \
--save keep.scn --trace nd/t.jsonl"
        if [ "$callback" = kvcConsumeKey ]; then
            wait_for "Focus     F (Wayward, plug-in)"
            T send-keys -t fly k
        fi
        if [ "$fault" = spin ]; then
            sleep 0.5
            T send-keys -t fly C-c
            sleep 0.5
            T send-keys -t fly C-c
        fi
        finished 1
        case $fault in
            exit | _exit) how='exited \(status 7\)' ;;
            exit0) how='exited \(status 0\)' ;;
            segv) how='crashed \(SIGSEGV\)|exited \(status 1\)' ;;  # the latter where a sanitizer reports it
            throw) how="threw an exception \\(what: a fault asked for in $callback\\)" ;;
            abort) how='crashed \(SIGABRT\)' ;;
            spin) how="did not answer and was stopped" ;;
        esac
        line="kelvane: plug-in libWayward\.so ($how) in $callback of vessel F at [0-9.]+ s; no output written$"
        screen | grep -qE -- "$line" || fail "no line '$line'"
        [ "$(listing "$folder")" = "$before" ] || fail "the folder changed: $(ls -a "$folder")"
        T kill-session -t fly
    done
done
echo "pass  a plug-in that fails in any callback gives the terminal back, names where, and leaves the folder as it was"
