#!/usr/bin/env bash
# Reading a Markdown set and named buttons in a real 80 x 25 terminal: a
# cross-file link leads into a section long enough for three frames, PgDn
# pages through it to its end (the bell, nothing else) and PgUp back, and
# Backspace closes the top window; then a hypertext source's named button
# shows its own text, Enter opens its target, and what links here (r) on the
# target shows the line with that text.
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=mdreading
source "$(dirname "$0")/tmux_session.bash"

build="$(cd "$1" && pwd)"
lfx="$build/compiler/lfx"
lfview="$build/viewer/lfview"

mkdir "$work/docs"
cat >"$work/docs/guide.md" <<'EOF_MD'
# Guide

Start with [the list of entries](reference.md#long-list).
EOF_MD
{
  printf '# Reference\n\n## Long list\n\n```\n'
  for n in $(seq 1 60); do printf 'Entry %d of the long list.\n' "$n"; done
  printf '```\n'
} >"$work/docs/reference.md"
(cd "$work" && "$lfx" -o guide.HYP docs/guide.md docs/reference.md >lfx.log 2>&1) ||
  { cat "$work/lfx.log" >&2; fail "lfx could not compile the Markdown set"; }

cat >"$work/named.txt" <<'EOF_SRC'
:Contents
Read the \first steps|Getting started\ now.
:Getting started
Install it, then read on.
EOF_SRC
(cd "$work" && "$lfx" named.txt >lfx-named.log 2>&1) ||
  { cat "$work/lfx-named.log" >&2; fail "lfx could not compile the named button"; }

start_terminal '' 'set -g bell-action any' 'set -g visual-bell off'
wait_for '$'
rang() { [ "$(tmux -L "$sock" display-message -p -t "$session" '#{window_bell_flag}')" = 1 ]; }
open_viewer() {
  rm -f "$work/exit.txt"
  keys "clear; '$lfview' $1; echo \$? >exit.txt" Enter
}
expect_end() {
  wait_file "$work/exit.txt" "lfview did not end ($1)"
  [ "$(cat "$work/exit.txt")" = 0 ] || fail "exit code $(cat "$work/exit.txt") ($1)"
}

# ------------------------------------------------------------ the Markdown set
open_viewer guide.HYP
wait_for ' Guide [Frame 1] '
wait_for 'Start with the list of entries.'
keys Enter
wait_for ' Long list [Frame 2] '
wait_for 'Entry 1 of the long list.'
for part in 2 3; do
  keys PageDown
  wait_for " Long list ($part/3) [Frame 2] "
done
wait_for 'Entry 60 of the long list.'
before="$(screen)"
rang && fail "the bell rang before the end of the set"
keys PageDown
sleep 0.3
[ "$(screen)" = "$before" ] || fail "PgDn at the last frame changed the screen"
within_10s rang || fail "PgDn at the last frame rang no bell"
keys PageUp
wait_for ' Long list (2/3) [Frame 2] '
keys PageUp
wait_for ' Long list [Frame 2] '
shows 'Entry 1 of the long list.' || fail "PgUp did not come back to the section's first part"
keys BSpace
wait_gone ' Long list [Frame 2] '
shows ' Guide [Frame 1] ' || fail "Backspace did not lead back to the first frame"
lacks '[Frame 2]' || fail "Backspace left a second window"
keys q
expect_end "the Markdown set"

# ------------------------------------------------------------ a named button
keys clear Enter
open_viewer named.HYP
wait_for ' Contents [Frame 1] '
wait_for 'Read the first steps now.'
lacks 'Getting started' || fail "the named button shows its target's tag"
keys Enter
wait_for ' Getting started [Frame 2] '
keys r
wait_for ' to Getting started '
shows 'Read the first steps now.' || fail "what links here does not show the named button's text"
shows 'Contents' || fail "what links here does not name the linking frame"
keys q
expect_end "the named button"
echo "markdown reading journey: ok"
