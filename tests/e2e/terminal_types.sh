#!/usr/bin/env bash
# Terminals that cannot draw the screen, in a real terminal (tmux at 80 x 25):
# TERM unset, a terminal type this machine does not know, one without cursor
# addressing (dumb), and standard input that is not the terminal.  LFX then
# writes its messages as plain lines and compiles; LFVIEW says why it cannot
# show a frame, naming the terminal type, and ends with code 50.  The size
# message is for terminals that are really too small (console_demo.sh).
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=termtypes
source "$(dirname "$0")/tmux_session.bash"

build="$(cd "$1" && pwd)"
lfx="$build/compiler/lfx"
lfview="$build/viewer/lfview"
cp "$2/examples/LFX.CFG" "$work/"
printf ':Start\nA frame with a \\Next\\ button.\n:Next\nThe next frame.\n' >"$work/types.txt"

start_terminal
wait_for '$'

# Runs a command line in the terminal and waits for its exit code.
run() {
  rm -f "$work/exit.txt"
  keys "clear; $1; echo \$? >exit.txt" Enter
  wait_file "$work/exit.txt" "'$1' did not end"
  cat "$work/exit.txt"
}

# ------------------------------------------------------------ LFX in lines
code="$(run "TERM=dumb '$lfx' /Stypes.txt /Dtypes.hyp /Itypes.hyx /PN /ES /CLFX.CFG /BN")"
[ "$code" = 0 ] || fail "lfx on a dumb terminal ended with code $code, expected 0"
[ -s "$work/types.hyp" ] || [ -s "$work/TYPES.HYP" ] || fail "lfx on a dumb terminal wrote no database"
screen | grep -qx 'Lanternfolio Compiler Version 1.20' ||
  fail "lfx on a dumb terminal did not write its messages as plain lines"
screen | grep -q $'\e' && fail "lfx on a dumb terminal left control sequences on it"

# ------------------------------------------------------------ LFVIEW refuses
view="'$lfview' /Dtypes.hyp /Itypes.hyx /1"
cannot='LFVIEW cannot display a hypertext on this terminal: '
check_refusal() { # command line, what the message must say after $cannot
  local code
  code="$(run "$1")"
  [ "$code" = 50 ] || fail "'$1' ended with code $code, expected 50"
  # The message is longer than a row: read with the wrapped rows joined.
  screen -J | grep -qF -- "$cannot$2" || fail "'$1' did not say '$cannot$2'"
  shows 'at least 80 x 25' && fail "'$1' spoke of the terminal's size"
  shows '[Frame' && fail "'$1' showed a frame"
  return 0
}
check_refusal "TERM=dumb $view" 'the terminal type "dumb" has no cursor addressing.'
check_refusal "TERM=no-such-terminal $view" 'the terminal type "no-such-terminal" is not known here.'
check_refusal "env -u TERM $view" 'TERM is not set.'
check_refusal "$view </dev/null" 'standard input is not a terminal.'

# And where it can draw, it does.
keys "clear; $view" Enter
wait_for ' Start [Frame 1] '
keys Escape
wait_gone ' Start [Frame 1] '

echo "terminal types: ok"
