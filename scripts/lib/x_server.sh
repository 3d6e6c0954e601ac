# A private X server for one script: source it, do not run it. Used by
# scripts/run, the tests that run the real program, the package check and the
# benchmark, so that each starts its server one way.
#
#   start_x_server DIR SECONDS
#       Starts Xvfb on a free display, in a session of its own (a Ctrl+C on
#       the terminal then reaches the program alone, which closes its window
#       and ends before the server goes). Exports DISPLAY and XDG_RUNTIME_DIR
#       (DIR/runtime); sets x_server_pid. Fails, with the server's log on
#       stderr, if the server takes no clients within SECONDS. The screen is
#       1024x768x24 unless x_screen names another (the lab beside Form1
#       needs a wider one).
#   start_window_manager SECONDS
#       Starts openbox on that display, which puts each window into a frame
#       with a title bar and a close box, and waits until it manages windows;
#       its log goes to DIR/openbox.log. Fails if it has not started within
#       SECONDS. Sets window_manager_pid.
#   stop_x_server
#       Ends the window manager and the server, if started.

x_server_dir=''
x_server_pid=''
window_manager_pid=''

start_x_server() {
  local dir=$1 seconds=$2 display
  x_server_dir=$dir
  mkfifo "$dir/display"
  # Xvfb picks a free display itself and writes its number once it takes
  # clients. -noreset: by default the server resets whenever its last client
  # leaves, and a client that connects during a reset is turned away; a test
  # that polls with short-lived clients (xdotool) before the program has
  # connected made the program fail to connect now and then.
  setsid Xvfb -displayfd 3 -screen 0 "${x_screen:-1024x768x24}" -nolisten tcp -noreset \
    3>"$dir/display" \
    2>"$dir/xvfb.log" &
  x_server_pid=$!
  if ! read -r -t "$seconds" display <"$dir/display"; then
    cat "$dir/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$display"
  export XDG_RUNTIME_DIR="$dir/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

start_window_manager() {
  local seconds=$1 ready
  # Openbox announces itself on the root window before it reads its event
  # queue, and a window mapped in between may wait there unseen until some
  # other event comes. The command it runs once started is the sign to wait
  # for. Opened for reading and writing, the pipe does not block if openbox
  # dies first: the read below then ends at its timeout.
  mkfifo "$x_server_dir/openbox-ready"
  exec {ready}<>"$x_server_dir/openbox-ready"
  setsid openbox --sm-disable --startup "sh -c 'echo >$x_server_dir/openbox-ready'" \
    >"$x_server_dir/openbox.log" 2>&1 {ready}>&- &
  window_manager_pid=$!
  local status=0
  read -r -t "$seconds" -u "$ready" _ || status=$?
  exec {ready}>&-
  return "$status"
}

stop_x_server() {
  if [ -n "$window_manager_pid" ]; then kill "$window_manager_pid" 2>/dev/null || true; fi
  if [ -n "$x_server_pid" ]; then kill "$x_server_pid" 2>/dev/null || true; fi
  window_manager_pid=''
  x_server_pid=''
}
