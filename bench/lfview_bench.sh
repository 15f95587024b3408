#!/usr/bin/env bash
# LFVIEW in a real terminal (tmux, 80 x 25): what it costs the terminal and
# the machine.  Prints figures; asserts nothing.
#   bytes of the first screen of a 23-line frame, beside less showing the
#     same text where less is installed  (goal: within 2x)
#   bytes of the first screen of a small frame and of backing up from the
#     frame it opens  (goal for the back-up: 130)
#   bytes sent per highlighter move  (goal: at most 72)
#   bytes to open a frame of 40 x 10 and to back up
#   time from a key to the updated screen
#   CPU used and wake-ups (system calls, counted by strace where it is
#     installed) while waiting for five seconds  (goal: none)
# The bytes are measured on two terminal types: xterm-256color, whose
# description says an erase keeps the current background (runs of blanks are
# erased), and screen-256color, whose does not (every blank is written).
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=bench
fail_prefix="lfview bench:"
source "$(dirname "$0")/../tests/e2e/tmux_session.bash"

build="$(cd "$1" && pwd)"
lfx="$build/compiler/lfx"
lfview="$build/viewer/lfview"

# A menu of six buttons, each leading to a frame of 40 x 10 (a window of 44 x 12).
{
  echo ":Menu"
  echo "Choose one of the \\Part 1\\, \\Part 2\\ or \\Part 3\\ frames,"
  echo "or one of \\Part 4\\, \\Part 5\\ and \\Part 6\\."
  for n in 1 2 3 4 5 6; do
    echo ":Part $n"
    for line in 1 2 3 4 5 6 7 8 9 10; do
      printf 'Line %2d of part %d, forty characters wide\n' "$line" "$n"
    done
  done
} >"$work/bench.txt"
# A small frame of two lines with two buttons, and the frame they open.
cat >"$work/small.txt" <<'EOF'
:Welcome
A small frame in the middle of the screen.
See \Topics\ or \More\ here.
:Topics
Back to \Welcome\.
:More
Back to \Welcome\.
EOF
# A frame of 23 lines with eight buttons, as a manual's page has them.
awk 'BEGIN {
  print ":Page"
  for (l = 1; l <= 23; l++) {
    line = sprintf("Line %d of a page of twenty-three lines, as a manual has them", l)
    if (l % 3 == 0) line = line sprintf(", see \\Topic %d\\", l / 3)
    print line
  }
  for (b = 1; b <= 8; b++) printf ":Topic %d\nThe topic.\n", b
}' >"$work/page.txt"
# The page as less shows it: the buttons' text without their backslashes.
sed -n '2,24p' "$work/page.txt" | tr -d '\\' >"$work/page.plain"
printf '%s\r\n' BLUE YELLOW BLUE WHITE RED WHITE LIGHTGRAY BLACK 2 >"$work/LFX.CFG"
for name in bench small page; do
  (cd "$work" && "$lfx" /S$name.txt /D$name.hyp /I$name.hyx /PN /ES /CLFX.CFG /BN >lfx.log 2>&1) ||
    { cat "$work/lfx.log" >&2; fail "lfx failed on $name.txt"; }
done

out="$work/terminal.out"
size() { stat -c %s "$out"; }
now_ns() { date +%s%N; }
# Waits until the terminal output has been quiet for 300 ms.
settle() {
  local before after
  while :; do
    before=$(size)
    sleep 0.3
    after=$(size)
    [ "$before" = "$after" ] && return 0
  done
}
# Runs a command alone in a fresh terminal of type $1, every byte it sends
# counted from its first; its pane stays after it ends, so that a failure
# still shows its screen.
run_alone() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  # A server of its own each time: one still going down on the old socket
  # would take the new session with it.
  sock="lf-$session-$$-$RANDOM"
  rm -f "$work/go"
  : >"$out"
  start_terminal "while [ ! -e go ]; do sleep 0.05; done; exec env TERM=$1 $2" \
    'set -g remain-on-exit on'
  tmux -L "$sock" pipe-pane -t "$session" -o "cat >>'$out'"
  touch "$work/go"
}
# Bytes the terminal is sent after a key, once the screen has settled.
bytes_for() {
  local before
  before=$(size)
  keys "$1"
  settle
  echo $(($(size) - before))
}
view() { echo "'$lfview' /D$1.hyp /I$1.hyx /1"; }

