#!/usr/bin/env bash
# `make run`: compiles the bundled hypertext (examples/TOUR.TXT with
# examples/LFX.CFG) in the scratch directory out/ with every option given,
# then opens it in the viewer when standard output is a terminal.  Builds
# nothing itself: BUILD names the build directory (default build).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "${BUILD:-build}" && pwd)"
lfx="$build/compiler/lfx"
lfview="$build/viewer/lfview"
out="$root/out"

[ -x "$lfx" ] || { echo "run.sh: no compiler at $lfx (run make build first)" >&2; exit 1; }
for file in TOUR.TXT LFX.CFG; do
  [ -f "$here/$file" ] || { echo "run.sh: examples/$file is missing" >&2; exit 1; }
done

mkdir -p "$out"
cp "$here/TOUR.TXT" "$here/LFX.CFG" "$out/"
cd "$out"
rm -f TOUR.HYP TOUR.HYX
code=0
"$lfx" /STOUR.TXT /DTOUR.HYP /ITOUR.HYX /PN /ES /CLFX.CFG /BN || code=$?
if [ "$code" != 0 ]; then
  echo "run.sh: the compiler ended with code $code; nothing to open" >&2
  exit "$code"
fi

if [ -t 1 ] && [ -x "$lfview" ]; then
  exec "$lfview" /DTOUR.HYP /ITOUR.HYX /1
fi
echo
echo "Compiled examples/TOUR.TXT into out/TOUR.HYP ($(wc -c <TOUR.HYP) bytes) and" \
  "out/TOUR.HYX ($(wc -c <TOUR.HYX) bytes)."
if [ -x "$lfview" ]; then
  echo "Open it in a terminal with: (cd out && $lfview /DTOUR.HYP /ITOUR.HYX /1)"
else
  echo "The viewer ($lfview) is not built, so nothing was opened."
fi
