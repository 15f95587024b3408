#!/usr/bin/env bash
# A writer's Markdown set in a real 80 x 25 terminal: compile two files
# that link to each other into one database with LFX, open it in LFVIEW,
# follow a cross-file link (a button showing the link's own words, so a
# database of version 1.3), follow the link back, back up, and quit; then
# the same database marked as a newer compiler's is refused.
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=markdown
source "$(dirname "$0")/tmux_session.bash"

build="$(cd "$1" && pwd)"
lfx="$build/compiler/lfx"
lfview="$build/viewer/lfview"

mkdir "$work/docs"
cat >"$work/docs/guide.md" <<'EOF_MD'
# Guide

Read [the part on installing](setup.md#installing) first.
EOF_MD
cat >"$work/docs/setup.md" <<'EOF_MD'
# Setup

## Installing

Run the installer, then go [back to the guide](guide.md).
EOF_MD

(cd "$work" && "$lfx" -o guide.HYP docs/guide.md docs/setup.md >lfx.log 2>&1) ||
  { cat "$work/lfx.log" >&2; fail "lfx could not compile the Markdown set"; }
grep -qF "lfx: docs/guide.md and 1 other file: 0 errors, 0 warnings; wrote guide.HYP and guide.HYX" \
  "$work/lfx.log" || { cat "$work/lfx.log" >&2; fail "lfx's summary is not the one expected"; }
# Version 1.3 in record 0: it holds named buttons.
[ "$(head -c 6 "$work/guide.HYP" | od -An -tx1 | tr -d ' \n')" = 816666666626 ] ||
  fail "the database does not carry version 1.3"

start_terminal
wait_for '$'
keys "clear; '$lfview' guide.HYP; echo \$? >exit.txt" Enter
wait_for ' Guide [Frame 1] '
wait_for 'Read the part on installing first.'
# The highlighter stands on the first button, the link's words: follow it
# into the other file.
keys Enter
wait_for ' Installing [Frame 2] '
wait_for 'Run the installer, then go back to the guide.'
# And back into the first file by the link that names it.
keys Enter
wait_for ' Guide [Frame 3] '
keys BSpace
wait_gone ' Guide [Frame 3] '
wait_for ' Installing [Frame 2] '
keys q
wait_file "$work/exit.txt" "lfview did not end at q"
[ "$(cat "$work/exit.txt")" = 0 ] || fail "lfview ended with code $(cat "$work/exit.txt")"

# A database marked as written by a newer compiler than this viewer reads
# (1.31) is refused, as a viewer before named buttons refuses 1.3.
cp "$work/guide.HYP" "$work/newer.HYP"
cp "$work/guide.HYX" "$work/newer.HYX"
printf '\x81\xe1\x7a\x14\xae\x27' | dd of="$work/newer.HYP" bs=1 seek=0 count=6 conv=notrunc 2>/dev/null
rm -f "$work/exit.txt"
keys "clear; '$lfview' newer.HYP; echo \$? >exit.txt" Enter
wait_for 'DisplayHypertext ended with an error code of 400'
wait_file "$work/exit.txt" "lfview did not end after refusing the newer database"
echo "markdown journey: ok"
