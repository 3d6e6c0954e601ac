#!/usr/bin/env bash
# rwdemo --lab with its options and --trace, on Xvfb: the lab starts with
# the settings given, and its recording is written when the program ends.
#
#   lab_trace_test.sh RWDEMO X11_WINDOW_TOOL SIGTERM|close-lab|unwritable
#
# Starts the lab with a load of its own and a trace file, waits until Form1
# and the lab are both mapped, then ends it: SIGTERM or WM_DELETE_WINDOW to
# the lab, and the trace must be there, a whole JSON trace named for that
# load, with tracks of its workers alone, and status 0; or SIGTERM after the trace's folder was removed (unwritable),
# and the program must say so in one line and end with status 1. Every wait
# polls X or /proc until what it waits for holds, with a deadline.
set -euo pipefail

binary=$1
window_tool=$2
end_by=$3
test_case=$end_by
x_screen=1600x900x24

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"

mkdir "$work/traces"
trace=$work/traces/trace.json
"$binary" --lock=none --writers=2 --lab --pause-ms=0 --hold-ms=2 --trace="$trace" 2>"$work/stderr" &
app_pid=$!

visible_window() { xdotool search --all --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null | head -n 1; }
lab=''
both_mapped() {
  lab=$(visible_window '^rwdemo lab$')
  [ -n "$(visible_window '^Form1$')" ] && [ -n "$lab" ]
}
wait_until "Form1 and the lab to be mapped" both_mapped

case $end_by in
  SIGTERM) kill -s TERM "$app_pid" ;;
  close-lab) "$window_tool" close "$lab" || fail "could not send WM_DELETE_WINDOW to the lab" ;;
  unwritable)
    rm -rf "$work/traces"
    kill -s TERM "$app_pid"
    ;;
  *) fail "unknown way to end: $end_by" ;;
esac
exited() { [ "$(awk '{print $3}' /proc/"$app_pid"/stat 2>/dev/null || echo Z)" = Z ]; }
wait_until "the program to end by $end_by" exited
status=0
wait "$app_pid" || status=$?
app_pid=''

if [ "$end_by" = unwritable ]; then
  [ "$status" -eq 1 ] || fail "exit status $status, not 1, with the trace's folder gone"
  [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q "^rwdemo: error: cannot write $trace: " "$work/stderr" ||
    fail "stderr: $(cat "$work/stderr")"
  echo "the trace's folder gone: one line and status 1: $(cat "$work/stderr")"
  exit 0
fi
[ "$status" -eq 0 ] || fail "exit status $status after $end_by: $(cat "$work/stderr")"
[ -s "$trace" ] || fail "no trace written after $end_by"
python3 - "$trace" <<'PYTHON' || fail "the trace is not the lab's: see above"
import json
import sys

events = json.load(open(sys.argv[1], encoding="utf-8"))["traceEvents"]
process = next(e for e in events if e.get("name") == "process_name")["args"]["name"]
expected = ("rwdemo lab: none, 10 readers, 2 writers, pause 0 ms, hold 2 ms, "
            "fill every 100 ms")
assert process == expected, f"process named {process!r}, not {expected!r}"
tracks = {e["tid"]: e["args"]["name"] for e in events if e.get("name") == "thread_name"}
# How far the workers got before the end is theirs to say; whose tracks
# there are is not: only the load's workers, never the third writer.
load = {f"Reader#{i}" for i in range(10)} | {"Writer", "Writer#1"}
assert set(tracks.values()) <= load, sorted(set(tracks.values()) - load)
assert {e["tid"] for e in events if e["ph"] == "X"} <= set(tracks), "slices off the tracks"
print(f"{sum(e['ph'] == 'X' for e in events)} slices on {len(tracks)} workers' tracks")
PYTHON
echo "ended by $end_by with status 0; the trace holds the lab's load"
