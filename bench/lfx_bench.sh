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
# For each: the compile time beside the time to copy the source and the
# database it gives (cat to /dev/null), and the compiler's peak memory.
# Then the largest source against its I/O floor (bench/io_floor.cpp: the
# source read once, outputs of the same sizes written, synced and renamed)
# and against makeinfo on the same link graph where makeinfo is installed,
# as ratios; and the peak memory and speed of a source of 4 million
# warnings, the flood beside awk printing the same lines (below).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/timing.bash"
build="$(cd "${1:-build}" && pwd)"
lfx="$build/compiler/lfx"
[ -x "$lfx" ] || { echo "lfx_bench: no compiler at $lfx" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

. "$here/sources.sh"
bench_configuration LFX.CFG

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

# Paired medians in milliseconds, into PAIRED_A and PAIRED_B: $1 rounds, $2
# and $3 the names of two functions, run in turn in every round so that a
# machine busy with other work slows both alike.
paired_ms() {
  local rounds="$1" a=() b=() i t0
  for ((i = 0; i < rounds; i++)); do
    clock_ns
    t0=$REPLY
    "$2" >/dev/null 2>&1 || true
    clock_ns
    a+=($((REPLY - t0)))
    clock_ns
    t0=$REPLY
    "$3" >/dev/null 2>&1 || true
    clock_ns
    b+=($((REPLY - t0)))
  done
  PAIRED_A=$(printf '%s\n' "${a[@]}" | sort -n | awk -v m=$((rounds / 2 + 1)) 'NR == m { printf "%.1f", $1 / 1000000 }')
  PAIRED_B=$(printf '%s\n' "${b[@]}" | sort -n | awk -v m=$((rounds / 2 + 1)) 'NR == m { printf "%.1f", $1 / 1000000 }')
}
ratio() {  # $1 / $2, to two places
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / (b > 0.01 ? b : 0.01) }'
}

# The compile of the largest source against its floor: a program that
# only reads the source once and writes, syncs and renames outputs of the
# same sizes (bench/io_floor.cpp); both replace the outputs of the run
# before, as a compile does.
floor_case() {
  local floor="$build/bench/io_floor"
  [ -x "$floor" ] || { echo "         (no $floor: the floor is not measured)"; return; }
  generate 529 largest.txt
  local args=(/Slargest.txt /DLARGEST.HYP /ILARGEST.HYX /PN /ES /CLFX.CFG /BN)
  "$lfx" "${args[@]}" >/dev/null 2>&1 || true
  local db_bytes idx_bytes
  db_bytes=$(wc -c <LARGEST.HYP)
  idx_bytes=$(wc -c <LARGEST.HYX)
  compile_largest() { "$lfx" "${args[@]}"; }
  floor_largest() { "$floor" largest.txt FLOOR.HYP "$db_bytes" FLOOR.HYX "$idx_bytes"; }
  paired_ms 31 compile_largest floor_largest
  LARGEST_MS=$PAIRED_A
  printf 'largest  compile %7s ms   I/O floor (source read, outputs written, synced, renamed) %6s ms   %sx the floor\n' \
    "$PAIRED_A" "$PAIRED_B" "$(ratio "$PAIRED_A" "$PAIRED_B")"
  compile_posix() { "$lfx" -c LFX.CFG -o POSIX.HYP largest.txt; }
  paired_ms 31 compile_posix floor_largest
  printf '         the same, POSIX form %7s ms   I/O floor %6s ms   %sx the floor\n' \
    "$PAIRED_A" "$PAIRED_B" "$(ratio "$PAIRED_A" "$PAIRED_B")"
  rm -f FLOOR.HYP FLOOR.HYX POSIX.HYP POSIX.HYX
}

# The same link graph as a Texinfo manual, through makeinfo where it is
# installed: the best of three runs.
makeinfo_case() {
  if ! command -v makeinfo >/dev/null 2>&1; then
    echo "         makeinfo: not installed, not measured"
    return
  fi
  generate_texinfo 529 largest.texi
  local ms
  ms=$(best_of=3 best_ms makeinfo --no-split -o largest.info largest.texi)
  printf '         makeinfo on the same link graph %9s ms   lfx %sx faster\n' "$ms" \
    "$(awk -v a="$ms" -v b="$LARGEST_MS" 'BEGIN { printf "%.0f", a / (b > 0.01 ? b : 0.01) }')"
  rm -f largest.texi largest.info
}

echo "lfx: the largest source against its I/O floor and makeinfo (paired medians of 31 runs)"
floor_case
makeinfo_case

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
  # The flood: the POSIX form's messages on standard error, against awk
  # printing the same lines from the same source.
  cat >flood.awk <<'AWK'
NR >= 25 {
  sub(/\r$/, "")
  n = NR - 1
  d = n % 10
  s = d == 1 ? "st" : d == 2 ? "nd" : d == 3 ? "rd" : "th"
  printf "%s:%d: warning: Maximum of 23 lines allowed per frame -- %d%s line ignored.\n%5d | %s\n", FILENAME, NR, n, s, NR, $0
}
AWK
  local flood_ms awk_ms dos_ms
  flood_ms=$(best_of=1 best_ms "$lfx" -c LFX.CFG messages.txt)
  awk_ms=$(best_of=1 best_ms awk -f flood.awk messages.txt)
  dos_ms=$(best_of=1 best_ms "$lfx" "${args[@]}")
  printf 'flood    lfx messages.txt 2>/dev/null %8s ms   awk printing the same lines %8s ms   %sx awk\n' \
    "$flood_ms" "$awk_ms" "$(ratio "$flood_ms" "$awk_ms")"
  printf '         the DOS form, messages on the screen (standard output, /dev/null) %8s ms   %sx awk\n' \
    "$dos_ms" "$(ratio "$dos_ms" "$awk_ms")"
  rm -f messages.txt MESSAGES.HYP MESSAGES.HYX flood.awk
}

echo "lfx: peak memory on a source of 4 million warnings"
messages_case
