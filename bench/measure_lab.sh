#!/usr/bin/env bash
# Measures what the lab window costs to draw: the run time of the program's
# main thread, which drains the lab's rings, keeps the figures and paints
# both windows, and of the X server that shows them, over SECONDS: without
# --lab, with it at the default load, and with it at the walk-through's busy
# load (readers back to back, a 2 ms hold). Prints key=value lines;
# *_pct is per cent of one core.
#
#   measure_lab.sh APP WINDOW_TOOL [SECONDS]
#
# Starts an X server of its own (Xvfb, 1600x900). Run times are the kernel's
# (schedstat, in ns), read before and after the span; the program first runs
# 2 s so that start-up work (first paints, thread starts) is not counted.
set -euo pipefail

app=$1
window_tool=$2
seconds=${3:-20}

source "$(dirname "${BASH_SOURCE[0]}")/window_bench.sh"

# Run time so far of a thread (the main thread's id is the process's).
run_ns() { awk '{print $1}' "/proc/$1/task/$2/schedstat"; }

# measure NAME [ARGUMENTS...]: runs the program with ARGUMENTS and prints
# NAME_main_pct and NAME_xserver_pct.
measure() {
  local name=$1
  shift
  open_window "$@"
  sleep 2
  local main_before server_before main_after server_after
  main_before=$(run_ns "$app_pid" "$app_pid")
  server_before=$(run_ns "$x_server_pid" "$x_server_pid")
  sleep "$seconds"
  main_after=$(run_ns "$app_pid" "$app_pid")
  server_after=$(run_ns "$x_server_pid" "$x_server_pid")
  close_window
  awk -v n="$name" -v m=$((main_after - main_before)) -v x=$((server_after - server_before)) \
    -v s="$seconds" 'BEGIN {
      printf "%s_main_pct=%.2f\n%s_xserver_pct=%.2f\n", n, m / (s * 1e7), n, x / (s * 1e7) }'
}

echo "seconds=$seconds"
measure form1
measure lab --lab
measure lab_busy --lab --pause-ms=0 --hold-ms=2
