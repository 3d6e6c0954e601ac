#!/usr/bin/env bash
# End to end on Wayland: the real program on weston's headless backend, with
# Qt's native Wayland plugin.
#
#   wayland_test.sh RWDEMO
#
# Starts weston with its protocol log, then the program with
# QT_QPA_PLATFORM=wayland and no X display; waits until the compositor has
# configured a top-level "Form1" and the program has drawn into it, and until
# ten readers and the writer run; then closes it with SIGTERM and expects
# exit status 0.
#
# The waits poll the compositor's log and /proc until they hold, with a
# deadline; no result depends on timing.
set -euo pipefail

binary=$1

# The compositor's last words explain most failures.
fail_details() { tail -n 20 "$work/weston.log" 2>/dev/null; }

source "$(dirname "${BASH_SOURCE[0]}")/test_session.sh"
weston_pid=''
on_exit '[ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null'

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
socket=rwdemo-test
# --debug with the "proto" log scope writes every request a client makes.
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --width=1024 \
  --height=768 --debug --logger-scopes=log,proto --log="$work/weston.log" \
  2>"$work/weston.stderr" &
weston_pid=$!
listening() { [ -S "$XDG_RUNTIME_DIR/$socket" ]; }
wait_until "weston to listen" listening

WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$binary" 2>"$work/stderr" &
app_pid=$!

# Our top-level, by the client that titled it. Newer westons write the
# client's process id after it: "client 0x... (PID n) rq ...".
titled() { grep -m1 'rq xdg_toplevel@[0-9]*\.set_title("Form1")' "$work/weston.log"; }
wait_until 'a top-level titled "Form1"' titled >/dev/null
client=$(titled | sed -En 's/.* client ([0-9a-fx]+) (\(PID [0-9]+\) )?rq .*/\1/p')
[ -n "$client" ] || fail "no client in: $(titled)"
# Shown: the program answered the compositor's configure, then drew a frame.
drawn() {
  grep -E "client $client (\(PID [0-9]+\) )?rq " "$work/weston.log" |
    sed -n '/xdg_surface@[0-9]*\.ack_configure/,$p' | grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@'
}
wait_until "the window to be configured and drawn" drawn

all_threads_running() {
  local names name
  names=$(cat /proc/"$app_pid"/task/*/comm 2>/dev/null)
  for name in Reader#{0..9} Writer; do
    grep -qx "$name" <<<"$names" || return 1
  done
}
wait_until "ten readers and the writer" all_threads_running

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=''
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM; stderr: $(cat "$work/stderr")"
echo "on Wayland: window drawn, 11 workers ran, SIGTERM gave exit status 0"