for term in xterm-256color screen-256color; do
  # The first screen of the 23-line frame, and less on the same text.
  run_alone "$term" "$(view page)"
  wait_for ' Page [Frame 1] '
  settle
  page_bytes=$(size)
  less_note="less is not installed"
  if command -v less >/dev/null; then
    run_alone "$term" "env -u LESS -u LESSOPEN -u LESSCLOSE less page.plain"
    wait_for 'Line 23 of a page'
    settle
    less_bytes=$(size)
    less_note="less $less_bytes B, $(awk -v a="$page_bytes" -v b="$less_bytes" 'BEGIN { printf "%.2f", a / b }')x"
  fi
  echo "lfview ($term): first screen of a 23-line frame: $page_bytes B; $less_note (goal: within 2x)"

  # The small frame: its first screen, one of its buttons opened and backed up from.
  run_alone "$term" "$(view small)"
  wait_for ' Welcome [Frame 1] '
  settle
  small_bytes=$(size)
  keys Enter
  wait_for '[Frame 2]'
  settle
  small_back=$(bytes_for BSpace)
  echo "lfview ($term): first screen of a small frame: $small_bytes B; to back up from the frame it opens: $small_back B (goal: 130)"

  # One highlighter move: Down, and back with Up, each measured alone.
  run_alone "$term" "$(view bench)"
  wait_for ' Menu [Frame 1] '
  settle
  moves=()
  for key in Down Up Down Up Down Up; do moves+=("$(bytes_for "$key")"); done
  echo "lfview ($term): bytes per highlighter move: ${moves[*]} (goal: at most 72)"

  # Opening one frame (40 x 10: a window of 44 x 12 = 528 cells), and backing up.
  before=$(size)
  keys Enter
  wait_for '[Frame 2]'
  settle
  open_bytes=$(($(size) - before))
  close_bytes=$(bytes_for BSpace)
  echo "lfview ($term): bytes to open a 44 x 12 frame window: $open_bytes (528 cells); to back up: $close_bytes"
done

# Time from a key to the first byte of the new screen, over ten moves.
times=()
for _ in 1 2 3 4 5 6 7 8 9 10; do
  before=$(size)
  start=$(now_ns)
  keys Down
  while [ "$(size)" = "$before" ]; do sleep 0.001; done
  times+=($((($(now_ns) - start) / 1000)))
  settle
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n 5p)
worst=$(echo "$sorted" | tail -n1)
echo "lfview: key to first screen byte: median ${median} us, worst ${worst} us (over 10 moves; includes tmux and the bench's own polling)"

# CPU used while the viewer waits for a key, over five seconds, and how often
# it woke up meanwhile (its system calls: a wait that sleeps makes none).
pid=$(tmux -L "$sock" display-message -p -t "$session" '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
wakeups="strace is not installed"
t0=$(ticks)
if command -v strace >/dev/null; then
  timeout -s INT 5 strace -f -c -p "$pid" -o "$work/strace.out" 2>"$work/strace.err" || true
  if grep -q 'attach:' "$work/strace.err"; then
    wakeups="strace could not attach: $(head -n1 "$work/strace.err")"
  else
    calls=$(awk '$NF == "total" { print $4 }' "$work/strace.out" 2>/dev/null)
    wakeups="${calls:-0} system calls"
  fi
else
  sleep 5
fi
t1=$(ticks)
idle_pct=$(awk -v t="$((t1 - t0))" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / 5 }')
echo "lfview: while idle for 5 s: ${idle_pct}% of a core, ${wakeups} (goal: none)"
