#!/usr/bin/env bash
# The real program as a process among others: how it takes signals at every
# stage of its life, the name the system's tools know it by, the command line
# it ignores and the error it gives without a display.
#
#   process_test.sh RWDEMO X11_WINDOW_TOOL MODE
#
# MODE is one of
#   early           SIGTERM while the program is still connecting to the X
#                   server, before its window exists
#   error-box       SIGTERM while a start-up error box is up (threads limited
#                   with prlimit --nproc, run as the user nobody)
#   SIGHUP          the terminal went away
#   qt-options      Qt's own options on the command line change nothing
#   no-display      neither DISPLAY nor WAYLAND_DISPLAY: one line, status 1
#   server-stopped  SIGTERM while the X server does not answer: the program
#                   ends 5 s later, one line, status 1
# Every other signal must end the program with exit status 0.
#
# The program is another process: the waits poll what it shows through X and
# /proc until it holds, with a deadline. Where a signal must land at a given
# stage, the program (or the X server it waits on) is stopped with SIGSTOP
# first and the stage checked while it stands still.
set -euo pipefail

binary=$1
window_tool=$2
mode=$3

test_case=$mode

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"

# Names of the program's threads, one per line, read without forking.
thread_names() {
  local task name
  for task in /proc/"$app_pid"/task/*; do
    read -r name 2>/dev/null <"$task/comm" && echo "$name"
  done
  return 0
}
has_thread() { thread_names | grep -qx "$1"; }
all_threads_running() {
  local name
  for name in Reader#{0..9} Writer; do has_thread "$name" || return 1; done
}

# Waits for the program to end; fails unless its status is 0.
expect_status_0() {
  local status=0
  wait "$app_pid" || status=$?
  app_pid=''
  [ "$status" -eq 0 ] || fail "exit status $status after $1; stderr: $(cat "$work/stderr")"
  echo "$mode: exit status 0 after $1"
}

start() {
  "$binary" "$@" 2>"$work/stderr" &
  app_pid=$!
}

start_and_wait_for_window() {
  start "$@"
  window=$("$window_tool" wait-mapped "$app_pid" "$deadline_s") || fail "no window appeared"
  wait_until "ten readers and the writer" all_threads_running
}

case $mode in
  early)
    # A stopped X server holds the program inside its connection set-up,
    # before Qt has started and long before the window is built.
    kill -STOP "$x_server_pid"
    start
    connecting() { find /proc/"$app_pid"/fd -lname 'socket:*' 2>/dev/null | grep -q .; }
    wait_until "the program to connect to the X server" connecting
    has_thread Reader#0 && fail "the readers started before the X server answered"
    kill -TERM "$app_pid"
    kill -CONT "$x_server_pid"
    expect_status_0 "SIGTERM before the window existed"
    ;;

  error-box)
    # RLIMIT_NPROC counts every thread of the user, and does not hold for
    # root: as nobody, a few threads more than nobody has now leave room for
    # Qt but not for eleven workers. Another user's count moves with
    # whatever else it runs, so the test needs root to switch.
    skip_unless_nobody_can_run "$binary"
    limit=$(($( (ps -u nobody -L --no-headers || true) | wc -l) + 4))
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
      env -u XDG_RUNTIME_DIR prlimit --nproc="$limit" "$binary" 2>"$work/stderr" &
    app_pid=$!
    # The first window of the program is the box: the main window shows
    # only once its construction, the box included, is over.
    box=$("$window_tool" wait-mapped "$app_pid" "$deadline_s") || fail "no error box appeared"
    xprop -id "$box" WM_NAME | grep -q '"rwdemo"' ||
      fail "the first window is not the error box: $(xprop -id "$box" WM_NAME)"
    grep -q '^rwdemo: error: ' "$work/stderr" || fail "no error on stderr: $(cat "$work/stderr")"
    kill -TERM "$app_pid"
    expect_status_0 "SIGTERM during the start-up error box"
    ;;

  SIGHUP)
    start_and_wait_for_window
    kill -HUP "$app_pid"
    expect_status_0 "SIGHUP"
    ;;

  qt-options)
    # Each would show: a title of its own, a style sheet read from a file.
    echo 'QWidget { background: red; }' >"$work/style.qss"
    start_and_wait_for_window -qwindowtitle Changed -stylesheet "$work/style.qss" -reverse
    xprop -id "$window" WM_NAME | grep -q '"Form1"' ||
      fail "Qt took an option: $(xprop -id "$window" WM_NAME)"
    kill -TERM "$app_pid"
    expect_status_0 "SIGTERM"
    ;;

  server-stopped)
    # The X server stops answering while the window is open: the close that
    # SIGTERM asks for cannot finish, and 5 s later the program ends anyway,
    # with one line and status 1. The lab's trace, due at the end, is never
    # written: the file that was there stays as it was, and nothing is left
    # beside it.
    mkdir "$work/traces"
    printf 'the old trace\n' >"$work/traces/trace.json"
    start_and_wait_for_window --lab --trace="$work/traces/trace.json"
    kill -STOP "$x_server_pid"
    on_exit kill -CONT "$x_server_pid"
    kill -TERM "$app_pid"
    exited() { [ "$(awk '{print $3}' /proc/"$app_pid"/stat 2>/dev/null || echo Z)" = Z ]; }
    wait_until "the program to end by itself" exited
    status=0
    wait "$app_pid" || status=$?
    app_pid=''
    kill -CONT "$x_server_pid"
    [ "$status" -eq 1 ] || fail "exit status $status with the X server stopped (want 1)"
    [ "$(grep -vc '^QStandardPaths' "$work/stderr")" -eq 1 ] ||
      fail "not one line on stderr: $(cat "$work/stderr")"
    grep -q '^rwdemo: SIGTERM: the window did not close within 5 s' "$work/stderr" ||
      fail "unclear message: $(cat "$work/stderr")"
    [ "$(cat "$work/traces/trace.json")" = 'the old trace' ] || fail "the old trace was changed"
    [ "$(ls -A "$work/traces")" = trace.json ] || fail "left beside it: $(ls -A "$work/traces")"
    echo "server-stopped: $(cat "$work/stderr")"
    ;;

  no-display)
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" 2>"$work/stderr" || status=$?
    [ "$status" -eq 1 ] || fail "exit status $status without a display (want 1, no core dump)"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "not one line on stderr: $(cat "$work/stderr")"
    grep -q '^rwdemo: error: cannot open a window (DISPLAY not set, WAYLAND_DISPLAY not set)' \
      "$work/stderr" ||
      fail "unclear message: $(cat "$work/stderr")"
    echo "no-display: $(cat "$work/stderr")"
    ;;

  *) fail "unknown mode" ;;
esac
