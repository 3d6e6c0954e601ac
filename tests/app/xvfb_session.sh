# Sourced by the tests that run the real program on an X server of their own.
# The caller defines fail() and deadline_s first. Gives a work folder ($work),
# now_ms, wait_until, and a clean-up at exit that kills the program ($app_pid,
# when set) and the server; then starts Xvfb and exports DISPLAY and
# XDG_RUNTIME_DIR.

work=$(mktemp -d)
xvfb_pid=''
app_pid=''
cleanup() {
  if [ -n "$app_pid" ]; then kill -KILL "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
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

# Xvfb picks a free display itself and writes its number once it takes clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r -t "$deadline_s" display <"$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$display"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
