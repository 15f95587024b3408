#!/usr/bin/env bash
# The benchmarks: figures printed, nothing asserted.
#   lfx:    compile time of a source at the limits against copying its bytes, and peak memory;
#           the largest source against its I/O floor and makeinfo, a flood of warnings
#           against awk, as ratios; a Markdown set against cmark-gfm rendering it to HTML
#   lfview: bytes sent to the terminal per highlighter move and per frame, key-to-screen
#           time, and CPU used while idle; find and what links here on the largest database
#   lfweb:  in headless Chromium, the size of the viewer's files, the first frame after the
#           page's load, a key to its screen, and the page's CPU while idle
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${BUILD:-build}" && pwd)"
for bench in "$here"/lfx_bench.sh "$here"/markdown_bench.sh "$here"/lfview_bench.sh "$here"/lfview_reader_bench.sh \
  "$here"/lfweb_bench.sh; do
  [ -f "$bench" ] && bash "$bench" "$build" "$(dirname "$here")"
done
