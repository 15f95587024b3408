#!/usr/bin/env bash
# What the browser tests need on this machine: Emscripten (emcmake) to build
# the viewer for the browser, Chromium to run it, Node.js to drive it and npm
# for the tests' packages (unless tests/web/node_modules is there already).
# Prints nothing and ends with 0 when all are here; else one line naming
# what is missing and the command that installs it, and ends with 77, which
# ctest shows as skipped.  `make test` builds the browser's viewer only when
# this passes, and prints the line after the run.
#   $1 the source directory (default: the one this script lies in)
source_dir="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
missing=()
packages=()
command -v emcmake >/dev/null 2>&1 || { missing+=(emcmake); packages+=(emscripten); }
if [ -n "${LF_CHROMIUM:-}" ]; then
  [ -x "$LF_CHROMIUM" ] || command -v "$LF_CHROMIUM" >/dev/null 2>&1 ||
    { missing+=("$LF_CHROMIUM (LF_CHROMIUM)"); packages+=(chromium); }
elif ! command -v chromium >/dev/null 2>&1 && ! command -v chromium-headless-shell >/dev/null 2>&1 &&
  ! command -v chromium-browser >/dev/null 2>&1; then
  missing+=(chromium)
  packages+=(chromium)
fi
command -v node >/dev/null 2>&1 || { missing+=(node); packages+=(nodejs); }
if [ ! -d "$source_dir/tests/web/node_modules" ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
  packages+=(npm)
fi
[ ${#missing[@]} = 0 ] && exit 0
list="$(printf '%s, ' "${missing[@]}")"
echo "SKIPPED: the browser tests (web_journeys); not on PATH: ${list%, }." \
  "'sudo apt-get install ${packages[*]}' installs them, and make test then runs them."
exit 77
