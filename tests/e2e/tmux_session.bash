# The set-up every script shares that drives a program in a real terminal: a
# scratch folder, a tmux server of its own, and the means to read and type on
# its screen.  Sourced, not run (the .bash ending keeps it out of the tests).
#   session      set by the caller before sourcing: the session's name, from
#                which the socket is named, so parallel runs never meet
#   fail_prefix  may be set before sourcing: what begins a failure's message
# Provides $work (removed on exit), $sock, and the functions below.
: "${session:?set session=<name> before sourcing tmux_session.bash}"
fail_prefix="${fail_prefix:-FAIL:}"

export LC_ALL=C.UTF-8 LANG=C.UTF-8
work="$(mktemp -d)"
sock="lf-$session-$$-$RANDOM"

cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The screen as text; further arguments go to capture-pane (-e for colours,
# -S/-E for the history).
screen() { tmux -L "$sock" capture-pane -p -t "$session" "$@"; }
# One row of the screen (1-based).
row() { screen | sed -n "${1}p"; }
keys() { tmux -L "$sock" send-keys -t "$session" "$@"; }

# Says what went wrong and, while the session stands, what the screen showed.
fail() {
  echo "$fail_prefix $*" >&2
  if tmux -L "$sock" has-session -t "$session" 2>/dev/null; then
    echo "---- screen ----" >&2
    screen >&2 || true
    echo "----------------" >&2
  fi
  exit 1
}

# Runs a command every 0.1 s until it succeeds, for up to 10 s; says whether
# it did.
within_10s() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
shows() { screen | grep -qF -- "$1"; }
lacks() { ! shows "$1"; }
# Waits until the screen shows, or no longer shows, a fixed text.
wait_for() { within_10s shows "$1" || fail "the screen never showed '$1'"; }
wait_gone() { within_10s lacks "$1" || fail "the screen still shows '$1'"; }
# Waits until a file is there and not empty; $2 says what its absence means.
wait_file() { within_10s test -s "$1" || fail "${2:-$1 never appeared}"; }

# Starts the session: an 80 x 25 terminal in $work running $1 (by default a
# plain bash with the prompt "$ ").  Further arguments are tmux.conf lines set
# after the usual ones, so they may also replace one of them.
start_terminal() {
  local command="${1:-env PS1='\$ ' bash --norc --noprofile}"
  printf '%s\n' 'set -g status off' 'set -g default-terminal screen-256color' \
    'set -sg escape-time 0' "${@:2}" >"$work/tmux.conf"
  tmux -L "$sock" -f "$work/tmux.conf" new-session -d -s "$session" -x 80 -y 25 -c "$work" \
    "$command"
}
