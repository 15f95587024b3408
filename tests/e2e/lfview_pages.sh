#!/usr/bin/env bash
# Reading in order and the keys window in a real 80 x 25 terminal: PgDn pages
# through a long text, frame after frame in place of the top window, to its
# end (the bell, nothing else) and PgUp back, and Backspace still closes the
# top window; ? opens the keys window three levels deep, Backspace closes it,
# F1 opens it again and Esc closes it; H still shows the instructions.
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=pages
source "$(dirname "$0")/tmux_session.bash"

build="$(cd "$1" && pwd)"
lfx="$build/compiler/lfx"
lfview="$build/viewer/lfview"

# Contents leads to Part 1 and to Glossary; Part 1 to Part 2 continue a long
# text of five parts, each a full-height page.
{
  printf ':Contents\nRead \\Part 1\\ on, or the \\Glossary\\.\n'
  for n in 1 2 3 4 5; do
    printf ':Part %d\n' "$n"
    for line in $(seq 1 22); do printf 'Part %d, line %d of the long text.\n' "$n" "$line"; done
    if [ "$n" = 1 ]; then printf 'On to the \\Glossary\\.\n'; else printf 'Page %d of 5.\n' "$n"; fi
  done
  printf ':Glossary\nPage: a frame of the text. Back to \\Contents\\.\n'
} >"$work/pages.txt"
(cd "$work" && "$lfx" pages.txt >lfx.log 2>&1) ||
  { cat "$work/lfx.log" >&2; fail "lfx could not compile the pages"; }

start_terminal '' 'set -g bell-action any' 'set -g visual-bell off'
wait_for '$'

open_viewer() {
  rm -f "$work/exit.txt"
  keys "clear; '$lfview' pages.HYP; echo \$? >exit.txt" Enter
  wait_for ' Contents [Frame 1] '
}
expect_end() {
  wait_file "$work/exit.txt" "lfview did not end ($1)"
  local code
  code="$(cat "$work/exit.txt")"
  [ "$code" = 0 ] || fail "exit code $code, expected 0 ($1)"
  screen | grep -qF '[Frame' && fail "a window is left on the screen ($1)"
  return 0
}
# Whether the session's window has rung the bell.
rang() { [ "$(tmux -L "$sock" display-message -p -t "$session" '#{window_bell_flag}')" = 1 ]; }

# ------------------------------------------------------------ pages
open_viewer
keys Enter
wait_for ' Part 1 [Frame 2] '
for n in 2 3 4 5; do
  keys PageDown
  wait_for " Part $n [Frame 2] "
  wait_for "Part $n, line 22 of the long text."
  lacks "Part $((n - 1)) [Frame" || fail "Part $((n - 1)) is still on the path under Part $n"
done
# Space is PgDn too: from Part 5 the next frame is Glossary, then the end.
keys Space
wait_for ' Glossary [Frame 2] '
before="$(screen)"
rang && fail "the bell rang before the last frame"
keys PageDown
sleep 0.3
[ "$(screen)" = "$before" ] || fail "PgDn at the last frame changed the screen"
within_10s rang || fail "PgDn at the last frame rang no bell"
# Back with PgUp, a page at a time, the depth staying 2.
keys PageUp
wait_for ' Part 5 [Frame 2] '
for n in 4 3 2 1; do
  keys PageUp
  wait_for " Part $n [Frame 2] "
done
keys PageUp
wait_for ' Contents [Frame 2] '
# Backspace closes the top window: the first frame, as it was left.
keys BSpace
wait_gone ' Contents [Frame 2] '
shows ' Contents [Frame 1] ' || fail "Backspace did not lead back to the first frame"
lacks '[Frame 2]' || fail "Backspace left a second window"
keys BSpace
expect_end "paging to the end and back"

# ------------------------------------------------------------ the keys window
# Three levels deep (Contents, Part 1, Glossary), ? lists every key.
open_viewer
keys Enter
wait_for ' Part 1 [Frame 2] '
keys Enter
wait_for ' Glossary [Frame 3] '
deep="$(screen)"
keys '?'
wait_for ' Keys [Frame 4] '
for line in 'Up         wheel up      the highlighter to the button before' \
  'Backspace  right button  close the top window, back to the one below' \
  "PgDn                     the next frame of the database, in this one's place" \
  'Space                    the next frame' 'PgUp                     the previous frame' \
  'q                        quit at once' '/                        find a text in every frame' \
  'n                        find it again' 'g                        go to a frame by its tag' \
  'r                        the frames that link to this one' \
  '?                        the list of these keys' 'F1                       the list of these keys' \
  'H                        the instructions'; do
  shows "$line" || fail "the keys window lacks '$line'"
done
shows ' Backspace or Esc closes ' || fail "the keys window does not say how it closes"
keys BSpace
wait_gone ' Keys [Frame 4] '
[ "$(screen)" = "$deep" ] || fail "closing the keys window did not uncover the path as it was"
keys F1
wait_for ' Keys [Frame 4] '
keys Escape
wait_gone ' Keys [Frame 4] '
shows ' Glossary [Frame 3] ' || fail "Esc in the keys window went further than the keys window"

# H still shows the instructions, and any key closes them.
keys H
wait_for ' INSTRUCTIONS '
shows 'Back up to previous frame' || fail "H did not show the instructions of a deeper frame"
keys x
wait_gone ' INSTRUCTIONS '
[ "$(screen)" = "$deep" ] || fail "the instructions did not leave the path as it was"
keys q
expect_end "the keys window"
