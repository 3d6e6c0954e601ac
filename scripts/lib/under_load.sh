#!/usr/bin/env bash
# scripts/lib/under_load.sh ROUNDS PRESET...
#
# Builds each preset and runs its window tests (ctest label app, end-to-end
# runs included where the preset runs them) ROUNDS times while stress-ng
# keeps one CPU hog per core busy, as on a shared CI machine. Any failure
# fails the run; the hogs end with it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

rounds=$1
shift
cd "$RWDEMO_ROOT"
use_compiler_cache

for preset in "$@"; do
  log "building $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

cores=$(nproc)
log "loading the machine: stress-ng --cpu $cores"
stress-ng --cpu "$cores" --timeout 0 --quiet &
hog=$!
trap 'kill "$hog" 2>/dev/null || true; wait "$hog" 2>/dev/null || true' EXIT

for round in $(seq 1 "$rounds"); do
  for preset in "$@"; do
    log "round $round of $rounds: $preset, window tests under load"
    ctest --preset "$preset" -L app
  done
done
log "under load: $rounds round(s) of ${*} passed"
