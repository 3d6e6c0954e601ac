#!/usr/bin/env bash
# The emulator of the Windows build's tests: runs "$@" under Wine.
#
# About once in several thousand starts beside other work (seen once in
# about 11000 test starts here), the Windows program ended at once (20 ms)
# with a failure status and had written nothing, not even the test runner's
# first line: it never ran. Such a start, and only such a start, is made once
# more, and a line says so, so that the log still shows it. A program that
# wrote anything keeps its status, whatever it is.
set -uo pipefail

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

run() {
  wine "$@" >"$out" 2>"$err"
  status=$?
}

run "$@"
if [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
  echo "run_under_wine.sh: Wine ended with status $status before the program wrote" \
    "anything; starting it once more" >&2
  run "$@"
fi
cat "$out"
cat "$err" >&2
exit "$status"
