# Sourced by the tests that run the real program on an X server of their own.
# The caller may set what test_session.sh takes, and
# window_manager=openbox to have a window manager frame the windows. Gives what test_session.sh gives, with
# the window manager and the server also ended at exit; then starts the
# server (and the window manager) and exports DISPLAY and XDG_RUNTIME_DIR.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/x_server.sh"
source "$(dirname "${BASH_SOURCE[0]}")/form1_layout.sh"

source "$(dirname "${BASH_SOURCE[0]}")/test_session.sh"
on_exit stop_x_server

start_x_server "$work" "$deadline_s" 2>"$work/start.log" || fail "$(cat "$work/start.log")"
case ${window_manager:-} in
  '') ;;
  openbox)
    start_window_manager "$deadline_s" ||
      fail "openbox did not start: $(cat "$work/openbox.log")"
    ;;
  *) fail "unknown window manager: $window_manager" ;;
esac
