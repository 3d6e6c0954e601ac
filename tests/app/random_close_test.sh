#!/usr/bin/env bash
# The real program on a real X server (Xvfb), closed at random moments.
#
#   random_close_test.sh RWDEMO X11_WINDOW_TOOL [RUNS]
#
# Each run starts the program, waits for its window, lets it run for a random
# time from 0 to 1.5 s (with a random number of clicks on "Randomize" in
# between, some as fast as xdotool sends them), then closes it a random way:
# the close box's WM_DELETE_WINDOW, SIGTERM or SIGINT. Every run must end with
# exit status 0 within the deadline. The random pauses choose the moment of
# the close; no result depends on them. The seed is printed, and RWDEMO_SEED
# replays a run.
set -euo pipefail

binary=$1
window_tool=$2
runs=${3:-20}
seed=${RWDEMO_SEED:-$(($(date +%s%N) % 32768))}
RANDOM=$seed

test_case="seed $seed"

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"

# Ended: gone, or a zombie that only waits for this script to collect it.
exited() { [ "$(awk '{print $3}' /proc/"$app_pid"/stat 2>/dev/null || echo Z)" = Z ]; }

ways=(wm-delete SIGTERM SIGINT)
slowest_close=0
echo "seed $seed, $runs runs"
for ((run = 1; run <= runs; run++)); do
  "$binary" 2>"$work/stderr" &
  app_pid=$!
  window=$("$window_tool" wait-mapped "$app_pid" "$deadline_s") || fail "run $run: no window appeared"

  wait_ms=$((RANDOM % 1500))
  clicks=$((RANDOM % 4 == 0 ? RANDOM % 50 : 0))
  way=${ways[RANDOM % 3]}
  if [ "$clicks" -gt 0 ]; then
    xdotool mousemove --window "$window" "$randomize_x" "$randomize_y" click --repeat "$clicks" --delay 1 1
  fi
  sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"

  closing=$(now_ms)
  case $way in
    wm-delete) "$window_tool" close "$window" || fail "run $run: could not send WM_DELETE_WINDOW" ;;
    *) kill -s "$way" "$app_pid" ;;
  esac
  # A close that hangs is a failure, not a stuck test.
  wait_until "run $run to end after $way" exited
  status=0
  wait "$app_pid" || status=$?
  exited=$(now_ms)
  app_pid=''

  [ "$status" -eq 0 ] || fail "run $run: exit status $status after $clicks clicks, $wait_ms ms, $way: $(cat "$work/stderr")"
  ! grep -q 'rwdemo: error' "$work/stderr" || fail "run $run: the program reported an error: $(cat "$work/stderr")"
  took=$((exited - closing))
  [ "$took" -le "$slowest_close" ] || slowest_close=$took
  echo "run $run: ${wait_ms} ms, $clicks clicks, closed by $way, exit status 0 after $took ms"
done
echo "$runs runs closed at random moments, every one with exit status 0; slowest close $slowest_close ms"
