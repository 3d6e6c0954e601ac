#!/usr/bin/env bash
# Runs one command on an X server of its own (the shared helper's Xvfb) and
# passes on its status: run_on_x_server.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"
status=0
"$@" || status=$?
exit "$status"
