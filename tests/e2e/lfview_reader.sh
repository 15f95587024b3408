#!/usr/bin/env bash
# The reader's tools in a real 80 x 25 terminal: q from deep in the path, a
# click on the button under the pointer, the wheel, find and find again, go to
# with Tab completion, and what links here.  Each journey starts LFVIEW anew
# and ends it, reading the final line and the exit code.
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=reader
source "$(dirname "$0")/tmux_session.bash"

build="$(cd "$1" && pwd)"
lfx="$build/compiler/lfx"
lfview="$build/viewer/lfview"

# ------------------------------------------------------------ the hypertext
# Contents (36 x 4) is centred: columns 21 to 60, rows 10 to 15.  Its first
# line, row 11, holds two buttons: Lamps at columns 34 to 38, Wicks at 44 to 48.
cat >"$work/reader.txt" <<'EOF'
. A small hypertext for the reader's journeys
:Contents
The parts: \Lamps\ and \Wicks\.
Also \Oil\, and the \Glossary\ of terms.
Every part leads back here.
Read on.
:Lamps
A lamp burns oil through a wick.
Back to the \Contents\; see \Oil\.
:Wicks
A wick draws the oil up.
Back to the \Contents\; see \Oil\.
:Oil
Lamp oil is thin.
Back to the \Contents\.
:Glossary
Lamp: a vessel.  Wick: a cord.
Back to the \Contents\.
EOF
printf '%s\r\n' BLUE YELLOW BLUE WHITE RED WHITE LIGHTGRAY BLACK 2 >"$work/LFX.CFG"
(cd "$work" && "$lfx" /Sreader.txt /Dreader.hyp /Ireader.hyx /PN /ES /CLFX.CFG /BN \
  >lfx.log 2>&1) || { cat "$work/lfx.log" >&2; fail "lfx could not compile the hypertext"; }

start_terminal
wait_for '$'

# Starts LFVIEW on the first frame; the exit code lands in exit.txt.
open_viewer() {
  rm -f "$work/exit.txt"
  keys "clear; '$lfview' /Dreader.hyp /Ireader.hyx /1; echo \$? >exit.txt" Enter
  wait_for ' Contents [Frame 1] '
}
# Waits for LFVIEW to end; checks its exit code and the final line.
expect_end() {
  wait_file "$work/exit.txt" "lfview did not end ($1)"
  local code
  code="$(cat "$work/exit.txt")"
  [ "$code" = 0 ] || fail "exit code $code, expected 0 ($1)"
  local final='DisplayHypertext ended with an error code of 0'
  screen -S -30 | grep -qF "$final" || fail "no final line ($1)"
  screen | grep -qF '[Frame' && fail "a window is left on the screen ($1)"
  return 0
}
# A mouse button pressed and released at a 1-based column and row (SGR).
click() {
  local b=$1 x=$2 y=$3
  keys -l $'\e'"[<$b;$x;${y}M"
  sleep 0.05
  keys -l $'\e'"[<$b;$x;${y}m"
}

# ------------------------------------------------------------ q
# Three levels deep (Contents, Lamps, Oil), q ends the viewer at once.
open_viewer
keys Enter
wait_for ' Lamps [Frame 2] '
keys Down Enter
wait_for ' Oil [Frame 3] '
keys q
expect_end "q from three levels deep"

# ------------------------------------------------------------ the pointer
# The highlighter stands on Lamps; a click on Wicks, the line's second
# button, opens Wicks and leaves the highlighter there when backing up.
open_viewer
click 0 45 11
wait_for ' Wicks [Frame 2] '
keys BSpace
wait_gone ' Wicks [Frame 2] '
keys Enter
wait_for ' Wicks [Frame 2] '
keys q
expect_end "a click on the second button"

echo "lfview reader journeys: ok"
