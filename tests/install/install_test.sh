#!/usr/bin/env bash
# Usage: install_test.sh BUILD_DIR STAGE_DIR WINDOW_TOOL
# Installs the build into STAGE_DIR with DESTDIR, checks the tree, the links
# of the installed pages, the desktop entry, the AppStream metadata and the
# man page, then starts the installed program under Xvfb and waits for its
# window before closing it.
set -euo pipefail
build=$1
stage=$2
window_tool=$3
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
# The desktop knows the program by its reverse-DNS id; the command is rwdemo.
id=io.github.rwdemo.rwdemo
expected=(
  usr/bin/rwdemo
  usr/share/applications/$id.desktop
  usr/share/icons/hicolor/32x32/apps/$id.png
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/metainfo/$id.metainfo.xml
  usr/share/man/man1/rwdemo.1.gz
  usr/share/doc/rwdemo/copyright
  usr/share/doc/rwdemo/changelog.gz
  usr/share/doc/rwdemo/README.md
  usr/share/doc/rwdemo/docs/HOW_IT_WORKS.md
)
for file in "${expected[@]}"; do
  [ -f "$stage/$file" ] || fail "missing $file"
done
[ -x "$stage/usr/bin/rwdemo" ] || fail "rwdemo is not executable"
identify -format '%wx%h' "$stage/usr/share/icons/hicolor/32x32/apps/$id.png" 2>/dev/null |
  grep -qx '32x32' || fail "the 32x32 icon is not 32 by 32"
desktop-file-validate "$stage/usr/share/applications/$id.desktop" ||
  fail "desktop entry does not validate"
grep -qx "Icon=$id" "$stage/usr/share/applications/$id.desktop" ||
  fail "the desktop entry does not name the icon $id"
grep -qx 'Exec=rwdemo' "$stage/usr/share/applications/$id.desktop" ||
  fail "the desktop entry does not start rwdemo"
# Software centres read the metadata; any error or warning fails (--no-net:
# the screenshot's address is not fetched).
appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml" ||
  fail "AppStream metadata does not validate"
# The man page renders without a warning from man or groff.
man_warnings=$(man --warnings -l "$stage/usr/share/man/man1/rwdemo.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man page warnings: $man_warnings"

# The anchor GitHub gives a heading: lower case, punctuation dropped, spaces
# as hyphens.
heading_anchors() {
  sed -n 's/^#\{1,6\} //p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}
# Every relative link and picture of the installed pages names a file of the
# installed tree, and an anchor a heading of the page it points into: the
# pages are read there, not in the source tree.
docdir=$stage/usr/share/doc/rwdemo
broken=()
while IFS= read -r -d '' page; do
  while IFS= read -r target; do
    case $target in http://* | https://* | mailto:*) continue ;; esac
    file=${target%%#*}
    anchor=${target#"$file"}
    anchor=${anchor#\#}
    resolved=$page
    [ -z "$file" ] || resolved=$(dirname "$page")/$file
    if [ ! -f "$resolved" ]; then
      broken+=("${page#"$docdir"/}: $target (no such file)")
    elif [ -n "$anchor" ] && ! heading_anchors "$resolved" | grep -qxF -- "$anchor"; then
      broken+=("${page#"$docdir"/}: $target (no such heading)")
    fi
  done < <(grep -oE '\]\([^) ]+\)' "$page" | sed 's/^](//; s/)$//')
done < <(find "$docdir" -name '*.md' -print0)
[ ${#broken[@]} -eq 0 ] || fail "broken links in the installed docs: $(printf '\n  %s' "${broken[@]}")"
echo "install tree ok"

# The installed binary opens its window and closes cleanly on SIGTERM.
"$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/open_and_close.sh" "$stage/usr/bin/rwdemo" "$window_tool" ||
  fail "installed program did not open its window and exit with status 0"
echo "installed program ran"
