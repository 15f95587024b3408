#!/usr/bin/env bash
# The reader's find and what-links-here on the largest database the format
# allows: 529 frames of 23 lines and 200 buttons each, the most whose frame
# headers all lie within record 65535 (65,597 records, about 5 MB).  Prints
# figures; asserts nothing.  Goal: under 30 ms each.
#   $1 the build directory, $2 the source directory
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
lfx="$build/compiler/lfx"
bench="$build/bench/reader_bench"
[ -x "$bench" ] || { echo "lfview reader bench: no $bench" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# Every line opens with its number (L1 to L23) and holds buttons to frames
# further on; the last line of the last frame ends with the one "ember".
awk -v n=529 'BEGIN {
  for (f = 1; f <= n; f++) {
    printf ":F%d\r\n", f
    for (l = 1; l <= 23; l++) {
      line = "L" l
      nb = (l <= 16) ? 9 : 8   # 16 x 9 + 7 x 8 = 200 buttons
      for (b = 0; b < nb; b++) line = line " \\F" ((f + l * 9 + b) % n + 1) "\\"
      if (f == n && l == 23) line = line " ember"
      printf "%s\r\n", line
    }
  }
}' >largest.txt
printf '%s\r\n' BLACK LIGHTGRAY BLACK WHITE BLUE YELLOW WHITE BLUE 2 >LFX.CFG
"$lfx" /Slargest.txt /DLARGEST.HYP /ILARGEST.HYX /PN /ES /CLFX.CFG /BN >lfx.log 2>&1 ||
  { cat lfx.log >&2; echo "lfview reader bench: lfx failed" >&2; exit 1; }

echo "lfview reader: find and what links here from the first frame (best of 7)"
"$bench" LARGEST.HYP ember L23 candle
