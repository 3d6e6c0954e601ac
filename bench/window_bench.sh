# shellcheck shell=bash
# The frame of a benchmark that measures the program's windows: source it,
# do not run it. Needs app and window_tool set. Starts a private X server
# (1600x900, wide enough for the lab beside Form1) and a scratch directory
# ($work), and ends both, and a program still open, on every way out.
#
#   open_window [ARGUMENTS...]
#       Starts "$app" with ARGUMENTS (its stderr into $work/stderr) and waits
#       until its window is mapped; sets app_pid.
#   close_window
#       Asks the program to close (SIGTERM) and waits for its end.

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/x_server.sh"
work=$(mktemp -d)
app_pid=''
trap '[ -z "$app_pid" ] || kill -KILL "$app_pid" 2>/dev/null; stop_x_server; rm -rf "$work"' EXIT
x_screen=1600x900x24
start_x_server "$work" 20

open_window() {
  "$app" "$@" 2>"$work/stderr" &
  app_pid=$!
  "$window_tool" wait-mapped "$app_pid" 20 >/dev/null
}

close_window() {
  kill -TERM "$app_pid"
  wait "$app_pid"
  app_pid=''
}
