#!/usr/bin/env bash
# Every start of the real program ends in a window, or in one clear line on
# stderr and a documented exit status: never a hang, a core dump or a silent
# exit, whatever the environment does to it.
#
#   start_test.sh RWDEMO X11_WINDOW_TOOL SANITIZER ROW
#
# SANITIZER is the build's (empty for none): a sanitizer reserves far more
# address space than any limit below leaves, so those rows are skipped there.
# ROW is one of the following, in three shapes.
#
# A window opens, SIGTERM then ends the program with status 0; Qt warns on
# stderr at start-up (its runtime directory is open to others):
#   std-out-err-closed   stdout and stderr closed
#   std-all-closed       stdin, stdout and stderr closed
#   stderr-dead-pipe     stderr a pipe whose reader is gone, SIGPIPE default
#   address-space        the address-space limit at exactly what the start
#                        says it needs: the window, every worker started
#   lab-address-space    the same with --lab: both windows
# One line on stderr (none where stderr is dead) and the status, no window:
#   no-server            DISPLAY names a display where no server listens     1
#   unknown-host         DISPLAY names a host that does not exist            1
#   server-refuses-client  an X server that wants a cookie, and none given   1
#   wayland-no-compositor  QT_QPA_PLATFORM=wayland, no compositor            1
#   descriptors-N        ulimit -n N (4 in the suite)                        1
#   stderr-dead-pipe-no-display  stderr a dead pipe and no display           1
#   no-dev-null          stdin closed and no /dev/null to open on it (needs  1
#                        root, for a mount namespace of its own)
#   address-space-short  ulimit -v 100000, refused before the toolkit starts 1
#   help, version        usage or version on stdout, no display needed       0
#   help-descriptors-4   --help under ulimit -n 4                            0
# The experiment, which needs no display:
#   experiment-stdout-dead-pipe  stdout a pipe whose reader is gone, SIGPIPE
#                        default: one line on stderr                         1
#   experiment-in-err-closed     stdin and stderr closed: the figures        0
# (Under a thread limit: thread_limit_test.sh.)
#
# The waits poll what the program shows through X and /proc until it holds,
# with a deadline; no result depends on timing.
set -euo pipefail

binary=$1
window_tool=$2
sanitizer=$3
row=$4

test_case=$row

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"

skip_under_sanitizer() {
  if [ -n "$sanitizer" ]; then
    echo "SKIP: a $sanitizer sanitizer build reserves more address space than the limit"
    exit 77
  fi
}

# The helpers below that start the program end in exec, so that the
# program keeps the process id the test sees ($!).

# Runs "$@" with descriptor $1 (1 or 2) a pipe whose reading end is closed,
# and SIGPIPE at its default, which would kill the program at its first
# write there.
with_dead_pipe_on() {
  exec python3 -c '
import os, signal, sys
read_end, write_end = os.pipe()
os.close(read_end)
os.dup2(write_end, int(sys.argv[1]))
os.close(write_end)
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
os.execvp(sys.argv[2], sys.argv[2:])' "$@"
}
with_dead_stderr() { with_dead_pipe_on 2 "$@"; }
with_dead_stdout() { with_dead_pipe_on 1 "$@"; }

# The address space, in MiB, that the program says a start with "$@" needs,
# from its refusal under a limit of 100000 KiB: enough to load its libraries,
# below what a window needs.
address_space_needed() {
  { timeout "$deadline_s" prlimit --as=$((100000 * 1024)) "$binary" "$@" 2>&1 >/dev/null ||
    true; } |
    sed -n 's/.*the start needs \([0-9]*\) MiB$/\1/p'
}

# Runs "$@" with no descriptor open but 0, 1 and 2, whatever the test
# inherited: the limits on descriptors below count from there.
with_standard_descriptors_only() {
  exec python3 -c '
import os, sys
for fd in [int(name) for name in os.listdir("/proc/self/fd") if int(name) > 2]:
    try:
        os.close(fd)
    except OSError:
        pass  # the descriptor of the listing itself, closed with it
os.execvp(sys.argv[1], sys.argv[1:])' "$@"
}

