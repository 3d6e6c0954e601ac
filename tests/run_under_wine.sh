#!/usr/bin/env bash
# The emulator of the Windows build's tests: runs "$@" under Wine.
#
# About once in several thousand starts beside other work, Wine fails a
# process's start: the process ends with a failure status before its main
# runs. A run that shows this, and only such a run, is made once more, and a
# line says so. It shows in two ways:
#  - the test program's own start: it ended at once and wrote nothing, not
#    even the test runner's first line;
#  - a death test's child: GoogleTest on Windows starts the program again for
#    each death test, and Wine's CreateProcess, which waits for the child's
#    start, then fails. GoogleTest aborts (status 3), its message lost in the
#    file it redirected stderr to for the child: the output ends at the death
#    test's "[ RUN ]" line, and stderr is empty.
# Any other run keeps its status: a death test that fails says so after its
# "[ RUN ]" line.
set -uo pipefail

out=$(mktemp)
err=$(mktemp)
stamp=$(mktemp)
trap 'rm -f "$out" "$err" "$stamp"' EXIT

run() {
  touch "$stamp"
  wine "$@" >"$out" 2>"$err"
  status=$?
}

# The last line of a death test's "[ RUN ]" (GoogleTest's suites of death
# tests end in DeathTest), nothing after it, and an abort's status.
death_test_child_never_started() {
  [ "$status" -eq 3 ] && [ ! -s "$err" ] &&
    tail -n 1 "$out" | tr -d '\r' |
    grep -Eq '^\[ RUN      \] ([[:alnum:]_]+/)?[[:alnum:]_]*DeathTest(/[0-9]+)?\.[[:alnum:]_/]+$'
}

# GoogleTest's lost message, for the log: the abort leaves the file it
# redirected stderr to (GetTempFileName's, prefix "gte") in the Wine
# prefix's Temp folder.
show_lost_message() {
  local file
  for file in "${WINEPREFIX:-$HOME/.wine}"/drive_c/users/*/Temp/gte*.tmp; do
    if [ -f "$file" ] && [ "$file" -nt "$stamp" ] && grep -q 'CHECK failed' "$file"; then
      { tr -d '\r' <"$file"; echo; } | sed 's/^/  GoogleTest said: /' >&2
    fi
  done
}

run "$@"
if [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
  echo "run_under_wine.sh: Wine ended with status $status before the program wrote" \
    "anything; starting it once more" >&2
  run "$@"
elif death_test_child_never_started; then
  echo "run_under_wine.sh: status 3 right after '$(tail -n 1 "$out" | tr -d '\r')'," \
    "before the death test's child wrote anything: its start failed; starting it once more" >&2
  show_lost_message
  run "$@"
fi
cat "$out"
cat "$err" >&2
exit "$status"
