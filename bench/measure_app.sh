#!/usr/bin/env bash
# Measures the running program on the X display in DISPLAY: start to visible
# window, CPU at rest against ten threads that only sleep 10 ms (the floor),
# peak resident memory, and close (SIGTERM, which the program turns into
# closing its window) to exit. Prints key=value lines.
#
#   measure_app.sh APP FLOOR WINDOW_TOOL [REST_SECONDS] [ROUNDS]
#
# CPU at rest is the kernel's run time of every thread (schedstat, in ns, far
# finer than the 10 ms ticks of utime), taken over ROUNDS rounds (default 5)
# that share REST_SECONDS (default 10) between them: in each, the program runs
# alone for a slice while the floor is stopped, then the floor alone while the
# program is stopped. Each round gives one ratio; the median and the spread
# are printed.
set -euo pipefail

app=$1
floor=$2
window_tool=$3
rest=${4:-10}
rounds=${5:-5}

# Microseconds since the epoch, into the named variable (no fork).
now_us() { printf -v "$1" '%s' "${EPOCHREALTIME//[!0-9]/}"; }

# Time on a CPU of all the process's threads, in ns.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d\n", s }'; }

# Run time of process $1 over $2 seconds, in ns, once it has run 0.2 s since
# it was resumed (a resumed program first catches up on its timers).
run_time_over() {
  local before
  sleep 0.2
  before=$(cpu_ns "$1")
  sleep "$2"
  echo $(($(cpu_ns "$1") - before))
}

"$floor" &
floor_pid=$!
kill -STOP "$floor_pid"

now_us start
"$app" &
app_pid=$!
trap 'kill -KILL $app_pid $floor_pid 2>/dev/null || true' EXIT
"$window_tool" wait-mapped "$app_pid" 20 >/dev/null
now_us shown
echo "start_to_window_ms=$(((shown - start) / 1000))"

sleep 1 # let start-up work (first paints, thread starts) settle
slice=$(awk -v r="$rest" -v n="$rounds" 'BEGIN { printf "%.3f", r / n }')
ratios=()
for ((round = 1; round <= rounds; round++)); do
  app_ns=$(run_time_over "$app_pid" "$slice")
  kill -STOP "$app_pid"
  kill -CONT "$floor_pid"
  floor_ns=$(run_time_over "$floor_pid" "$slice")
  kill -STOP "$floor_pid"
  kill -CONT "$app_pid"
  ratios+=("$app_ns $floor_ns")
done
printf '%s\n' "${ratios[@]}" | awk -v s="$slice" -v n="$rounds" '
  { app[NR] = $1; floor[NR] = $2; ratio[NR] = $1 / $2 }
  function median(a, count,   i, j, t, b) {
    for (i = 1; i <= count; i++) b[i] = a[i]
    for (i = 2; i <= count; i++)
      for (j = i; j > 1 && b[j - 1] > b[j]; j--) { t = b[j]; b[j] = b[j - 1]; b[j - 1] = t }
    return count % 2 ? b[(count + 1) / 2] : (b[count / 2] + b[count / 2 + 1]) / 2
  }
  END {
    lo = hi = ratio[1]
    for (i = 2; i <= NR; i++) { if (ratio[i] < lo) lo = ratio[i]; if (ratio[i] > hi) hi = ratio[i] }
    printf "rest_rounds=%d\nrest_slice_seconds=%s\n", n, s
    printf "app_cpu_percent=%.3f\nfloor_cpu_percent=%.3f\n", median(app, NR) / 1e7 / s, median(floor, NR) / 1e7 / s
    printf "cpu_rest_ratio_median=%.3f\ncpu_rest_ratio_min=%.3f\ncpu_rest_ratio_max=%.3f\n", median(ratio, NR), lo, hi
  }'
echo "app_threads=$(ls /proc/$app_pid/task | wc -l)"
echo "peak_rss_kb=$(awk '/^VmHWM:/ { print $2 }' /proc/$app_pid/status)"
echo "floor_peak_rss_kb=$(awk '/^VmHWM:/ { print $2 }' /proc/$floor_pid/status)"

# The close: wait for the program to end, with a watchdog that kills it after
# 10 s; nothing spins meanwhile.
(
  sleep 10 &
  sleeper=$!
  trap 'kill $sleeper 2>/dev/null; exit 0' TERM
  wait "$sleeper" && kill -KILL "$app_pid" 2>/dev/null
) &
watchdog_pid=$!
now_us asked
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
now_us gone
kill "$watchdog_pid" 2>/dev/null || true
wait "$watchdog_pid" 2>/dev/null || true
if [ "$status" -eq $((128 + 9)) ]; then
  echo "close_to_exit_ms=inf" # never: killed after 10 s
else
  echo "close_to_exit_ms=$(awk -v d=$((gone - asked)) 'BEGIN { printf "%.1f", d / 1e3 }')"
fi
echo "exit_status=$status"

kill -TERM "$floor_pid"
kill -CONT "$floor_pid"
{ wait "$floor_pid" || true; } 2>/dev/null
trap - EXIT
