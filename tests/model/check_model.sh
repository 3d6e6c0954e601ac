#!/usr/bin/env bash
# Model check of the writer-preferring lock with spin.
#
#   check_model.sh [MODEL.pml] [C_COMPILER]     (spin from $SPIN or the PATH)
#
# Checks the model in platform/mrew_synchronizer.pml:
#   - safety (the asserts, and every thread reaching its end: no deadlock, no
#     lost wake-up) for a few small configurations;
#   - bounded waiting (ltl bounded_waiting), under weak fairness;
#   - every deliberately broken variant (BROKEN_*) must fail one of the two:
#     a checker that passes a broken lock proves nothing about the real one.
# Prints the states explored for each run. Exits non-zero on any failure.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
model=$(realpath "${1:-$here/../../platform/mrew_synchronizer.pml}")
cc=${2:-${CC:-cc}}
spin=${SPIN:-spin}

# Configurations for safety: readers, writers, accesses per thread.
safety_configs=(
  "-DREADERS=2 -DWRITERS=1 -DROUNDS=2"
  "-DREADERS=2 -DWRITERS=2 -DROUNDS=1"
  "-DREADERS=3 -DWRITERS=1 -DROUNDS=1"
)
liveness_config="-DREADERS=2 -DWRITERS=1 -DROUNDS=0"
broken_variants=(
  BROKEN_READ_IGNORES_WRITER
  BROKEN_WRITER_SKIPS_DRAIN
  BROKEN_NOTIFY_BEFORE_STORE
  BROKEN_NO_PHASE_FLIP
  BROKEN_RETRY_AFTER_WRITER
)
# Caps that turn a model that grew by mistake into a failure, not a stall.
memory_mb=3000
seconds=300

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Builds and runs one verifier; leaves its output in $work/out. Returns
# non-zero when spin or the compiler fails, or the verifier reports an error
# or did not search the whole space.
#   verify safety|liveness DEFINES...
verify() {
  local kind=$1
  shift
  rm -f "$work"/pan* "$work"/*.trail "$work/out"
  (cd "$work" && "$spin" -a "$@" "$model" >spin.log 2>&1) || {
    cat "$work/spin.log" >&2
    return 2
  }
  local cflags=(-O2 -w "-DMEMLIM=$memory_mb")
  local run=(-m2000000)
  if [ "$kind" = safety ]; then
    cflags+=(-DSAFETY)
  else
    # Weak fairness over the model's processes (init and the threads).
    cflags+=(-DNFAIR=3)
    run+=(-a -f -N bounded_waiting)
  fi
  (cd "$work" && "$cc" "${cflags[@]}" -o pan pan.c) || return 2
  local status=0
  (cd "$work" && timeout "$seconds" ./pan "${run[@]}" >out 2>&1) || status=$?
  [ "$status" -eq 0 ] || return 1
  grep -q 'errors: 0' "$work/out" || return 1
  # A search cut short by the depth limit or memory did not cover everything.
  ! grep -qE 'max search depth too small|out of memory' "$work/out" || return 1
}

states() { grep -oE '^ *[0-9.e+]+ states, stored' "$work/out" | awk '{print $1}'; }
seconds_taken() { grep -oE 'elapsed time [0-9.e+-]+' "$work/out" | awk '{print $3}'; }
# The fault the verifier found; fails when it found none (it broke, or ran
# out of time or memory).
first_error() {
  grep -m1 -oE '(assertion violated|invalid end state|acceptance cycle).*' "$work/out" 2>/dev/null
}

failures=0
report_pass() { printf '  %-9s %-40s ok, %s states, %ss\n' "$1" "$2" "$(states)" "$(seconds_taken)"; }
report_fail() {
  printf '  %-9s %-40s FAILED\n' "$1" "$2"
  sed 's/^/    | /' "$work/out" 2>/dev/null | head -40
  failures=$((failures + 1))
}

echo "model: $model"
echo "the lock as written:"
for config in "${safety_configs[@]}"; do
  # shellcheck disable=SC2086 # the configuration is a list of -D options
  if verify safety $config; then report_pass safety "$config"; else report_fail safety "$config"; fi
done
# shellcheck disable=SC2086
if verify liveness $liveness_config; then
  report_pass liveness "$liveness_config"
else
  report_fail liveness "$liveness_config"
fi

echo "the broken variants (each must fail):"
for variant in "${broken_variants[@]}"; do
  # shellcheck disable=SC2086
  if ! verify safety -D"$variant" ${safety_configs[0]}; then
    error=$(first_error) || { report_fail "$variant" "no fault found"; continue; }
    printf '  %-28s fails safety:   %s (%s states)\n' "$variant" "$error" "$(states)"
  elif ! verify liveness -D"$variant" $liveness_config; then
    error=$(first_error) || { report_fail "$variant" "no fault found"; continue; }
    printf '  %-28s fails liveness: %s (%s states)\n' "$variant" "$error" "$(states)"
  else
    printf '  %-28s PASSED both checks: the checker misses this fault\n' "$variant"
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "FAIL: $failures check(s) went wrong" >&2
  exit 1
fi
echo "model check passed"
