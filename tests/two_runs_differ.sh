#!/usr/bin/env bash
# Two runs of the program draw different values: the probe seeds itself as
# the program does and prints its first draws; two runs must not agree.
set -euo pipefail
probe=("$@")  # the probe, after the emulator that runs it when cross-built
first=$("${probe[@]}")
second=$("${probe[@]}")
if [ "$first" = "$second" ]; then
  echo "FAIL: two runs drew the same values:" $first >&2
  exit 1
fi
echo "two runs drew different values"
