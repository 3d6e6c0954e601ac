#!/usr/bin/env bash
# Under a limit on its threads, the program never hangs: where the toolkit or
# the program cannot start a thread it needs, it ends by itself with one line
# and status 1; where it can open its window, SIGTERM closes it.
#
#   thread_limit_test.sh RWDEMO X11_WINDOW_TOOL MODE     MODE: window, lab or step
#
# RLIMIT_NPROC counts every thread of the user, and does not hold for root:
# the program runs as the user nobody (the test needs root), once with each
# of 2 to 12 threads more than nobody runs now, so that each of the toolkit's
# and the program's thread starts meets the limit in one run or another. At
# least one run must have ended by the limit, or the limit tested nothing.
set -euo pipefail

binary=$1
window_tool=$2
mode=$3

test_case="threads, $mode"
deadline_s=60

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"

skip_unless_nobody_can_run "$binary"
case $mode in
  window) arguments=() ;;
  lab) arguments=(--lab) ;;
  step) arguments=(--step) ;;
  *) fail "unknown mode" ;;
esac

# A runtime folder of nobody's own: without one, Qt warns on stderr.
runtime=$(mktemp -d)
on_exit rm -rf "$runtime"
chown nobody:nogroup "$runtime"

exited() { [ "$(awk '{print $3}' /proc/"$app_pid"/stat 2>/dev/null || echo Z)" = Z ]; }
window_or_end() { exited || "$window_tool" wait-mapped "$app_pid" 1 >/dev/null 2>&1; }
no_program_of_nobody() { ! pgrep -u nobody -x rwdemo >/dev/null; }

ended_alone=0
for extra in $(seq 2 12); do
  # The threads of the run before, still on their way out, would count.
  wait_until "the programs run as nobody to end" no_program_of_nobody
  limit=$(($( (ps -u nobody -L --no-headers || true) | wc -l) + extra))
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env XDG_RUNTIME_DIR="$runtime" prlimit --nproc="$limit" \
    "$binary" "${arguments[@]}" >"$work/stdout" 2>"$work/stderr" &
  app_pid=$!
  wait_until "a window or the end, $extra threads over" window_or_end
  how=alone
  if ! exited; then
    how="by SIGTERM"
    kill -TERM "$app_pid"
    wait_until "the end after SIGTERM, $extra threads over" exited
  fi
  status=0
  wait "$app_pid" || status=$?
  app_pid=''
  echo "$extra threads over: ended $how, status $status: $(head -c 300 "$work/stderr")"
  case $how,$status in
    # Ended by the limit, before or after its window showed: the last line
    # says what could not start. Those before it are the window's reports
    # of its workers that could not start, shown in its error box.
    *,1)
      ! grep -qv '^rwdemo: error: ' "$work/stderr" || fail "not error lines: $(cat "$work/stderr")"
      tail -n 1 "$work/stderr" | grep -Eq '^rwdemo: error: .*cannot start' ||
        fail "unclear message: $(cat "$work/stderr")"
      ended_alone=$((ended_alone + 1))
      ;;
    # A window closed (an error box first, where the window's own workers
    # could not start).
    "by SIGTERM,0") ;;
    *) fail "$extra threads over: ended $how with status $status: $(cat "$work/stderr")" ;;
  esac
done
[ "$ended_alone" -gt 0 ] || fail "no start ended by the limit"
