#!/usr/bin/env bash
# The reader's tools in a real 80 x 25 terminal: q from deep in the path, a
# click on the button under the pointer, the wheel, find (several matches,
# none) and find again wrapping round, go to with Tab completion and an
# unknown tag, and what links here from a frame with several referrers.  Each
# journey starts LFVIEW anew and ends it, reading the final line and the exit
# code.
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
# Eighteen notes that no button leads to, each holding "flame": more than a
# list shows at once.
for n in $(seq 1 18); do
  printf ':Note %d\nA note on the flame, number %d.\n' "$n" "$n" >>"$work/reader.txt"
done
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
# The pointer moved to a 1-based column and row, no button held (SGR).
point_at() {
  keys -l $'\e'"[<35;$1;${2}M"
  sleep 0.2
}
# One step of the wheel, 64 up or 65 down, with the pointer at a column and
# row (SGR).
wheel() {
  keys -l $'\e'"[<$1;$2;${3}M"
  sleep 0.2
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

# ------------------------------------------------------------ the wheel
# The pointer is moved onto the frame first: moving it sideways moves the
# highlighter (to Wicks), and Up brings it back to Lamps.  Then one step of
# the wheel down moves it to Wicks again, as Down does.
open_viewer
point_at 40 12
keys Up
wheel 65 40 12
keys Enter
wait_for ' Wicks [Frame 2] '
keys q
expect_end "the wheel in a frame"

# ------------------------------------------------------------ find
# Eighteen frames hold "flame": the list shows fifteen; PgDn moves the
# highlighter a page on, to Note 16, scrolling one row; the wheel scrolls
# the rows back, the highlighter staying on the last row shown (Note 15);
# Enter opens its frame and Backspace leads back through the list.
open_viewer
point_at 40 12
keys /
wait_for ' Find [Frame 2] '
screen | grep -qF 'Enter find' || fail "the find prompt names its keys in its bottom border"
keys -l flame
keys Enter
wait_for ' 18 frames hold "flame" [Frame 2] '
screen | grep -qF 'Note 1 ' || fail "the list starts with the first note"
screen | grep -qF 'Note 16 ' && fail "the list shows fifteen rows at first"
keys PageDown
wait_for 'Note 16 '
wait_gone 'Note 1 '
wheel 64 40 12
wait_for 'Note 1 '
screen | grep -qF 'Note 16 ' && fail "the wheel scrolled the list back"
keys Enter
wait_for ' Note 15 [Frame 3] '
keys BSpace
wait_gone ' Note 15 [Frame 3] '
screen | grep -qF ' 18 frames hold "flame" [Frame 2] ' || fail "backing up uncovers the list"
keys BSpace
wait_gone ' 18 frames hold "flame" [Frame 2] '
screen | grep -qF ' Contents [Frame 1] ' || fail "and then Contents"
screen | grep -qF '[Frame 2]' && fail "nothing else is left on the path"

# No frame holds "candle".
keys /
wait_for ' Find [Frame 2] '
keys -l candle
keys Enter
wait_for 'No frame holds candle'
keys BSpace
wait_gone 'No frame holds candle'

# n: the next frame holding "oil" after the current one, four times:
# Lamps, Wicks, Oil, and round past the notes to Contents.
keys /
wait_for ' Find [Frame 2] '
keys -l oil
keys Enter
wait_for ' 4 frames hold "oil" [Frame 2] '
keys BSpace
wait_gone ' 4 frames hold "oil" [Frame 2] '
keys n
wait_for ' Lamps [Frame 2] '
keys n
wait_for ' Wicks [Frame 3] '
keys n
wait_for ' Oil [Frame 4] '
keys n
wait_for ' Contents [Frame 5] '
keys q
expect_end "find and find again"

# ------------------------------------------------------------ go to
# Tab completes "gl" to Glossary, Enter opens it; an unknown tag keeps the
# prompt.
open_viewer
keys g
wait_for ' Go to [Frame 2] '
screen | grep -qF ' 23 tags ' || fail "the go-to prompt lists every tag"
keys -l gl
wait_for ' 1 tag '
keys Tab
wait_for '║ Glossary  '
keys Enter
wait_for ' Glossary [Frame 2] '
keys g
wait_for ' Go to [Frame 3] '
keys -l zz
wait_for ' no such tag '
keys Enter
sleep 0.3
screen | grep -qF ' Go to [Frame 3] ' || fail "an unknown tag keeps the prompt"
keys Escape
wait_gone ' Go to [Frame 3] '
screen | grep -qF ' Glossary [Frame 2] ' || fail "Esc cancels the prompt only"
keys q
expect_end "go to"

# ------------------------------------------------------------ what links here
# Oil is reached from Contents, Lamps and Wicks; Lamps' row opens Lamps.
open_viewer
keys Down Down Enter
wait_for ' Oil [Frame 2] '
keys r
wait_for ' 3 frames link to Oil [Frame 3] '
screen | grep -qF 'Lamps     Back to the Contents; see Oil.' || fail "Lamps' row shows its line"
keys Down Enter
wait_for ' Lamps [Frame 4] '
keys BSpace BSpace
wait_gone ' 3 frames link to Oil [Frame 3] '
screen | grep -qF ' Oil [Frame 2] ' || fail "backing up through the list to Oil"
keys q
expect_end "what links here"

echo "lfview reader journeys: ok"