# Ended: gone, or a zombie that only waits for this script to collect it.
exited() { [ "$(awk '{print $3}' /proc/"$app_pid"/stat 2>/dev/null || echo Z)" = Z ]; }

# Waits for the program to end after $1 and checks its status is $2.
expect_status() {
  local status=0 sent
  sent=$(now_ms)
  wait_until "the program to end after $1" exited
  wait "$app_pid" || status=$?
  app_pid=''
  [ "$status" -eq "$2" ] ||
    fail "exit status $status after $1 (want $2); stderr: $(cat "$work/stderr" 2>/dev/null)"
  echo "$row: exit status $status, $(($(now_ms) - sent)) ms after $1"
}

# Shape 1: started by "$@", the program opens a window (its title checked
# against $title, an extended pattern, when set) and SIGTERM ends it.
expect_window() {
  "$@" 2>"$work/stderr" &
  app_pid=$!
  window=$("$window_tool" wait-mapped "$app_pid" "$deadline_s") ||
    fail "no window appeared; stderr: $(cat "$work/stderr" 2>/dev/null)"
  if [ -n "${title:-}" ]; then
    xprop -id "$window" WM_NAME | grep -Eq "\"($title)\"" ||
      fail "the first window is not $title: $(xprop -id "$window" WM_NAME); $(cat "$work/stderr")"
  fi
  kill -TERM "$app_pid"
  expect_status SIGTERM 0
  ! grep -q 'terminate called' "$work/stderr" 2>/dev/null ||
    fail "an exception escaped: $(cat "$work/stderr")"
}

