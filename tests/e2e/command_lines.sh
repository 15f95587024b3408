#!/usr/bin/env bash
# Both programs' real command lines: the first word alone chooses the form,
# the DOS tail is read by the DOS grammar (blanks after a switch letter, bare
# words), "mixes the two forms" only where the POSIX form meets a switch, a
# missing DOS source is not found whatever its length, and a POSIX FRAME that
# is not in the index is said before the screen opens, with the nearest tags.
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=lines
source "$(dirname "$0")/tmux_session.bash"

build="$(cd "$1" && pwd)"
lfx="$build/compiler/lfx"
lfview="$build/viewer/lfview"

cat >"$work/HELP.TXT" <<'EOF'
:Start
The first frame; see the \Intro\.
:Intro
The introduction, back to \Start\.
:Boissons
Drinks.
EOF
printf '%s\r\n' BLUE YELLOW BLUE WHITE RED WHITE LIGHTGRAY BLACK 2 >"$work/LFX.CFG"

# Runs a command line in $work with no terminal at all; leaves its exit code
# in $code, its standard output in $work/out and its standard error in $err.
run() {
  set +e
  err="$(cd "$work" && "$@" </dev/null 2>&1 >"$work/out")"
  code=$?
  set -e
}
expect() { # code, text the standard error must hold (or ""), what was run
  [ "$code" = "$1" ] || fail "'$3' ended with code $code, expected $1 (said: $err)"
  [ -z "$2" ] || [[ "$err" == *"$2"* ]] || fail "'$3' did not say '$2' but: $err"
}

# ------------------------------------------------------------ lfx
# After a DOS first word every word is the DOS grammar's: the word without a
# slash is ignored, X/SHELP.TXT counts from its slash and replaces NOPE.TXT.
run "$lfx" /SNOPE.TXT junk X/SHELP.TXT
expect 0 "" "lfx /SNOPE.TXT junk X/SHELP.TXT"
[ -s "$work/HELP.HYP" ] && [ -s "$work/HELP.HYX" ] || fail "lfx /SNOPE.TXT junk X/SHELP.TXT wrote no HELP.HYP"
grep -qF 'Command: LFX120 /SHELP.TXT /DHELP.HYP' "$work/out" || fail "lfx did not compile HELP.TXT: $(cat "$work/out")"
rm -f "$work/HELP.HYP" "$work/HELP.HYX"

# "/S HELP.TXT" is the switch S without a value and a bare word: no source,
# so the DOS form asks for one, and standard input has no answer.
run "$lfx" /S HELP.TXT
expect 100 "standard input ended while an option was being asked for" "lfx /S HELP.TXT"
grep -qF 'Please enter the name of the source text file' "$work/out" || fail "lfx /S HELP.TXT asked nothing: $(cat "$work/out")"
[ ! -e "$work/HELP.HYP" ] || fail "lfx /S HELP.TXT compiled"

# A DOS source that is not there is not found, even past 67 characters, where
# the names cut to 67 would be one file.
long="/S$(printf 'A%.0s' $(seq 70)).TXT"
run "$lfx" "$long"
expect 1 "" "lfx $long"
grep -qF 'HyperText Compiler terminating with code 1' "$work/out" || fail "lfx $long: $(cat "$work/out")"

# The POSIX form meeting a switch after its first word.
run "$lfx" HELP.TXT /D other.hyp
expect 64 "'/D other.hyp' mixes the two forms" "lfx HELP.TXT /D other.hyp"
# The POSIX form's missing source is not found before the same-file check.
run "$lfx" -o NOSUCH.TXT NOSUCH.TXT
expect 1 "not found" "lfx -o NOSUCH.TXT NOSUCH.TXT"

(cd "$work" && "$lfx" HELP.TXT >lfx.log 2>&1) || fail "lfx HELP.TXT failed: $(cat "$work/lfx.log")"

# ------------------------------------------------------------ lfview, no screen
run "$lfview" HELP.HYP /I HELP.HYX
expect 64 "'/I HELP.HYX' mixes the two forms" "lfview HELP.HYP /I HELP.HYX"

# A FRAME the index does not hold: said at once, the nearest tags with it.
while IFS='|' read -r frame said; do
  run "$lfview" HELP.HYP "$frame"
  expect 56 "$said" "lfview HELP.HYP $frame"
  [ ! -s "$work/out" ] || fail "lfview HELP.HYP $frame wrote on standard output"
done <<'EOF'
Nowhere|lfview: HELP.HYP has no frame 'Nowhere'
Intor|lfview: HELP.HYP has no frame 'Intor'; did you mean 'Intro'?
Boisons|did you mean 'Boissons'?
boisSONS s|did you mean 'Boissons'?
EOF
# A frame that is there goes on to the screen, which is not a terminal here.
run "$lfview" HELP.HYP intro
expect 50 "standard output is not a terminal" "lfview HELP.HYP intro"

# ------------------------------------------------------------ lfview on a screen
start_terminal
wait_for '$'
view() { # command line; waits for its end; $code is its exit code
  rm -f "$work/exit.txt"
  keys "clear; $1; echo \$? >exit.txt" Enter
}
ended() {
  wait_file "$work/exit.txt" "'$1' did not end"
  code="$(cat "$work/exit.txt")"
}

# The viewer's documented tail, blanks after the letters.
for line in "'$lfview' /d help.hyp /i help.hyx /f intro" "'$lfview' /D help.hyp /I help.hyx /F Intro"; do
  view "$line"
  wait_for ' Intro [Frame 1] '
  keys BSpace
  ended "$line"
  [ "$code" = 0 ] || fail "'$line' ended with code $code"
done
line="'$lfview' /D help.hyp /I help.hyx /1"
view "$line"
wait_for ' Start [Frame 1] '
keys BSpace
ended "$line"
[ "$code" = 0 ] || fail "'$line' ended with code $code"

# The DOS form's /F keeps its 200.
line="'$lfview' /DHELP.HYP /IHELP.HYX /FNOWHERE"
view "$line"
ended "$line"
[ "$code" = 55 ] || fail "'$line' ended with code $code, expected 55"
shows 'DisplayHypertext ended with an error code of 200' || fail "'$line' did not end with 200"
