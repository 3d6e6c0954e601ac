#!/usr/bin/env bash
# Measures what a start of the program needs: the peak of its address space
# (VmPeak) with the window open, with the lab beside it, and for a run of the
# experiment, and how much of each worker's stack the worker touched. Prints
# key=value lines.
#
#   measure_start.sh APP WINDOW_TOOL
#
# Starts an X server of its own (Xvfb). Each window runs SECONDS (3) with the
# writer woken every half second; the peaks are read before SIGTERM. A
# worker's stack is an anonymous mapping right above its guard page; the
# touched part is that mapping's resident size (whole pages).
set -euo pipefail

app=$1
window_tool=$2
seconds=${SECONDS_OPEN:-3}

source "$(dirname "${BASH_SOURCE[0]}")/window_bench.sh"

vm_peak_kib() { awk '/^VmPeak:/ {print $2}' "/proc/$1/status"; }

# The largest resident size, in KiB, of a writable anonymous mapping that
# sits right above a guard page (no access): the threads' stacks.
stack_rss_kib() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / { guard = prev_none; prev_none = ($2 == "---p"); stack = guard && $2 == "rw-p" && NF == 5; next }
    /^Rss:/ && stack { if ($2 > max) max = $2 }
    END { print max + 0 }' "/proc/$1/smaps"
}

# measure NAME [ARGUMENTS...]: the window with ARGUMENTS.
measure() {
  local name=$1
  shift
  open_window "$@"
  sleep "$seconds"
  echo "${name}_vmpeak_kib=$(vm_peak_kib "$app_pid")"
  echo "${name}_stack_rss_max_kib=$(stack_rss_kib "$app_pid")"
  close_window
}

measure window
measure lab --lab
# The experiment at its busiest load, its peak read just before it ends.
"$app" --experiment --seconds=2 --pause-ms=0 --hold-ms=1 --fill-every-ms=1 >/dev/null &
app_pid=$!
sleep 1.7
echo "experiment_vmpeak_kib=$(vm_peak_kib "$app_pid")"
echo "experiment_stack_rss_max_kib=$(stack_rss_kib "$app_pid")"
wait "$app_pid"
app_pid=''
