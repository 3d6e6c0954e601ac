#!/usr/bin/env bash
# Usage: open_and_close.sh BINARY
# Starts BINARY on an Xvfb of its own, waits up to 20 s for its visible window
# "Form1", then closes it with SIGTERM; succeeds only on exit status 0.
set -euo pipefail
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  "$1" & pid=$!
  if ! timeout 20 xdotool search --sync --onlyvisible --name "^Form1$" >/dev/null; then
    kill -9 $pid; echo "no window" >&2; exit 1
  fi
  kill -TERM $pid
  wait $pid
' open_and_close "$1"
