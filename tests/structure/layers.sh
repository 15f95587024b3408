#!/usr/bin/env bash
# The libraries' order, checked on the includes of every unit: a library
# includes only the libraries beneath it (the platform's base <- its DOS
# files and its screen <- console <- window <- compiler, viewer, publisher;
# format under the programs, on the base and the DOS files alone), a screen
# backend's folder none of the other backends', no chain of units includes
# its own start again, however long, the host's own headers only in the
# platform and the publisher (a host program), and no program's library
# links another's.
#   tests/structure/layers.sh <source dir>
set -euo pipefail
cd "${1:-.}"

declare -A below=(
  [platform/base]=""
  [platform/dos]="platform/base"
  [platform/screen]="platform/base"
  [console]="platform/base platform/dos platform/screen"
  [window]="platform/base platform/dos platform/screen console"
  [format]="platform/base platform/dos"
  [compiler]="platform/base platform/dos platform/screen console window format"
  [viewer]="platform/base platform/dos platform/screen console window format"
  [publisher]="platform/base platform/dos platform/screen console window format"
)

# The library a unit belongs to: its folder, in platform/ its room (a
# backend's folder is part of the screen's).
library_of() {
  case $1 in
    platform/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "${1%%/*}" ;;
  esac
}

# Units a unit (its .h and .cpp together) includes, one per line.
includes_of() {
  grep -ho '^#include "[a-z_]*/[a-z0-9_/]*\.h"' "$1".h "$1".cpp 2>/dev/null |
    sed 's/^#include "\(.*\)\.h"$/\1/' | grep -vx "$1" | sort -u || true
}

faults=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for lib in "${!below[@]}"; do
  [ -d "$lib" ] || continue
  for unit in $(find "$lib" \( -name '*.h' -o -name '*.cpp' \) | sed 's/\.[a-z]*$//' | sort -u); do
    # tsort reads pairs; a unit with no includes still stands for itself.
    echo "$unit $unit" >>"$edges"
    for used in $(includes_of "$unit"); do
      used_lib=$(library_of "$used")
      if [ "$used_lib" != "$lib" ] && [[ " ${below[$lib]} " != *" $used_lib "* ]]; then
        echo "$unit includes $used.h: $lib does not build on $used_lib"
        faults=$((faults + 1))
      fi
      if [[ $unit == platform/screen/*/* && $used == platform/screen/*/* &&
        $(dirname "$unit") != $(dirname "$used") ]]; then
        echo "$unit includes $used.h: a backend builds on no other backend"
        faults=$((faults + 1))
      fi
      echo "$unit $used" >>"$edges"
    done
  done
done
# A chain of includes that comes back to its start, of any length: tsort
# names the units of each loop it finds.
if ! loops=$(tsort "$edges" 2>&1 >/dev/null); then
  echo "units include each other in a circle:"
  echo "$loops" | grep -v 'input contains a loop' | sed 's/^tsort: /  /'
  faults=$((faults + 1))
fi
# The host is called through the platform alone: no other library includes
# the host's system headers (the publisher is a host program, on purpose).
for lib in console window format compiler viewer; do
  [ -d "$lib" ] || continue
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    echo "$hit: $lib calls the host, which only the platform does"
    faults=$((faults + 1))
  done < <(grep -rnoE '^#include <(sys/[a-z_/]*|unistd|fcntl|dirent|termios|poll|signal)\.h>' \
    --include='*.h' --include='*.cpp' "$lib" || true)
done
# No program's library links another's.
for pair in "viewer lf_compiler" "compiler lf_viewer" "publisher lf_compiler" "publisher lf_viewer" \
  "compiler lf_publisher" "viewer lf_publisher"; do
  set -- $pair
  if [ -f "$1/CMakeLists.txt" ] && grep -q "\b$2\b" "$1/CMakeLists.txt"; then
    echo "$1/CMakeLists.txt links $2"
    faults=$((faults + 1))
  fi
done
[ "$faults" -eq 0 ] || exit 1
echo "layers: every include goes down, no units include each other in a circle, the host only through the platform, no program links another's library"
