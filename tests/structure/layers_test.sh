#!/usr/bin/env bash
# The layering check itself, on small planted trees: it passes a tree that
# keeps the order and fails, naming the fault, one with a circle of three
# units, an upward include, a backend that builds on another, or a host
# header outside the platform.
#   tests/structure/layers_test.sh <source dir>
set -euo pipefail
layers="$(cd "${1:-.}" && pwd)/tests/structure/layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A unit: plant UNIT [INCLUDED UNIT ...] writes UNIT.h including the others.
plant() {
  local unit=$1
  shift
  mkdir -p "$tree/$(dirname "$unit")"
  {
    echo '#pragma once'
    for used in "$@"; do echo "#include \"$used.h\""; done
  } >"$tree/$unit.h"
}

# A tree in the right order, from the base up to a program.
base_tree() {
  tree=$work/$1
  plant platform/base/heap
  plant platform/dos/text_file platform/base/heap
  plant platform/screen/backend platform/base/heap
  plant platform/screen/terminal/terminal_backend platform/screen/backend
  plant platform/screen/web/web_backend platform/screen/backend
  plant console/console platform/screen/backend platform/dos/text_file
  plant window/window console/console
  plant viewer/viewer window/window
}

failures=0
# expect NAME CODE PATTERN: the check on tree NAME ends with CODE and says PATTERN.
expect() {
  local code=0 out
  out=$(bash "$layers" "$work/$1" 2>&1) || code=$?
  if [ "$code" -ne "$2" ] || ! grep -q -- "$3" <<<"$out"; then
    echo "FAIL $1: exit $code (wanted $2), output:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

base_tree clean
expect clean 0 'every include goes down'

base_tree circle
plant console/a console/b
plant console/b console/c
plant console/c console/a
expect circle 1 'include each other in a circle'
out=$(bash "$layers" "$work/circle" || true)
for unit in console/a console/b console/c; do
  grep -qx "  $unit" <<<"$out" || { echo "FAIL circle: $unit not named"; failures=$((failures + 1)); }
done

base_tree upward
plant platform/base/halt console/console
expect upward 1 'platform/base/halt includes console/console.h: platform/base does not build on console'

base_tree sideways
plant platform/dos/printer platform/screen/backend
expect sideways 1 'platform/dos does not build on platform/screen'

base_tree backends
plant platform/screen/web/web_input platform/screen/terminal/terminal_backend
expect backends 1 'a backend builds on no other backend'

base_tree host
echo '#include <sys/stat.h>' >>"$tree/console/console.h"
expect host 1 'console/console.h:[0-9]*:#include <sys/stat.h>: console calls the host'

[ "$failures" -eq 0 ]
echo "layers_test: the check passes the ordered tree and fails each planted fault"
