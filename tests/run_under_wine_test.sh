#!/usr/bin/env bash
# The Windows tests' emulator, tests/run_under_wine.sh, over a stand-in for
# wine that plays given runs: it starts a program once more for the two
# shapes of a start Wine failed, and only for them, and passes every other
# run's output and status on.
#
#   run_under_wine_test.sh EMULATOR
set -euo pipefail

emulator=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
# The stand-in: its Nth start prints out.N and err.N, leaves the file
# lost.N where GoogleTest leaves its redirected stderr, and ends with status.N.
cat >"$work/bin/wine" <<'EOF'
#!/usr/bin/env bash
n=$(($(cat "$PLAY/starts") + 1))
echo "$n" >"$PLAY/starts"
[ -f "$PLAY/status.$n" ] || { echo "stand-in: start $n was not planned" >&2; exit 99; }
[ -f "$PLAY/lost.$n" ] && cp "$PLAY/lost.$n" "$WINEPREFIX/drive_c/users/someone/Temp/gte1A2.tmp"
cat "$PLAY/out.$n"
cat "$PLAY/err.$n" >&2
exit "$(cat "$PLAY/status.$n")"
EOF
chmod +x "$work/bin/wine"

failures=0
header=$'Running main() from gtest_main.cc\r\n[==========] Running 1 test from 1 test suite.\r\n'
death_run=$'[ RUN      ] Misuses/MisuseDeathTest.DiesWithItsMessage/ReadTheStoreWithoutAToken\r\n'
child=$'Running main() from gtest_main.cc\r\n'
passed=$'[       OK ] Misuses/MisuseDeathTest.DiesWithItsMessage/ReadTheStoreWithoutAToken (272 ms)\r\n[  PASSED  ] 1 test.\r\n'

# play NAME EXPECTED_STARTS EXPECTED_STATUS RUN...: each RUN is
# "STATUS|STDOUT|STDERR|LOST"; checks how often the program was started and
# the status the emulator ends with, and keeps its output in $work/NAME.
play() {
  local name=$1 want_starts=$2 want_status=$3 n=0 spec status=0 starts
  shift 3
  export PLAY="$work/$name" WINEPREFIX="$work/$name/prefix"
  mkdir -p "$PLAY" "$WINEPREFIX/drive_c/users/someone/Temp"
  echo 0 >"$PLAY/starts"
  for spec in "$@"; do
    n=$((n + 1))
    printf '%s' "${spec%%|*}" >"$PLAY/status.$n"
    spec=${spec#*|}
    printf '%s' "${spec%%|*}" >"$PLAY/out.$n"
    spec=${spec#*|}
    printf '%s' "${spec%%|*}" >"$PLAY/err.$n"
    spec=${spec#*|}
    [ -z "$spec" ] || printf '%s' "$spec" >"$PLAY/lost.$n"
  done
  PATH="$work/bin:$PATH" "$emulator" prog.exe --gtest_filter=x >"$PLAY/stdout" 2>"$PLAY/stderr" ||
    status=$?
  starts=$(cat "$PLAY/starts")
  if [ "$starts" -ne "$want_starts" ] || [ "$status" -ne "$want_status" ]; then
    echo "FAIL $name: started $starts times (want $want_starts), status $status (want $want_status)"
    sed 's/^/  stderr: /' "$PLAY/stderr"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# expect NAME FILE TEXT: FILE of the run NAME holds TEXT.
expect() {
  if ! grep -qF -- "$3" "$work/$1/$2"; then
    echo "FAIL $1: its $2 lacks: $3"
    failures=$((failures + 1))
  fi
}

# refuse NAME FILE TEXT: FILE of the run NAME does not hold TEXT.
refuse() {
  if grep -qF -- "$3" "$work/$1/$2"; then
    echo "FAIL $1: its $2 holds: $3"
    failures=$((failures + 1))
  fi
}

lost='CHECK failed: File gtest-death-test.cc, line 795: ::CreateProcessA(...) != FALSE'

# The two shapes of a failed start: each made once more, and said.
play silent-start 2 0 "1|||" "0|$header$passed||"
expect silent-start stderr "before the program wrote anything; starting it once more"
play death-test-child-never-started 2 0 "3|$header$death_run||$lost" \
  "0|$header$death_run$child$passed||"
expect death-test-child-never-started stderr "before the death test's child wrote anything"
expect death-test-child-never-started stderr "GoogleTest said: $lost"
expect death-test-child-never-started stdout "[  PASSED  ] 1 test."
# Once only: a second failed start stands.
play death-test-child-never-started-twice 2 3 "3|$header$death_run||" "3|$header$death_run||"
play silent-then-death-test-shape 2 3 "1|||" "3|$header$death_run||"

# Everything else keeps its status, its output passed on as it came.
play passes 1 0 "0|$header$death_run$child$passed|a warning|"
expect passes stdout "[  PASSED  ] 1 test."
expect passes stderr "a warning"
refuse passes stderr "starting it once more"
play death-test-fails 1 1 \
  "1|$header$death_run$child"$'Death test: Commit()\r\n    Result: failed to die.\r\n[  FAILED  ] 1 test.\r\n'"||"
expect death-test-fails stdout "Result: failed to die."
play death-test-parent-aborts-after-child-started 1 3 "3|$header$death_run$child||"
play death-test-parent-aborts-with-a-message 1 3 "3|$header$death_run|Assertion failed: x|"
play death-test-ends-with-another-status 1 1 "1|$header$death_run||"
play ordinary-test-aborts-at-its-start 1 3 \
  "3|$header"$'[ RUN      ] MrewSynchronizerTest.WritersTakeTurns\r\n'"||"
play ordinary-test-fails 1 1 \
  "1|$header"$'[ RUN      ] LatchTest.Counts\r\nlatch_test.cpp:12: Failure\r\n[  FAILED  ] 1 test.\r\n'"||"
refuse ordinary-test-fails stderr "starting it once more"
play fails-writing-only-to-stderr 1 1 "1||wine: could not load prog.exe|"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "every run as expected"
