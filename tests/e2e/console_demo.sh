#!/usr/bin/env bash
# The console layer on a real terminal: the demo program in tmux at 80 x 25.
# It must show its CP437 glyphs in colour, deliver the keys a PC keyboard
# gave (extended keys as 0 and the scan code, typed characters in CP437) and
# the mouse, ask for a larger terminal while it is too small (dropping every
# key typed meanwhile, Esc too) and redraw when it is large enough, and on
# leaving give the terminal back usable with its last screen still readable.
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=console
source "$(dirname "$0")/tmux_session.bash"

build="$(cd "$1" && pwd)"
demo="$build/tests/console_demo"

[ -x "$demo" ] || fail "no console demo at $demo"

# The terminal tmux itself is, where this machine knows it.
term=screen-256color
if infocmp tmux-256color >/dev/null 2>&1; then term=tmux-256color; fi
start_terminal "" "set -g default-terminal $term"
keys "clear; '$demo'; echo \"EXIT=\$?\"" Enter
wait_for "Press keys; Esc ends."

# ------------------------------------------------------------ glyphs, colours
first="$(screen)"
for glyph in ╔ ═ ╗ ║ ╚ ╝ ☺ ▒ █ ░ ◄ ► ↑ ↓ → ←; do
  grep -qF -- "$glyph" <<<"$first" || fail "glyph $glyph not shown"
done
[ "$(row 1 | tr -d ' ')" = "" ] || fail "row 1 should be blank"
row 2 | grep -qF "╔═════════════════════════ Lanternfolio console demo ════" ||
  fail "the box's top row is not where it belongs"
bottom="$(row 24)"
[ "${bottom:1:1}" = "╚" ] || fail "the box's bottom-left corner is not at column 2, row 24"
colours="$(screen -e)"
# Yellow on blue (the box) and light green (the first colour bar).
grep -qF $'\033[93m' <<<"$colours" || grep -qF $'\033[1m' <<<"$colours" ||
  fail "no bright foreground in the capture"
grep -qF $'\033[44m' <<<"$colours" || fail "no blue background in the capture"

# ------------------------------------------------------------ keys
key() {  # key <tmux key> <expected text on the status row>
  keys "$1"
  wait_for "$2"
}
key Up "Key 1: 0 72"
key F1 "Key 2: 0 59"
key F10 "Key 3: 0 68"
key Home "Key 4: 0 71"
key PageDown "Key 5: 0 81"
key DC "Key 6: 0 83"
key BSpace "Key 7: 8 "
key Tab "Key 8: 9 "
key Enter "Key 9: 13 "
keys -l "é"
wait_for "Key 10: 130 "

# ------------------------------------------------------------ the mouse
# SGR reports as a terminal sends them: left press at column 10, row 5,
# then its release.
keys -l $'\033[<0;10;5M'
wait_for "Mouse: buttons 1 x 72 y 32"
keys -l $'\033[<0;10;5m'
wait_for "Mouse: buttons 0 x 72 y 32"

# ------------------------------------------------------------ too small
tmux -L "$sock" resize-window -t "$session" -x 60 -y 20
wait_for "this one is 60 x 20. Please enlarge it."
screen | grep -qF "Lanternfolio" || fail "the too-small message lost its start"
screen | grep -qF "║" && fail "the program's screen shows through the message"
keys Up  # dropped: nothing to act on
sleep 0.3
keys Escape  # dropped too, though it is settled only after its delay
sleep 0.6
keys Escape  # and one typed just before the terminal grows
tmux -L "$sock" resize-window -t "$session" -x 80 -y 25
wait_for "Lanternfolio console demo"
sleep 0.3
screen | grep -qF "Key 11" && fail "a key typed at the too-small message reached the program"
wait_for "Key 10: 130 "
grep -qF "☺" <<<"$(screen)" || fail "not redrawn after the resize"

# ------------------------------------------------------------ the end
keys Escape
wait_for "EXIT=7"
after="$(screen)"
grep -qF "Ended by Esc." <<<"$after" || fail "the last screen is not readable after the end"
grep -qF "Key 11: 27 " <<<"$after" || fail "Esc was not read as 27"
grep -qF "☺" <<<"$after" || fail "the glyphs are gone after the end"
flags="$(tmux -L "$sock" display-message -p -t "$session" \
  '#{mouse_any_flag}#{mouse_sgr_flag}#{alternate_on}#{cursor_flag}')"
[ "$flags" = "0001" ] ||
  fail "terminal not given back (mouse any, mouse SGR, alternate screen, cursor): $flags"
keys "echo usable-\$((6*7))" Enter
wait_for "usable-42"

# A program that ends right after drawing leaves its screen too.
keys "clear; '$demo' write; echo \"EXIT=\$?\"" Enter
wait_for "EXIT=0"
wait_for "Written; the program ends."

# Ctrl-C ends a waiting program as Ctrl-Break did, with the terminal back.
keys "clear; '$demo'; echo \"EXIT=\$?\"" Enter
wait_for "Press keys; Esc ends."
keys C-c
wait_for "EXIT=255"
wait_for "Interrupted by Ctrl-C"
flags="$(tmux -L "$sock" display-message -p -t "$session" '#{mouse_any_flag}#{alternate_on}')"
[ "$flags" = "00" ] || fail "terminal not given back after Ctrl-C: $flags"

echo "console demo: all checks passed"
