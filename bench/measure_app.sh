#!/usr/bin/env bash
# Measures the running program under an X display (run it under xvfb-run):
# start to visible window, CPU at rest beside ten threads that only sleep
# 10 ms (the floor), peak resident memory, and close (SIGTERM, which the
# program turns into closing its window) to exit. Prints key=value lines.
#
#   measure_app.sh APP FLOOR [REST_SECONDS]
set -euo pipefail

app=$1
floor=$2
rest=${3:-10}
title='^Form1$'
ticks_per_second=$(getconf CLK_TCK)

# Microseconds since the epoch, into the named variable (no fork).
now_us() { printf -v "$1" '%s' "${EPOCHREALTIME//[!0-9]/}"; }

# utime + stime of a whole process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Time on a CPU of all the process's threads, in ns (finer than the ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { print s }'; }

# Waits until a window with the title is mapped and viewable; fails after 20 s.
wait_for_window() {
  local now deadline
  now_us deadline
  deadline=$((deadline + 20000000))
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    now_us now
    if [ "$now" -gt "$deadline" ]; then
      echo "measure_app: no window titled Form1 after 20 s" >&2
      return 1
    fi
    sleep 0.002
  done
}

# The floor runs for the whole measurement, so both see the same machine.
"$floor" &
floor_pid=$!

now_us start
"$app" &
app_pid=$!
trap 'kill -TERM $app_pid $floor_pid 2>/dev/null || true' EXIT
wait_for_window
now_us shown
echo "start_to_window_ms=$(((shown - start) / 1000))"

sleep 1  # let start-up work (first paints, thread starts) settle
app_ticks=$(cpu_ticks $app_pid)
floor_ticks=$(cpu_ticks $floor_pid)
app_ns=$(cpu_ns $app_pid)
floor_ns=$(cpu_ns $floor_pid)
sleep "$rest"
app_ticks=$(($(cpu_ticks $app_pid) - app_ticks))
floor_ticks=$(($(cpu_ticks $floor_pid) - floor_ticks))
app_ns=$(($(cpu_ns $app_pid) - app_ns))
floor_ns=$(($(cpu_ns $floor_pid) - floor_ns))
awk -v a="$app_ticks" -v f="$floor_ticks" -v hz="$ticks_per_second" -v s="$rest" 'BEGIN {
  printf "rest_seconds=%d\n", s
  printf "app_cpu_percent_stat=%.2f\nfloor_cpu_percent_stat=%.2f\n", 100*a/hz/s, 100*f/hz/s }'
awk -v a="$app_ns" -v f="$floor_ns" -v s="$rest" 'BEGIN {
  printf "app_cpu_percent_schedstat=%.3f\nfloor_cpu_percent_schedstat=%.3f\n", a/1e7/s, f/1e7/s }'
echo "app_threads=$(ls /proc/$app_pid/task | wc -l)"
echo "peak_rss_kb=$(awk '/^VmHWM:/ { print $2 }' /proc/$app_pid/status)"
echo "floor_peak_rss_kb=$(awk '/^VmHWM:/ { print $2 }' /proc/$floor_pid/status)"

# True once the process has ended: gone from /proc (bash reaps its children
# as they end) or a zombie. Builtins only, so polling it forks nothing.
has_ended() {
  local state
  read -r _ _ state _ 2>/dev/null <"/proc/$1/stat" || return 0
  [ "$state" = Z ]
}

now_us asked
kill -TERM "$app_pid"
now=$asked
until has_ended "$app_pid" || [ "$now" -gt $((asked + 10000000)) ]; do
  now_us now
done
now_us gone
status=0
if has_ended "$app_pid"; then
  echo "close_to_exit_ms=$(awk -v d=$((gone - asked)) 'BEGIN { printf "%.1f", d / 1e3 }')"
else
  kill -KILL "$app_pid"
  echo "close_to_exit_ms=never (killed after 10 s)"
fi
wait "$app_pid" || status=$?
echo "exit_status=$status"

kill -TERM "$floor_pid"
wait "$floor_pid" || true
trap - EXIT
