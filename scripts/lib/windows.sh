#!/usr/bin/env bash
# The core (platform/, shared/, workers/) cross-built for 64-bit Windows by
# mingw-w64, and its tests and the stress test run under Wine through ctest.
# The window is not built: Qt for Windows is in no Debian package.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages windows
use_compiler_cache
cd "$RWDEMO_ROOT"
log "windows: configure and build (mingw-w64, posix threads)"
cmake --preset windows
cmake --build --preset windows

# The same Wine settings as the test preset's: a prefix of the build's own,
# no debug chatter, no offer to install Mono or Gecko, no display.
export WINEPREFIX="$RWDEMO_ROOT/build/windows/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
log "windows: Wine prefix and server"
# One server for the whole run: without it each test's Wine process starts
# and stops a server of its own, about 2.5 s a test. Wine's own processes
# outlive the commands that start them, so they get no pipe of ours to hold.
# A server left from an earlier run of this prefix would refuse a new one.
wineserver --kill >/dev/null 2>&1 || true
wineserver --wait >/dev/null 2>&1 || true
# The server needs its prefix's folder; wineboot fills it in.
mkdir -p "$WINEPREFIX"
wineserver --persistent </dev/null >/dev/null 2>&1 ||
  { log "windows: no Wine server could be started for $WINEPREFIX"; exit 1; }
trap 'wineserver --kill' EXIT
wineboot --init </dev/null >"$RWDEMO_ROOT/build/windows/wineboot.log" 2>&1
ctest --preset windows
