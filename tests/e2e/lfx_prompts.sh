#!/usr/bin/env bash
# The compiler asked for everything in a real 80 x 25 terminal: no
# parameters, every answer typed (a wrong key at each key prompt), the batch
# file saved under its default name, the database compiled; then the batch
# file, run with LFX120 on the PATH, repeats the compilation without a
# single question.
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=prompts
source "$(dirname "$0")/tmux_session.bash"

build="$(cd "$1" && pwd)"
bin="$build/compiler"

[ -x "$bin/lfx" ] || fail "no lfx in $bin"
[ -e "$bin/LFX120" ] || fail "no LFX120 beside lfx in $bin"

# ------------------------------------------------------------ the files
cat >"$work/guide.txt" <<'EOF'
:Start
Read the \Topics\ first.
:Topics
Back to the \Start\.
EOF
printf '%s\r\n' BLACK LIGHTGRAY BLACK WHITE BLUE YELLOW WHITE BLUE 2 >"$work/lfx.cfg"

# ------------------------------------------------------------ the terminal
# A plain bash that finds lfx and LFX120 on its PATH.
start_terminal "env PS1='$ ' PATH='$bin':\"\$PATH\" bash --norc --noprofile"

expect_row() {
  row "$1" | grep -qF -- "$2" || fail "row $1 does not show '$2' ($3)"
}

wait_for '$'
keys "clear; lfx; echo \$? >first.txt" Enter

# ------------------------------------------------------------ the prompts
wait_for ' Source => '
expect_row 1 'LANTERNFOLIO COMPILER OPTIONS' "the options window's title"
expect_row 11 'SOURCE AND DATABASE FILE NAMES' "the file-names window"
expect_row 8 '  Command: LFX120' "the command line so far"
keys -l 'guide.txt'
keys Enter

wait_for ' Hypertext => '
expect_row 2 '   Source: GUIDE.TXT' "the source name, upper-cased"
expect_row 21 ' GUIDE.HYP ' "the default database in the DEFAULT FILE window"
keys Enter

wait_for ' Index => '
expect_row 3 'HyperText: GUIDE.HYP' "Enter took the default database"
expect_row 21 ' GUIDE.HYX ' "the default index"
keys Enter

wait_for 'sent to the printer? [Y] or [N] => '
keys x
wait_for ' Please press either the "Y" key or the "N" key.'
keys n

wait_for 'or [B]oth? => '
expect_row 5 '    Print: N (Source file not echoed to printer)' "the print answer"
keys q
wait_for ' Please press the "S" key, the "P" key, or the "B" key.'
keys s

wait_for ' Config => '
expect_row 6 '   Errors: S (Error messages displayed on screen only)' "the error answer"
expect_row 21 ' LFX.CFG ' "the default configuration file"
keys Enter

# ------------------------------------------------------------ the batch file
wait_for ' CREATE COMMAND LINE '
expect_row 8 '  Command: LFX120 /SGUIDE.TXT /DGUIDE.HYP /IGUIDE.HYX /PN /ES /CLFX.CFG' \
  "the complete command line"
keys y
wait_for ' Enter the file name => '
expect_row 21 ' GUIDENS (.BAT) ' "the default batch name"
keys -l 'run.bat'
keys Enter
wait_for ' RUN.BAT -- No periods allowed in file names.'
keys Enter

wait_file "$work/first.txt"
code="$(cat "$work/first.txt")"
[ "$code" = 0 ] || fail "the prompted compilation ended with code $code"
wait_for 'Lanternfolio Compiler Version 1.20'
screen | grep -qF 'LANTERNFOLIO COMPILER ' || fail "the compiler's window stays on the screen"
printf 'LFX120 /SGUIDE.TXT /DGUIDE.HYP /IGUIDE.HYX /PN /ES /CLFX.CFG /BN\r\n' >"$work/expected.bat"
cmp -s "$work/GUIDENS.BAT" "$work/expected.bat" || fail "GUIDENS.BAT: $(od -c "$work/GUIDENS.BAT")"
size="$(wc -c <"$work/GUIDE.HYP")"
[ "$size" = $((80 * 7)) ] || fail "GUIDE.HYP holds $size bytes, expected $((80 * 7))"
[ "$(wc -c <"$work/GUIDE.HYX")" = $((38 * 2)) ] || fail "GUIDE.HYX size"
cp "$work/GUIDE.HYP" "$work/first.hyp"

# ------------------------------------------------------------ the repeat
rm "$work/GUIDE.HYP" "$work/GUIDE.HYX"
keys "clear; sh GUIDENS.BAT; echo \$? >second.txt" Enter
wait_file "$work/second.txt"
code="$(cat "$work/second.txt")"
[ "$code" = 0 ] || fail "the batch file's compilation ended with code $code"
wait_for 'Lanternfolio Compiler Version 1.20'
screen | grep -qF ' Source => ' && fail "the batch file's run asked for the source"
screen | grep -qF 'CREATE COMMAND LINE' && fail "the batch file's run offered the dialog"
cmp -s "$work/GUIDE.HYP" "$work/first.hyp" || fail "the repeat wrote another database"

echo "lfx prompts: ok"
