#!/usr/bin/env bash
# The viewer's screen on terminals of every kind, in a real 80 x 25 terminal:
#   - on a terminal whose description says it erases in the current
#     background (xterm-256color, which tmux does not honour), every cell of
#     the screen still carries its own background, so a light theme's default
#     background shows nowhere, not even in empty rows;
#   - on a terminal without colours (vt100) the buttons are underlined and
#     the text is not, so buttons differ from text beside the highlighter.
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=look
source "$(dirname "$0")/tmux_session.bash"

build="$(cd "$1" && pwd)"
lfx="$build/compiler/lfx"
lfview="$build/viewer/lfview"

cat >"$work/look.txt" <<'EOF'
:Welcome
A small frame in the middle of the screen.
See \Topics\ or \More\ here.
:Topics
Back to \Welcome\.
:More
Back to \Welcome\.
EOF
printf '%s\r\n' BLUE WHITE BLUE LIGHTCYAN BLUE YELLOW LIGHTGRAY BLACK 2 >"$work/LFX.CFG"
(cd "$work" && "$lfx" /Slook.txt /Dlook.hyp /Ilook.hyx /PN /ES /CLFX.CFG /BN >lfx.log 2>&1) ||
  { cat "$work/lfx.log" >&2; fail "lfx could not compile the frame"; }

# Reads a capture with colours on standard input and names the first cell
# shown in the terminal's default background, or left as the terminal's
# cleared space (none: prints nothing).  tmux
# sends only changes, so the background is followed through every SGR.
default_cells() {
  perl -CSD -ne '
    BEGIN { $bg = 0; $row = 0 }
    $row++; chomp; my $col = 0;
    while (length) {
      if (s/^\e\[([0-9;]*)m//) {
        my @p = split /;/, $1; @p = (0) unless @p;
        for (my $i = 0; $i < @p; $i++) {
          my $v = $p[$i];
          if ($v == 0 || $v == 49) { $bg = 0 }
          elsif (($v >= 40 && $v <= 47) || ($v >= 100 && $v <= 107)) { $bg = 1 }
          elsif ($v == 48) { $bg = 1; $i += $p[$i + 1] == 5 ? 2 : 4 }
          elsif ($v == 38) { $i += $p[$i + 1] == 5 ? 2 : 4 }
        }
      } elsif (s/^\e[^m]*m//) {
      } else {
        s/^(.)//s; $col++;
        if (!$bg) { print "row $row, column $col\n"; exit }
      }
    }
    # tmux leaves out the cleared cells at the end of a row.
    if ($col < 80) { print "row $row, column " . ($col + 1) . " (not drawn)\n"; exit }'
}

start_terminal "env TERM=xterm-256color $lfview /Dlook.hyp /Ilook.hyx /1"
wait_for "A small frame"
[ "$(screen -e -N | wc -l)" -ge 25 ] || fail "the capture has fewer than 25 rows"
where="$(screen -e -N | head -25 | default_cells)"
[ -z "$where" ] || fail "a cell in the terminal's default background at $where"
# Esc on the first frame ends the viewer, and with it the terminal.
keys Escape
gone() { ! tmux -L "$sock" has-session -t "$session" 2>/dev/null; }
within_10s gone || fail "the viewer did not end on Esc"
sleep 0.2

start_terminal "env TERM=vt100 $lfview /Dlook.hyp /Ilook.hyx /1"
wait_for "A small frame"
row_text="$(screen -e | grep -F 'here.')"
shown() { printf '%s' "$row_text" | cat -v; }
# A pattern for SGR codes, one of them holding the parameter $1, with
# perhaps further codes after it.
esc=$'\e'
sgr_with() { echo "$esc\\[([0-9]*;)*$1(;[0-9]*)*m($esc\\[[0-9;]*m)*"; }
# The highlighter stands on Topics (reverse); More is a button, underlined;
# the text around them is bold (white) and not underlined.
printf '%s' "$row_text" | grep -qE "$(sgr_with 4)More" ||
  fail "the button More is not underlined: $(shown)"
printf '%s' "$row_text" | grep -qE "$(sgr_with 7)Topics" ||
  fail "the highlighted Topics is not reversed: $(shown)"
if printf '%s' "$row_text" | grep -qE "$(sgr_with 4)[^$esc]*here"; then
  fail "the text beside the buttons is underlined: $(shown)"
fi
keys Escape
echo "terminal look: every cell in its own background; buttons underlined without colours"
