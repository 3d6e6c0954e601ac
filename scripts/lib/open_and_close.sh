#!/usr/bin/env bash
# Usage: open_and_close.sh BINARY WINDOW_TOOL
# Starts BINARY on a private X server, waits up to 20 s for its window (with
# WINDOW_TOOL, the x11_window_tool), then closes it with SIGTERM; succeeds
# only on exit status 0.
set -euo pipefail
binary=$1
window_tool=$2
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"

work=$(mktemp -d)
pid=''
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  stop_x_server
  rm -rf "$work"
}
trap cleanup EXIT

start_x_server "$work" 20
"$binary" &
pid=$!
if ! "$window_tool" wait-mapped "$pid" 20 >/dev/null; then
  echo "no window" >&2
  exit 1
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=''
exit "$status"
