#!/usr/bin/env bash
# End to end: the real program on a real X server (Xvfb).
#
#   end_to_end_test.sh RWDEMO X11_WINDOW_TOOL wm-delete|SIGTERM|SIGINT|close-box
#
# Starts the program, waits for its window, checks the threads' names, clicks
# "Randomize" and sees the writer wake, then closes the program the given way
# and expects exit status 0. Prints how long the window took to appear and the
# process took to end after the close. close-box runs the program under a
# window manager (openbox) and clicks the close box of the frame it draws;
# the other ways run it on the bare server.
#
# The program is another process: the waits below poll what it shows through
# X and /proc until it holds, with a deadline; no result depends on timing.
set -euo pipefail

binary=$1
window_tool=$2
close_by=$3
window_manager=''
[ "$close_by" != close-box ] || window_manager=openbox

# What the program, the server and the window manager stood at.
fail_details() {
  [ -z "$app_pid" ] || echo "program: $(awk '{print "state", $3}' /proc/"$app_pid"/stat 2>/dev/null ||
    echo gone), threads: $(cat /proc/"$app_pid"/task/*/comm 2>/dev/null | tr '\n' ' ')"
  xwininfo -root -tree 2>&1 | tail -n +5 | head -n 30
  [ -z "$window_manager" ] || tail -n 20 "$work/openbox.log"
}

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"

started=$(now_ms)
"$binary" &
app_pid=$!
window=$("$window_tool" wait-mapped "$app_pid" "$deadline_s") || fail "no window appeared"
visible=$(now_ms)

geometry=$(xwininfo -id "$window")
grep -q "Width: $form1_width\$" <<<"$geometry" && grep -q "Height: $form1_height\$" <<<"$geometry" ||
  fail "window is not $form1_width by $form1_height: $geometry"
xprop -id "$window" WM_NAME | grep -q '"Form1"' || fail "window title is not Form1"

thread_names() { cat /proc/"$app_pid"/task/*/comm 2>/dev/null | sort; }
all_threads_named() {
  local names
  names=$(thread_names)
  for name in Reader#{0..9} Writer; do
    grep -qx "$name" <<<"$names" || return 1
  done
}
wait_until "the threads Reader#0..Reader#9 and Writer" all_threads_named
# The main thread keeps the program's name, so the system's tools find it.
[ "$(cat /proc/"$app_pid"/comm)" = rwdemo ] || fail "process renamed to $(cat /proc/"$app_pid"/comm)"
pgrep -x rwdemo | grep -qx "$app_pid" || fail "pgrep -x rwdemo does not find the program"

writer_task=''
for task in /proc/"$app_pid"/task/*; do
  if [ "$(cat "$task/comm")" = Writer ]; then writer_task=$task; fi
done
# Once named, the writer's only way to sleep is its wait for a wake-up; from
# then on its count of voluntary switches moves only when something wakes it.
writer_waits() { [ "$(awk '{print $3}' "$writer_task/stat")" = S ]; }
wait_until "the writer to wait for its first wake-up" writer_waits
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "$writer_task/status"; }
before_click=$(switches)

xdotool mousemove --window "$window" "$randomize_x" "$randomize_y" click 1
writer_woke() { [ "$(switches)" -gt "$before_click" ]; }
wait_until "the click to wake the writer" writer_woke

# The frame's close box: openbox's title bar runs along the top of the frame,
# as high as the frame's top edge (_NET_FRAME_EXTENTS), and ends on the right
# with the close box, a square that fills the bar but for a small margin.
click_close_box() {
  local info left right top x y
  info=$(xwininfo -id "$1")
  read -r left right top _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  xdotool mousemove $((x + form1_width + right - top / 2)) $((y - top / 2)) click 1
}

closing=$(now_ms)
case $close_by in
  wm-delete) "$window_tool" close "$window" || fail "could not send WM_DELETE_WINDOW" ;;
  SIGTERM | SIGINT) kill -s "$close_by" "$app_pid" ;;
  close-box) click_close_box "$window" ;;
  *) fail "unknown way to close: $close_by" ;;
esac
# Ended: gone, or a zombie that only waits for this script to collect it.
exited() { [ "$(awk '{print $3}' /proc/"$app_pid"/stat 2>/dev/null || echo Z)" = Z ]; }
# A close that does not end the program is a failure, not a stuck test.
wait_until "the program to end after $close_by" exited
status=0
wait "$app_pid" || status=$?
exited=$(now_ms)
app_pid=''
[ "$status" -eq 0 ] || fail "exit status $status after $close_by"

echo "closed by $close_by, exit status 0"
echo "start to visible window: $((visible - started)) ms"
echo "close to process exit: $((exited - closing)) ms"
