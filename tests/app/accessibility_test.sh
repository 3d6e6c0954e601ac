#!/usr/bin/env bash
# The real program through AT-SPI, on Xvfb with a D-Bus session of its own:
# accessibility_client.py does the checking.
#
#   accessibility_test.sh RWDEMO
set -euo pipefail

binary=$1

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"

# The session bus starts the AT-SPI bus (at-spi-bus-launcher) and its
# registry on demand, and ends them with the session.
dbus-run-session -- /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/accessibility_client.py" \
  "$binary" 2> >(grep -v -e 'Failed to set fd limit' -e 'Activating service' \
    -e 'Successfully activated' -e 'SpiRegistry daemon' >&2)
