# Sourced by the tests that run the real program on an X server of their own.
# The caller defines fail() and deadline_s first, and may set
# window_manager=openbox (with window_tool, the x11_window_tool) to have a
# window manager frame the windows. Gives a work folder ($work), now_ms,
# wait_until, and a clean-up at exit that kills the program ($app_pid, when
# set), the window manager and the server; then starts the server (and the
# window manager) and exports DISPLAY and XDG_RUNTIME_DIR.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/x_server.sh"
source "$(dirname "${BASH_SOURCE[0]}")/form1_layout.sh"

work=$(mktemp -d)
app_pid=''
cleanup() {
  if [ -n "$app_pid" ]; then kill -KILL "$app_pid" 2>/dev/null || true; fi
  stop_x_server
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Polls "$@" until it succeeds; fails the test after the deadline.
wait_until() {
  local what=$1
  shift
  local end=$(($(now_ms) + deadline_s * 1000))
  until "$@"; do
    [ "$(now_ms)" -lt "$end" ] || fail "timed out waiting for $what"
    sleep 0.02
  done
}

start_x_server "$work" "$deadline_s" 2>"$work/start.log" || fail "$(cat "$work/start.log")"
case ${window_manager:-} in
  '') ;;
  openbox)
    start_window_manager "$window_tool" "$deadline_s" ||
      fail "openbox did not start: $(cat "$work/openbox.log")"
    ;;
  *) fail "unknown window manager: $window_manager" ;;
esac
