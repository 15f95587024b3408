#!/usr/bin/env bash
# A reader's journey through a small hypertext in a real 80 x 25 terminal:
# compile it with LFX, open it in LFVIEW, follow two buttons, check where the
# windows stand, call up the instructions and close them, back up, return to
# the first frame, click (also a whole click in one read, as over ssh, and one
# at the too-small message, which is dropped), quit, and read the final line
# and the exit code.
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=journey
source "$(dirname "$0")/tmux_session.bash"

build="$(cd "$1" && pwd)"
lfx="$build/compiler/lfx"
lfview="$build/viewer/lfview"

# ------------------------------------------------------------ the hypertext
# Welcome is 24 wide and 2 lines: centred at columns 27 to 54, rows 11 to 14.
# Details (21 x 2) opens on Welcome's bottom-right corner: 54 to 78, 14 to 17.
# More (18 x 1) does not fit to the right of Details, so it opens left of it,
# its right border on Details' left border: columns 33 to 54, rows 17 to 19.
cat >"$work/journey.txt" <<'EOF'
. A small hypertext for the viewer's journey
:Welcome
Welcome to the journey.
Go to \Topics\ or \Details\.
:Topics
The topics frame.
:Details
The details frame.
See \More\ now.
:More
More text here.
EOF
printf '%s\r\n' BLUE YELLOW BLUE WHITE RED WHITE LIGHTGRAY BLACK 2 >"$work/LFX.CFG"

(cd "$work" && "$lfx" /Sjourney.txt /Djourney.hyp /Ijourney.hyx /PN /ES /CLFX.CFG /BN \
  >lfx.log 2>&1) || { cat "$work/lfx.log" >&2; fail "lfx could not compile the journey"; }
[ -s "$work/JOURNEY.HYP" ] || [ -s "$work/journey.hyp" ] || fail "no database written"

# ------------------------------------------------------------ not a terminal
# With its output going to a pipe LFVIEW cannot show a frame: it says so on
# standard error at once, naming the stream, asks nothing and ends with code 50.
set +e
piped_err="$(cd "$work" && "$lfview" </dev/null 2>&1 >"$work/piped.out")"
piped_code=$?
set -e
[ "$piped_code" = 50 ] || fail "lfview on a pipe ended with code $piped_code, expected 50"
[ "$piped_err" = "LFVIEW needs a terminal of at least 80 x 25 characters to display a hypertext; standard output is not a terminal." ] ||
  fail "lfview on a pipe said '$piped_err'"
[ ! -s "$work/piped.out" ] || fail "lfview on a pipe asked: $(cat "$work/piped.out")"

# ------------------------------------------------------------ the terminal
start_terminal

# The character at a 1-based column and row of the screen.
cell() {
  local line
  line="$(row "$2")"
  printf '%s' "${line:$(($1 - 1)):1}"
}
expect_cell() {
  local got
  got="$(cell "$1" "$2")"
  [ "$got" = "$3" ] || fail "column $1 row $2: expected '$3', found '$got' ($4)"
}

wait_for '$'
keys "clear; '$lfview' /Djourney.hyp /Ijourney.hyx /1; echo \$? >exit.txt" Enter

# ------------------------------------------------------------ the journey
wait_for ' Welcome [Frame 1] '
wait_for 'Press H for Help'
expect_cell 27 11 '╔' "Welcome's top-left corner, centred"
expect_cell 54 14 '╝' "Welcome's bottom-right corner"
row 12 | grep -qF 'Welcome to the journey.' || fail "Welcome's first line"

keys Down Enter
wait_for ' Details [Frame 2] '
expect_cell 54 14 '╔' "Details opens on Welcome's bottom-right corner"
expect_cell 78 17 '╝' "Details' bottom-right corner"

keys Enter
wait_for ' More [Frame 3] '
expect_cell 33 17 '╔' "More's top-left corner"
expect_cell 54 17 '╗' "More's top-right corner on Details' bottom-left corner"
expect_cell 54 19 '╝' "More's bottom-right corner"

