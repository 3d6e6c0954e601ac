#!/usr/bin/env bash
# The lab beside Form1: the real program with --lab on Xvfb.
#
#   lab_end_to_end_test.sh RWDEMO X11_WINDOW_TOOL close-lab|close-form1|SIGTERM|SIGINT
#
# Starts "rwdemo --lab", waits until Form1 and the lab are both mapped, checks
# that the lab is a window of its own to Form1's right and not over it, then
# closes the program the given way (WM_DELETE_WINDOW to either window, or a
# signal) and expects exit status 0. Every wait polls X or /proc until what
# it waits for holds, with a deadline.
set -euo pipefail

binary=$1
window_tool=$2
close_by=$3
test_case=$close_by
# Room for both windows side by side.
x_screen=1600x900x24

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"

"$binary" --lab &
app_pid=$!

visible_window() { xdotool search --all --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null | head -n 1; }
form1=''
lab=''
both_mapped() {
  form1=$(visible_window '^Form1$')
  lab=$(visible_window '^rwdemo lab$')
  [ -n "$form1" ] && [ -n "$lab" ]
}
wait_until "Form1 and the lab to be mapped" both_mapped
[ "$form1" != "$lab" ] || fail "the lab is not a window of its own"

geometry_value() { xwininfo -id "$1" | awk -v key="$2" '$0 ~ key {print $NF}'; }
form1_right=$(($(geometry_value "$form1" 'Absolute upper-left X') + $(geometry_value "$form1" 'Width')))
lab_left=$(geometry_value "$lab" 'Absolute upper-left X')
[ "$lab_left" -ge "$form1_right" ] || fail "the lab (left edge $lab_left) covers Form1 (right edge $form1_right)"

case $close_by in
  close-lab) "$window_tool" close "$lab" || fail "could not send WM_DELETE_WINDOW to the lab" ;;
  close-form1) "$window_tool" close "$form1" || fail "could not send WM_DELETE_WINDOW to Form1" ;;
  SIGTERM | SIGINT) kill -s "$close_by" "$app_pid" ;;
  *) fail "unknown way to close: $close_by" ;;
esac
exited() { [ "$(awk '{print $3}' /proc/"$app_pid"/stat 2>/dev/null || echo Z)" = Z ]; }
wait_until "the program to end after $close_by" exited
status=0
wait "$app_pid" || status=$?
app_pid=''
[ "$status" -eq 0 ] || fail "exit status $status after $close_by"
echo "lab beside Form1 (Form1 ends at x=$form1_right, the lab starts at x=$lab_left); closed by $close_by, exit status 0"
