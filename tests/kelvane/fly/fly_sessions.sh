#!/usr/bin/env bash
# Sessions of kelvane fly on a terminal that tmux emulates, read back from its
# screen: a short launch mission flown by keys and replayed by kelvane run to
# the same timeline, trace and saved scenario; a month of orbit at a warp of
# 100000 and what holds the warp; a plug-in that crashes or hangs;
# every key and modifier as a plug-in receives it; SIGTERM; a terminal too
# small and then large again; a save that cannot be written. The flight pauses itself at the times given
# (--pause-at), and keys typed while paused apply in the next frame, so what
# happens depends on simulation time only, never on how fast this runs.
#
#   fly_sessions.sh KELVANE BRITTLE_PLUGIN_DIR SCENARIOS_DIR
set -euo pipefail
kelvane=$(realpath "$1")
brittle=$(realpath "$2")
scenarios=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)
T() { tmux -S "$work/tmux.sock" "$@"; }
trap 'T kill-server 2>/dev/null || true; sleep 0.2; rm -rf "$work"' EXIT
cd "$work"

screen() { T capture-pane -p -t fly; }
fail() { echo "FAIL: $1; the screen:"; screen; exit 1; }
wait_for() {  # wait_for TEXT: until the screen shows it
    for _ in $(seq 600); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
    fail "the screen never showed '$1'"
}
expect() { screen | grep -qF -- "$1" || fail "expected '$1'"; }
keys() { T send-keys -t fly "$@"; }
# start COMMAND: in a pane of 80 x 24 that stays when it ends, noting its exit
# status and the terminal's modes after it.
start() {
    rm -f exit stty
    T new-session -d -s fly -x 80 -y 24 -c "$work" \
        "$1; echo \$? > $work/exit.tmp; stty -a > $work/stty; mv $work/exit.tmp $work/exit; sleep 600"
}
finished() {  # finished STATUS: the command ended with it and the terminal is as before
    for _ in $(seq 300); do [ -f exit ] && break; sleep 0.1; done
    [ -f exit ] || fail "kelvane fly did not end"
    [ "$(cat exit)" = "$1" ] || fail "exit status $(cat exit), expected $1"
    grep -qE '(^| )icanon( |$)' stty && grep -qE '(^| )echo( |$)' stty || fail "terminal modes not restored: $(cat stty)"
    [ "$(T display -p -t fly '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
}
stop() { T kill-session -t fly; }

# --- A short mission, flown and replayed ---------------------------------------
mkdir flown replay
start "cd flown && $kelvane fly $scenarios/launch.scn --warp 1000 --record rec.events --save end.scn \
--timeline timeline.txt --trace trace.jsonl --pause-at 1 --pause-at 125 --pause-at 140 --pause-at 170 \
--pause-at 210 --pause-at 220 --pause-at 240 --pause-at 250"
wait_for "paused at 1.000 s"
expect "Config    0 on the pad"
expect "Throttle   0%"
keys Up Up PPage Space                # throttle up, then full: ignition at 1.01 s
wait_for "paused at 125.000 s"
expect "Config    1 boosters burning   burn time 124.0 s"
keys j Space                          # the boosters go on J, near their burn-out
wait_for "paused at 140.000 s"
expect "Config    2 shuttle with tank"
expect "Kite-SRB1, Kite-SRB2"
keys j k Space                        # the tank goes on J, the doors open
wait_for "paused at 170.000 s"
expect "Doors     opening   48%"        # 30 s of their 62.5 s stroke
keys Space
wait_for "paused at 210.000 s"
expect "Config    3 shuttle alone"
expect "Doors     open     100%"
keys 1 Space                          # shoulder pitch up one step of 10 deg
wait_for "paused at 220.000 s"
expect " 1 SH_P   10.0 -2..145"
# 0 twice at once: the second is the terminal's repeat of a held key, which
# the delayed-key rule refuses within its second, so the step goes 10 -> 1 only.
keys 0 0 2 8 J Space                  # then shoulder yaw +1 deg, grapple, release (focus stays)
wait_for "paused at 240.000 s"
expect "step 1 deg"
expect " 2 SH_Y    1.0"
expect "payload released"
keys e Space                          # the EVA crew member
wait_for "paused at 250.000 s"
expect "Kite-MMU"
keys q
finished 0
grep -q "repeat 0" flown/rec.events || fail "no repeat in the recording: $(cat flown/rec.events)"
until=$(sed -n 's/^# ended at \([0-9.]*\) s:.*/\1/p' flown/rec.events)
[ "$until" = 250 ] || fail "the recording ends at '$until', not at 250 s"
stop
(cd replay && "$kelvane" run "$scenarios/launch.scn" --events ../flown/rec.events --until "$until" \
    --save end.scn --trace trace.jsonl > timeline.txt)
for f in end.scn timeline.txt trace.jsonl; do
    cmp "flown/$f" "replay/$f" || fail "the replay's $f differs from the flown session's"
done
echo "pass  a mission flown by keys replays to the same saved scenario, timeline and trace"

# --- A month of orbit at --warp 100000, and what holds the warp ---------------
# While every body coasts a frame takes all the steps the warp owes: 30 days
# take 26 s of wall time, and the shuttle ends where kelvane run puts it (at
# steps of 10 s: a coasting body's arc is exact whatever the step).
mkdir month
started=$(date +%s.%N)
start "cd month && $kelvane fly $scenarios/orbit.scn --warp 100000 --pause-at 2592000 --save end.scn --record rec.events"
wait_for "paused at 2592000.000 s"
took=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
keys q
finished 0
stop
grep -q "^# ended at 2592000 s: .* in steps of the scenario's length" month/rec.events ||
    fail "the recording does not say how it replays: $(cat month/rec.events)"
(cd month && "$kelvane" run "$scenarios/orbit.scn" --until 2592000 --step 10 --save run.scn >/dev/null)
apart=$(awk '/^  POS / { n++; x[n] = $2; y[n] = $3; z[n] = $4 }
    END { printf "%.4f", sqrt((x[1] - x[2]) ^ 2 + (y[1] - y[2]) ^ 2 + (z[1] - z[2]) ^ 2) }' month/end.scn month/run.scn)
awk -v d="$apart" 'BEGIN { exit !(d < 1) }' || fail "the flown month ends $apart m from kelvane run's"
echo "pass  a month of orbit at --warp 100000 in $took s of wall time, $apart m from kelvane run --until 2592000"

# Thrusting on the pad (10 %, far below its weight) the steps are the
# scenario's, one by one, and the screen says why.
start "$kelvane fly $scenarios/launch.scn --warp 2000"
wait_for "Focus     Kite (Corvanta, plug-in)"
keys Up
wait_for "warp held: Kite thrusts"
expect "Throttle  10%"
keys q
finished 0
stop
echo "pass  the screen says what holds the warp to the scenario's steps: a body thrusting"

# --- A plug-in that crashes ----------------------------------------------------
mkdir crash
start "cd crash && $kelvane fly $here/brittle.scn --modules $brittle --record crash.events --save crash.scn \
--trace trace.jsonl"
wait_for "Focus     Glass (Brittle, plug-in)"
keys 7
finished 1
expect "plug-in libBrittle.so crashed (SIG"
expect "the recording up to there is in crash.events"
grep -q "^[0-9.]* key 7$" crash/crash.events || fail "the recording lost the key: $(cat crash/crash.events)"
[ "$(ls crash)" = crash.events ] || fail "the crash left files behind: $(ls crash)"
stop
if ("$kelvane" run "$here/brittle.scn" --modules "$brittle" --events crash/crash.events) >/dev/null 2>&1; then
    fail "the recording up to the crash does not crash again"
fi
echo "pass  a crash in the plug-in gives the terminal back and keeps the recording, which crashes again"

# --- A plug-in that hangs: Ctrl-C twice -----------------------------------------
mkdir hang
start "cd hang && $kelvane fly $here/brittle.scn --modules $brittle --record hang.events --save hang.scn"
wait_for "Focus     Glass (Brittle, plug-in)"
keys h
for _ in $(seq 300); do grep -qs "key H" hang/hang.events.tmp-* && break; sleep 0.1; done
keys C-c
sleep 0.5
keys C-c
finished 1
expect "plug-in libBrittle.so did not answer and was stopped in kvc"
[ "$(ls hang)" = hang.events ] || fail "the stopped session left files behind: $(ls hang)"
stop
echo "pass  a plug-in that hangs: Ctrl-C twice gives the terminal back, keeps the recording and no other file"

# --- Every key and modifier of the shuttle, as a plug-in receives it ------------
# Typed while paused, and then q: what was typed before the quit applies in
# one last frame. The plug-in saves the keys down in each call it had; host
# keys (Up, Tab, ]) never reach it.
start "$kelvane fly $here/brittle.scn --modules $brittle --pause-at 1 --save keys.scn"
wait_for "paused at 1.000 s"
keys g j k e 1 2 3 4 5 6 8 9 0 J E '!' '@' '#' '$' '%' '^' C-g C-j C-k \
    '`' 3 '\' 1 '`' '\' j '~' j '|' g '~' '|' e Up Tab ']'
wait_for "warp 2"
keys q
finished 0
stop
sed -n 's/^  KEYS //p' keys.scn > keys.got
cat > keys.want <<'END'
22
24
25
12
02
03
04
05
06
07
09
0A
0B
24 2A
12 2A
02 2A
03 2A
04 2A
05 2A
06 2A
07 2A
1D 22
1D 24
1D 25
04 2A
02 1D
1D 24 2A
24 36
22 9D
12 36 9D
END
diff keys.want keys.got || fail "the plug-in did not receive the keys as a keyboard gives them"
echo "pass  every key and modifier of the shuttle reaches the plug-in as its scan codes; host keys do not"

# --- SIGTERM, and a terminal too small and then larger --------------------------
start "$kelvane fly $scenarios/orbit.scn --record term.events --save term.scn"
wait_for "Focus     Kite (Corvanta, plug-in)"
T resize-window -t fly -x 60 -y 20
wait_for "needs 80 x 24"
T resize-window -t fly -x 120 -y 40
wait_for "Focus     Kite (Corvanta, plug-in)"
[ "$(screen | grep -c 'Up/Down throttle')" = 1 ] || fail "the key line is missing on 120 x 40"
fly=$(pgrep -P "$(T display -p -t fly '#{pane_pid}')" kelvane)
kill -TERM "$fly"
finished 0
[ -s term.scn ] && grep -q "^# ended at" term.events || fail "SIGTERM did not end the session cleanly"
stop
echo "pass  SIGTERM ends the session cleanly; a small terminal is told so and the screen comes back"

# --- A save that cannot be written: said on the screen, the flight goes on ------
mkdir save-fails save-fails/orbit-at-1.00.scn
start "cd save-fails && $kelvane fly $scenarios/orbit.scn --pause-at 1 --pause-at 2 --record rec.events --save end.scn"
wait_for "paused at 1.000 s"
keys s
wait_for "not saved: cannot write orbit-at-1.00.scn: it is a folder"
keys Space
wait_for "paused at 2.000 s"
keys q
finished 0
stop
[ -s save-fails/end.scn ] || fail "the session's --save was lost after a save that failed"
[ -d save-fails/orbit-at-1.00.scn ] && [ -z "$(ls -A save-fails/orbit-at-1.00.scn)" ] || fail "the folder was touched"
if grep -q "save" save-fails/rec.events; then fail "the save that failed is in the recording: $(cat save-fails/rec.events)"; fi
grep -q "^# ended at 2 s" save-fails/rec.events || fail "the flight did not go on: $(cat save-fails/rec.events)"
echo "pass  a save that cannot be written is said on the screen, and the flight and its outputs go on"

# --- A script playing along, keys typed between its events, Ctrl-C -----------
mkdir along-flown along-replay
start "cd along-flown && $kelvane fly $scenarios/orbit.scn --events $scenarios/orbit.events --warp 100 \
--record rec.events --save end.scn --timeline timeline.txt --pause-at 6 --pause-at 20"
wait_for "paused at 6.000 s"
expect " 1 SH_P   10.0 -2..145"           # the script's first key, at 2 s
keys 0 Space                              # the step size, between the script's keys at 2 and 7 s
wait_for "paused at 20.000 s"
# The script's moves from 7 s on go by the step typed at 6 s: SH_P up 1 deg
# at 7 s and down again at 18 s, the elbow down 1 deg at 12 s.
expect "step 1 deg"
expect " 1 SH_P   10.0 -2..145"
expect " 3 EL_P   -1.0 -160..2"
keys C-c
finished 0
stop
until=$(sed -n 's/^# ended at \([0-9.]*\) s:.*/\1/p' along-flown/rec.events)
(cd along-replay && "$kelvane" run "$scenarios/orbit.scn" --events ../along-flown/rec.events --until "$until" \
    --save end.scn > timeline.txt)
for f in end.scn timeline.txt; do
    cmp "along-flown/$f" "along-replay/$f" || fail "the replay's $f differs from the session with a script"
done
echo "pass  a script plays along with typed keys and the recording replays both; Ctrl-C ends the session"
