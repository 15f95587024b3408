#!/usr/bin/env bash
# The libraries' order, checked on the includes of every unit: a library
# includes only the libraries beneath it (platform <- console <- window <-
# compiler, viewer, publisher; format under the programs, on platform alone),
# and no unit includes a unit that includes it back; no program's library
# links another's.
#   tests/structure/layers.sh <source dir>
set -euo pipefail
cd "${1:-.}"

declare -A below=(
  [platform]=""
  [console]="platform"
  [window]="platform console"
  [format]="platform"
  [compiler]="platform console window format"
  [viewer]="platform console window format"
  [publisher]="platform console window format"
)

# Units a unit (its .h and .cpp together) includes, one per line.
includes_of() {
  grep -ho '^#include "[a-z_]*/[a-z0-9_]*\.h"' "$1".h "$1".cpp 2>/dev/null |
    sed 's/^#include "\(.*\)\.h"$/\1/' | grep -vx "$1" | sort -u || true
}

faults=0
for lib in "${!below[@]}"; do
  for unit in $(ls "$lib"/*.h "$lib"/*.cpp 2>/dev/null | sed 's/\.[a-z]*$//' | sort -u); do
    for used in $(includes_of "$unit"); do
      used_lib=${used%%/*}
      if [ "$used_lib" != "$lib" ] && [[ " ${below[$lib]} " != *" $used_lib "* ]]; then
        echo "$unit includes $used.h: $lib does not build on $used_lib"
        faults=$((faults + 1))
      fi
      if [ "$used_lib" = "$lib" ] && includes_of "$used" | grep -qx "$unit"; then
        echo "$unit and $used include each other"
        faults=$((faults + 1))
      fi
    done
  done
done
# No program's library links another's.
for pair in "viewer lf_compiler" "compiler lf_viewer" "publisher lf_compiler" "publisher lf_viewer" \
  "compiler lf_publisher" "viewer lf_publisher"; do
  set -- $pair
  if grep -q "\b$2\b" "$1/CMakeLists.txt"; then
    echo "$1/CMakeLists.txt links $2"
    faults=$((faults + 1))
  fi
done
[ "$faults" -eq 0 ] || exit 1
echo "layers: every include goes down, no two units include each other, no program links another's library"
