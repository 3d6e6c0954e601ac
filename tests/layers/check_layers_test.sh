#!/usr/bin/env bash
# scripts/check-layers on copies of the source tree, each with one include
# added: an include that reaches upwards, or Qt or CLI11 in the core, must
# fail the check with a message that names the file and the rule; one that
# follows the layers must pass.
#
#   check_layers_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
check="$source_dir/scripts/check-layers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# file to append to | include line | expected message ("" when allowed)
cases=(
  'platform/thread.h|#include "workers/reader_thread.h"|platform/thread.h:[0-9]+: includes "workers/reader_thread.h": platform/ may include only platform/'
  'platform/event.cpp|#include "shared/shared_data.h"|platform/event.cpp:[0-9]+: includes "shared/shared_data.h": platform/ may include only platform/'
  'shared/shared_data.h|#include "workers/reader_data.h"|shared/shared_data.h:[0-9]+: includes "workers/reader_data.h": shared/ may include only platform/, shared/'
  'workers/reader_thread.cpp|  #  include "app/form1.h"|workers/reader_thread.cpp:[0-9]+: includes "app/form1.h": workers/ may include only platform/, shared/, workers/'
  'workers/writer_thread.h|#include <QObject>|workers/writer_thread.h:[0-9]+: includes Qt: workers/ is part of the core'
  'experiment/lab.cpp|#include "lab/lab_window.h"|experiment/lab.cpp:[0-9]+: includes "lab/lab_window.h": experiment/ may include only platform/, shared/, workers/, experiment/'
  'experiment/lab.h|#include <QWidget>|experiment/lab.h:[0-9]+: includes Qt: experiment/ is part of the core'
  'experiment/experiment.cpp|#include <CLI/CLI.hpp>|experiment/experiment.cpp:[0-9]+: includes CLI11: experiment/ is part of the core'
  'app/command_line.h|#include <CLI/CLI.hpp>|'
  'app/form1.cpp|#include "lab/lab_window.h"|app/form1.cpp:[0-9]+: the main window includes the lab'
  'app/main.cpp|#include "experiment/lab.h"|'
  'app/snapshot.cpp|#include "shared/shared_data.h"|'
  'workers/reader_thread.cpp|#include "shared/shared_data.h"|'
)

"$check" "$source_dir" || fail "the source tree itself breaks the layers"

for entry in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$entry"
  tree="$work/tree"
  rm -rf "$tree"
  mkdir "$tree"
  cp -r "$source_dir"/{platform,shared,workers,experiment,lab,app} "$tree/"
  echo "$include" >>"$tree/$file"
  status=0
  "$check" "$tree" 2>"$work/out" || status=$?
  if [ -z "$expected" ]; then
    [ "$status" -eq 0 ] || fail "$file with '$include' was refused: $(cat "$work/out")"
  else
    [ "$status" -ne 0 ] || fail "$file with '$include' passed the check"
    grep -qE "$expected" "$work/out" || fail "$file with '$include': unexpected message: $(cat "$work/out")"
  fi
  echo "ok: $file with '$include'"
done
