# Sourced by the tests that run the real program. The caller may set first
# test_case (named in every failure), deadline_s (30 s unless set) and
# fail_details (a function that adds what explains a failure). Gives fail, a
# work folder ($work), now_ms, wait_until, on_exit, and a clean-up at exit that
# kills the program ($app_pid, when set), runs what on_exit was given (last
# first), and removes the work folder.

deadline_s=${deadline_s:-30}

# Ends the test as failed, with the case and the caller's details.
fail() {
  echo "FAIL${test_case:+ ($test_case)}: $*" >&2
  if declare -F fail_details >/dev/null; then fail_details >&2 || true; fi
  exit 1
}

work=$(mktemp -d)
app_pid=''
exit_commands=()

# Runs "$@" at exit, before the work folder goes.
on_exit() { exit_commands=("$*" "${exit_commands[@]}"); }

cleanup() {
  if [ -n "$app_pid" ]; then kill -KILL "$app_pid" 2>/dev/null || true; fi
  local command
  for command in "${exit_commands[@]}"; do
    eval "$command" || true
  done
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

# The tests that limit the threads of the user nobody run the program as
# nobody: they need root, and a program nobody can reach (not one under a
# folder closed to others, such as root's home). Skips, saying why, otherwise.
skip_unless_nobody_can_run() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root to run the program as nobody under a thread limit"
    exit 77
  fi
  if ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$1"; then
    echo "SKIP: the user nobody cannot run $1: a folder above it is closed to others"
    exit 77
  fi
}