keys H
wait_for 'INSTRUCTIONS'
wait_for 'Back up to previous frame'
keys Space
wait_gone 'INSTRUCTIONS'
screen | grep -qF ' More [Frame 3] ' || fail "closing the instructions uncovers More"
expect_cell 54 19 '╝' "More is as it was left"

keys BSpace
wait_gone ' More [Frame 3] '
expect_cell 54 17 '╚' "backing up uncovers Details' bottom-left corner"
screen | grep -qF ' Details [Frame 2] ' || fail "Details is shown again"

keys Escape
wait_gone ' Details [Frame 2] '
expect_cell 54 14 '╝' "Escape returns to Welcome, its corner uncovered"
screen | grep -qF ' Welcome [Frame 1] ' || fail "Welcome stays"

# The mouse, as the terminal reports it (SGR): a left click is Enter on the
# highlighted button (still Details), a right click is Backspace.
click() { # button code, column, row; pressed and released
  local b=$1 x=$2 y=$3
  keys -l $'\e'"[<$b;$x;${y}M"
  sleep 0.05
  keys -l $'\e'"[<$b;$x;${y}m"
}
click 0 40 12
wait_for ' Details [Frame 2] '
expect_cell 54 14 '╔' "a left click opens the highlighted button's frame"
click 2 40 12
wait_gone ' Details [Frame 2] '
expect_cell 54 14 '╝' "a right click backs up"

# Over a slow line (ssh) a click comes in one piece, its press and release
# in one read, and so do both buttons pressed and let go together: each
# press still counts once, and both buttons are Escape.
at_once() { # button codes pressed in order, then let go in order
  local b out=''
  for b in "$@"; do out+=$'\e'"[<$b;40;12M"; done
  for b in "$@"; do out+=$'\e'"[<$b;40;12m"; done
  keys -l "$out"
}
at_once 0
wait_for ' Details [Frame 2] '
at_once 0
wait_for ' More [Frame 3] '
at_once 0 2
wait_gone ' Details [Frame 2] '
screen | grep -qF ' More [Frame 3] ' && fail "both buttons at once left More open"
screen | grep -qF ' Welcome [Frame 1] ' || fail "both buttons at once return to Welcome"
expect_cell 54 14 '╝' "both buttons at once uncover Welcome's corner"

# A click made at the too-small message, as a key typed there, is dropped:
# the highlighted Details does not open once the terminal is large again.
tmux -L "$sock" resize-window -t "$session" -x 60 -y 20
wait_for "this one is 60 x 20. Please enlarge it."
at_once 0
sleep 0.3
keys -l $'\e'"[<0;40;12M"
sleep 0.3
keys -l $'\e'"[<0;40;12m"
sleep 0.3
tmux -L "$sock" resize-window -t "$session" -x 80 -y 25
wait_for ' Welcome [Frame 1] '
sleep 0.5
screen | grep -qF ' Details [Frame 2] ' && fail "a click at the too-small message opened Details"

keys BSpace
wait_file "$work/exit.txt" "lfview did not end after Backspace from the first frame"
code="$(cat "$work/exit.txt")"
[ "$code" = 0 ] || fail "exit code $code, expected 0"
# The final line stands where DisplayHypertext put the cursor back: row 1
# here, as nothing was asked.  The terminal backend sends the shell's prompt
# below the last row, which on a terminal of exactly 25 rows scrolls row 1
# into the terminal's history: it is read from there too, and said so.
final='DisplayHypertext ended with an error code of 0'
if ! screen | grep -qF "$final"; then
  screen -S -1 -E -1 | grep -qF "$final" ||
    fail "the final line is not readable after the program ended"
  echo "note: the final line was scrolled into the terminal's history by the prompt" >&2
fi
screen | grep -qF '[Frame' && fail "a frame window is left on the screen"

echo "lfview journey: ok"
