#!/usr/bin/env bash
# The compiler's outputs byte for byte: the database and index of the
# benchmarks' sources, of the tour and of a small source of every kind of
# line are those recorded in same_bytes.sha256 (written by the compiler
# before its speed work, and by every compiler since).  A faster compiler
# must give the same files.  The tour is the one of that day (tour.txt and
# tour.cfg here), so that the tour in examples/ may change.
#   tests/outputs/same_bytes.sh <build dir> <source dir> [--record]
# --record prints the checksums instead of comparing them.
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$2" && pwd)"
record="${3:-}"
lfx="$build/compiler/lfx"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
. "$root/bench/sources.sh"
bench_configuration LFX.CFG

# $1 label, $2 source; the rest of the command line after lfx.  The exit
# code is part of what is compared.
compile() {
  local label="$1"
  shift
  local code=0
  "$lfx" "$@" >/dev/null 2>&1 || code=$?
  echo "$label exit $code" >>got.txt
}

generate 529 largest.txt
generate 529 utf8.txt "Ébène à là"
generate 999 full.txt
cp "$root/tests/outputs/tour.txt" TOUR.TXT
cp "$root/tests/outputs/tour.cfg" TOUR.CFG
cp "$root/tests/outputs/mixed.txt" mixed.txt
cp "$root/tests/outputs/named.txt" named.txt
: >got.txt
compile largest /Slargest.txt /DLARGEST.HYP /ILARGEST.HYX /PN /ES /CLFX.CFG /BN
compile utf8 /Sutf8.txt /DUTF8.HYP /IUTF8.HYX /PN /ES /CLFX.CFG /BN
# 999 frames reach past record 65535: refused, the outputs a failed run leaves.
compile full /Sfull.txt /DFULL.HYP /IFULL.HYX /PN /ES /CLFX.CFG /BN
compile tour /STOUR.TXT /DTOUR.HYP /ITOUR.HYX /PN /ES /CTOUR.CFG /BN
compile mixed /Smixed.txt /DMIXED.HYP /IMIXED.HYX /PN /ES /CLFX.CFG /BN
# Named buttons, their tags defined before and after them, and tags that
# hold a "|" themselves (recorded with the compiler that brought them in).
compile named /Snamed.txt /DNAMED.HYP /INAMED.HYX /PN /ES /CLFX.CFG /BN
# The POSIX form writes the same files as the DOS form.
compile posix -c LFX.CFG -o POSIX.HYP --index POSIX.HYX largest.txt
sha256sum LARGEST.HYP LARGEST.HYX UTF8.HYP UTF8.HYX FULL.HYP FULL.HYX TOUR.HYP TOUR.HYX \
  MIXED.HYP MIXED.HYX NAMED.HYP NAMED.HYX >>got.txt
for out in HYP HYX; do
  cmp -s "LARGEST.$out" "POSIX.$out" && echo "posix $out same as largest" >>got.txt
done

if [ "$record" = --record ]; then
  cat got.txt
  exit 0
fi
if ! diff -u "$root/tests/outputs/same_bytes.sha256" got.txt; then
  echo "same_bytes: the compiler's outputs differ from those recorded" >&2
  exit 1
fi
echo "same_bytes: every database and index as recorded"
