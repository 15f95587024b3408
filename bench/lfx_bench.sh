#!/usr/bin/env bash
# The compiler at the limits of its source language: figures printed,
# nothing asserted.
#   $1 the build directory, $2 the source directory
#
# Two generated sources, each frame 23 lines holding 200 buttons:
#   full     999 frames, the most a source may define.  Its records run past
#            record 65535, which a button's 16-bit record number cannot
#            reach, so pass 1 refuses it (exit code 3) and pass 2 never runs:
#            the figure is pass 1 over the largest source.
#   largest  529 frames, the most whose frame headers all lie within record
#            65535: both passes run and write the whole database.
#   utf8     the largest source saved as UTF-8, every line opening with
#            accented letters: the whole text is checked before it is read,
#            and every character turned into its CP437 code.
# Then the peak memory of a source of 4 million warnings (below).
# For each: the compile time beside the time to copy the source and the
# database it gives (cat to /dev/null), and the compiler's peak memory.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/timing.bash"
build="$(cd "${1:-build}" && pwd)"
lfx="$build/compiler/lfx"
[ -x "$lfx" ] || { echo "lfx_bench: no compiler at $lfx" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

generate() {  # $1 frames, $2 file, $3 what opens each line (default L)
  awk -v n="$1" -v lead="${3:-L}" 'BEGIN {
    for (f = 1; f <= n; f++) {
      printf ":F%d\r\n", f
      for (l = 1; l <= 23; l++) {
        line = lead l
        nb = (l <= 16) ? 9 : 8   # 16 x 9 + 7 x 8 = 200 buttons
        for (b = 0; b < nb; b++) line = line " \\F" ((f + l * 9 + b) % n + 1) "\\"
        printf "%s\r\n", line
      }
    }
  }' >"$2"
}
printf '%s\r\n' BLACK LIGHTGRAY BLACK WHITE BLUE YELLOW WHITE BLUE 2 >LFX.CFG

run_case() {  # $1 label, $2 frames, $3 what opens each line
  local src="$1.txt" db idx
  db="$(echo "$1" | tr a-z A-Z).HYP"
  idx="$(echo "$1" | tr a-z A-Z).HYX"
  generate "$2" "$src" "${3:-}"
  local args=("/S$src" "/D$db" "/I$idx" /PN /ES /CLFX.CFG /BN)
  local code=0
  "$lfx" "${args[@]}" >lfx.log 2>&1 || code=$?
  local compile_ms copy_ms peak
  compile_ms=$(best_ms "$lfx" "${args[@]}")
  copy_ms=$(best_ms cat "$src" "$db" "$idx")
  peak=$(peak_kb "$lfx" "${args[@]}")
  printf '%-8s %4d frames  source %8d bytes  database %8d bytes  index %6d bytes  exit %d\n' \
    "$1" "$2" "$(wc -c <"$src")" "$(wc -c <"$db")" "$(wc -c <"$idx")" "$code"
  printf '         compile %7s ms   cat of source, database and index %6s ms   (%sx)   peak %s KB\n' \
    "$compile_ms" "$copy_ms" \
    "$(awk -v a="$compile_ms" -v b="$copy_ms" 'BEGIN { printf "%.1f", a / (b > 0.1 ? b : 0.1) }')" \
    "$peak"
}

echo "lfx: compile time and peak memory at the limits (23 lines, 200 buttons per frame)"
run_case full 999
run_case largest 529
run_case utf8 529 "Ébène à là"

# Peak memory against the number of messages: one frame of 4,000,023 lines,
# each line past the 23rd a warning ("Maximum of 23 lines allowed per
# frame"), 216 MB of source in all.  Generated here, never kept.  No message
# is kept once shown and printed, so the peak stays that of a small compile
# (goal: under 16 MB).
messages_case() {
  awk 'BEGIN { printf ":Long\r\n"
               for (l = 1; l <= 4000023; l++) printf "Line %08d of a frame far longer than 23 lines...\r\n", l }' \
    >messages.txt
  local args=(/Smessages.txt /DMESSAGES.HYP /IMESSAGES.HYX /PN /ES /CLFX.CFG /BN)
  local t0 t1 peak small
  clock_ns
  t0=$REPLY
  peak=$(peak_kb "$lfx" "${args[@]}")
  clock_ns
  t1=$REPLY
  printf ':Small\r\nthree\r\nlines\r\nof text\r\n' >small.txt
  small=$(peak_kb "$lfx" /Ssmall.txt /DSMALL.HYP /ISMALL.HYX /PN /ES /CLFX.CFG /BN)
  printf 'messages %d warnings  source %9d bytes  database %d bytes  compile %s ms\n' 4000000 \
    "$(wc -c <messages.txt)" "$(wc -c <MESSAGES.HYP)" \
    "$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.0f", ns / 1000000 }')"
  printf '         peak %s KB (goal under 16384 KB); a source of three lines: peak %s KB\n' \
    "$peak" "$small"
  rm -f messages.txt MESSAGES.HYP MESSAGES.HYX
}

echo "lfx: peak memory on a source of 4 million warnings"
messages_case
