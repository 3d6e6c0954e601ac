#!/usr/bin/env bash
# Usage: install_test.sh BUILD_DIR STAGE_DIR WINDOW_TOOL
# Installs the build into STAGE_DIR with DESTDIR, checks the tree and the
# desktop entry, then starts the installed program under Xvfb and waits for its
# window before closing it.
set -euo pipefail
build=$1
stage=$2
window_tool=$3
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
expected=(
  usr/bin/rwdemo
  usr/share/applications/rwdemo.desktop
  usr/share/icons/hicolor/32x32/apps/rwdemo.png
  usr/share/icons/hicolor/scalable/apps/rwdemo.svg
)
for file in "${expected[@]}"; do
  [ -f "$stage/$file" ] || fail "missing $file"
done
[ -x "$stage/usr/bin/rwdemo" ] || fail "rwdemo is not executable"
identify -format '%wx%h' "$stage/usr/share/icons/hicolor/32x32/apps/rwdemo.png" 2>/dev/null |
  grep -qx '32x32' || fail "the 32x32 icon is not 32 by 32"
desktop-file-validate "$stage/usr/share/applications/rwdemo.desktop" ||
  fail "desktop entry does not validate"
echo "install tree ok"

# The installed binary opens its window and closes cleanly on SIGTERM.
"$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/open_and_close.sh" "$stage/usr/bin/rwdemo" "$window_tool" ||
  fail "installed program did not open its window and exit with status 0"
echo "installed program ran"
