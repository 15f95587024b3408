#!/usr/bin/env bash
# LFVIEW in a real terminal (tmux, 80 x 25): what it costs the terminal and
# the machine.  Prints figures; asserts nothing.
#   bytes sent per highlighter move       (goal: under 100)
#   bytes sent to open one frame          (goal: about the window's cells)
#   time from a key to the updated screen
#   CPU used while waiting for five seconds (goal: under 1% of a core)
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
printf '%s\r\n' BLUE YELLOW BLUE WHITE RED WHITE LIGHTGRAY BLACK 2 >"$work/LFX.CFG"
(cd "$work" && "$lfx" /Sbench.txt /Dbench.hyp /Ibench.hyx /PN /ES /CLFX.CFG /BN >lfx.log 2>&1) ||
  { cat "$work/lfx.log" >&2; fail "lfx failed"; }

# The viewer alone in the terminal, so that every byte it sends is counted;
# its pane stays after it ends, so that a failure still shows its screen.
start_terminal "exec '$lfview' /Dbench.hyp /Ibench.hyx /1" 'set -g remain-on-exit on'
out="$work/terminal.out"
: >"$out"
tmux -L "$sock" pipe-pane -t "$session" -o "cat >>'$out'"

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

wait_for ' Menu [Frame 1] '
settle

# One highlighter move: Down, and back with Up, each measured alone.
moves=()
for key in Down Up Down Up Down Up; do
  before=$(size)
  keys "$key"
  settle
  moves+=($(($(size) - before)))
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

# Opening one frame (40 x 10: a window of 44 x 12 = 528 cells), and backing up.
before=$(size)
keys Enter
wait_for '[Frame 2]'
settle
open_bytes=$(($(size) - before))
before=$(size)
keys BSpace
settle
close_bytes=$(($(size) - before))

# CPU used while the viewer waits for a key, over five seconds.
pid=$(tmux -L "$sock" display-message -p -t "$session" '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep 5
t1=$(ticks)
idle_pct=$(awk -v t="$((t1 - t0))" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / 5 }')

sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n 5p)
worst=$(echo "$sorted" | tail -n1)
echo "lfview: bytes per highlighter move: ${moves[*]} (goal: under 100)"
echo "lfview: bytes to open a 44 x 12 frame window: $open_bytes (528 cells); to back up: $close_bytes"
echo "lfview: key to first screen byte: median ${median} us, worst ${worst} us (over 10 moves; includes tmux and polling)"
echo "lfview: CPU while idle for 5 s: ${idle_pct}% of a core (goal: under 1%)"