# Shape 2: started by "$@", the program ends by itself with status $status
# and one line on stderr that matches $pattern.
expect_line() {
  local status=0
  "$@" >"$work/stdout" 2>"$work/stderr" &
  app_pid=$!
  expect_status start "$expected_status"
  [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "not one line on stderr: $(cat "$work/stderr")"
  grep -Eq "$pattern" "$work/stderr" || fail "unclear message: $(cat "$work/stderr")"
  echo "$row: $(cat "$work/stderr")"
}

# A runtime directory Qt warns about as it starts: a write to stderr.
warned_runtime_dir() {
  mkdir -p -m 755 "$work/open-runtime"
  export XDG_RUNTIME_DIR="$work/open-runtime"
  if declare -F "$1" >/dev/null; then "$@"; else exec "$@"; fi
}

# A display number where no server listens.
free_display=77
while [ -e "/tmp/.X11-unix/X$free_display" ]; do free_display=$((free_display + 1)); done

case $row in
  std-out-err-closed)
    expect_window warned_runtime_dir sh -c 'exec "$0" >&- 2>&-' "$binary"
    ;;
  std-all-closed)
    expect_window warned_runtime_dir sh -c 'exec "$0" <&- >&- 2>&-' "$binary"
    ;;
  stderr-dead-pipe)
    expect_window warned_runtime_dir with_dead_stderr "$binary"
    ;;
  address-space)
    skip_under_sanitizer
    needed=$(address_space_needed)
    [ -n "$needed" ] || fail "no need stated under a limit of 100000 KiB"
    echo "$row: the start needs $needed MiB"
    # Every worker started: no error box comes first.
    title=Form1 expect_window prlimit --as=$((needed << 20)) "$binary"
    ;;
  lab-address-space)
    skip_under_sanitizer
    needed=$(address_space_needed --lab)
    [ -n "$needed" ] || fail "no need stated under a limit of 100000 KiB"
    echo "$row: the start needs $needed MiB"
    # Either window may be mapped first; the error box ("rwdemo") may not.
    title='Form1|rwdemo lab' expect_window prlimit --as=$((needed << 20)) "$binary" --lab
    ;;
  address-space-short)
    skip_under_sanitizer
    expected_status=1
    pattern='^rwdemo: error: too little address space: the limit is 97 MiB \(ulimit -v\) and the start needs [0-9]+ MiB$'
    expect_line prlimit --as=$((100000 * 1024)) "$binary"
    ;;
  experiment-stdout-dead-pipe)
    expected_status=1
    pattern='^rwdemo: error: cannot write the figures: Broken pipe$'
    expect_line with_dead_stdout "$binary" --experiment --seconds=0.2
    ;;
  experiment-in-err-closed)
    sh -c 'exec "$0" --experiment --seconds=0.2 <&- 2>&-' "$binary" >"$work/stdout" &
    app_pid=$!
    expect_status start 0
    grep -q '^reader passes per second' "$work/stdout" ||
      fail "no figures on stdout: $(cat "$work/stdout")"
    ;;

  no-server)
    expected_status=1
    pattern="^rwdemo: error: cannot open a window \(DISPLAY=:$free_display, .*display :$free_display"
    DISPLAY=:$free_display expect_line "$binary"
    ;;
  unknown-host)
    expected_status=1
    pattern='^rwdemo: error: cannot open a window \(DISPLAY=nohost\.invalid:0, .*display nohost\.invalid:0'
    DISPLAY=nohost.invalid:0 expect_line "$binary"
    ;;
  server-refuses-client)
    # A server that takes only the clients that show its cookie; the program
    # has none, so the server refuses it during the connection's set-up.
    xauth -q -f "$work/server.auth" add :0 . "$(mcookie)"
    : >"$work/no-cookie"
    mkfifo "$work/refusing-display"
    Xvfb -displayfd 3 -nolisten tcp -auth "$work/server.auth" 3>"$work/refusing-display" \
      2>"$work/refusing.log" &
    on_exit kill $!
    read -r -t "$deadline_s" refusing <"$work/refusing-display" ||
      fail "the refusing X server did not start: $(cat "$work/refusing.log")"
    expected_status=1
    pattern="^rwdemo: error: cannot open a window \(DISPLAY=:$refusing, .*display :$refusing"
    DISPLAY=:$refusing XAUTHORITY="$work/no-cookie" expect_line "$binary"
    ;;
  wayland-no-compositor)
    expected_status=1
    pattern='^rwdemo: error: cannot open a window \(DISPLAY not set, WAYLAND_DISPLAY not set\): .*"wayland"'
    expect_line env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland "$binary"
    ;;
  descriptors-[0-9])
    expected_status=1 pattern="^rwdemo: error: too few file descriptors: the limit is ${row#descriptors-} "
    expect_line with_standard_descriptors_only prlimit --nofile="${row#descriptors-}" "$binary"
    ;;
  no-dev-null)
    if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
      echo "SKIP: needs root and mount namespaces to hide /dev/null"
      exit 77
    fi
    expected_status=1 pattern='^rwdemo: error: cannot open /dev/null for a closed standard descriptor'
    expect_line unshare --mount sh -c 'mount -t tmpfs none /dev && exec "$0" <&-' "$binary"
    ;;
  stderr-dead-pipe-no-display)
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash -c "$(declare -f with_dead_pipe_on with_dead_stderr)
      with_dead_stderr \"\$0\"" "$binary" || status=$?
    [ "$status" -eq 1 ] || fail "exit status $status (want 1)"
    echo "$row: exit status 1"
    ;;
  help | version | help-descriptors-4)
    limit=()
    [ "$row" = help-descriptors-4 ] && limit=(prlimit --nofile=4)
    (
      unset DISPLAY WAYLAND_DISPLAY
      with_standard_descriptors_only "${limit[@]}" "$binary" "--${row%-descriptors-4}"
    ) >"$work/stdout" 2>"$work/stderr" || fail "exit status $? for $row; stderr: $(cat "$work/stderr")"
    [ ! -s "$work/stderr" ] || fail "stderr: $(cat "$work/stderr")"
    case $row in
      help*) grep -q '^Usage: rwdemo' "$work/stdout" || fail "no usage: $(cat "$work/stdout")" ;;
      version) grep -qx 'rwdemo [0-9.]*' "$work/stdout" || fail "no version: $(cat "$work/stdout")" ;;
    esac
    echo "$row: $(head -n 1 "$work/stdout")"
    ;;

  *) fail "unknown row" ;;
esac
