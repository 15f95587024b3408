#!/usr/bin/env bash
# The viewer in a browser (headless Chromium): the size of its files, the
# first frame after the page's load, a key to its screen, and idle CPU.
#   $1 the build directory, $2 the source directory; WEB_BUILD the web build
set -euo pipefail
LF_BUILD="$1" LF_WEB_BUILD="$(cd "${WEB_BUILD:-$2/build-web}" && pwd)" node "$2/bench/web_bench.mjs"
