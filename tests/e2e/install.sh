#!/usr/bin/env bash
# The installed programs, used as a new user would: `make install` staged
# under a DESTDIR, then, with nothing but the installed files on the PATH, a
# first hypertext compiled in the POSIX form in a folder without LFX.CFG and
# opened with `lfview help.HYP` in a real 80 x 25 terminal; --help and
# --version; the installed manual pages rendered without a warning.  The
# programs run from the staged folder, not the prefix they were installed
# for, so finding the installed LFX.CFG shows that a relocated prefix works.
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=install
source "$(dirname "$0")/tmux_session.bash"
build="$(cd "$1" && pwd)"

# ------------------------------------------------------------ install
stage="$work/d"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
for file in bin/lfx bin/lfview share/man/man1/lfx.1 share/man/man1/lfview.1 \
  share/lanternfolio/LFX.CFG share/lanternfolio/TOUR.TXT share/doc/lanternfolio/README.md; do
  [ -f "$stage/usr/$file" ] || fail "not installed: usr/$file"
done
[ "$(readlink "$stage/usr/bin/LFX120")" = lfx ] || fail "bin/LFX120 is not a link to lfx"
# lfweb and the viewer's files for the browser come from the web build,
# when there is one.
web_build="$(sed -n 's/^LF_WEB_BUILD:PATH=//p' "$build/CMakeCache.txt")"
if [ -f "$web_build/web/files/lfview.wasm" ]; then
  for file in bin/lfweb share/lanternfolio/web/lfstatic.css share/lanternfolio/web/lfview.wasm; do
    [ -f "$stage/usr/$file" ] || fail "not installed: usr/$file"
  done
fi
bin="$stage/usr/bin"
export PATH="$bin:/usr/bin:/bin"

# ------------------------------------------------------------ --help, --version
for program in lfx lfview; do
  out="$("$program" --help)" || fail "$program --help ended with code $?"
  case "$out" in "Usage: $program [OPTIONS] "*) ;; *) fail "$program --help said: $out" ;; esac
  [ "$("$program" --version)" = "$program (Lanternfolio) 1.20" ] ||
    fail "$program --version said: $("$program" --version)"
  set +e
  err="$("$program" --no-such-option 2>&1 >/dev/null)"
  code=$?
  set -e
  [ "$code" = 64 ] || fail "$program --no-such-option ended with code $code, expected 64"
  case "$err" in *"unknown option '--no-such-option'"*"Usage: $program "*) ;;
    *) fail "$program --no-such-option said: $err" ;; esac
done
[ "$(LFX120 --version)" = "lfx (Lanternfolio) 1.20" ] || fail "LFX120 is not lfx"

# ------------------------------------------------------------ manual pages
if command -v groff >/dev/null; then
  for page in lfx lfview lfweb; do
    warnings="$(groff -man -ww -z "$stage/usr/share/man/man1/$page.1" 2>&1)"
    [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
    groff -man -Tutf8 -P-c -P-b -P-u "$stage/usr/share/man/man1/$page.1" 2>/dev/null |
      grep -q "EXIT STATUS" ||
      fail "$page.1 renders without its EXIT STATUS section"
  done
elif command -v mandoc >/dev/null; then
  mandoc -Tlint -W warning "$stage/usr/share/man/man1/"{lfx,lfview,lfweb}.1 ||
    fail "mandoc warns about the manual pages"
else
  fail "neither groff nor mandoc is installed to check the manual pages (.ci/run installs groff-base)"
fi

# ------------------------------------------------------------ a first hypertext
first="$work/first"
mkdir "$first"
cat >"$first/help.txt" <<'TEXT'
:Welcome
Welcome to my first hypertext.
Read about \Topics\ next.
:Topics
Buttons lead to frames; Backspace goes \Welcome\ back.
TEXT
(cd "$first" && lfx help.txt) >"$work/lfx.out" 2>"$work/lfx.err" ||
  { cat "$work/lfx.err" >&2; fail "lfx help.txt ended with code $?"; }
[ ! -s "$work/lfx.out" ] || fail "lfx wrote on standard output: $(cat "$work/lfx.out")"
expected="lfx: configuration: $stage/usr/share/lanternfolio/LFX.CFG (the installed default)
lfx: help.txt: 0 errors, 0 warnings; wrote help.HYP and help.HYX"
[ "$(cat "$work/lfx.err")" = "$expected" ] || fail "lfx said: $(cat "$work/lfx.err")"
[ -s "$first/help.HYP" ] && [ -s "$first/help.HYX" ] || fail "no help.HYP and help.HYX written"
[ ! -e "$first/LPT1" ] || fail "the POSIX form printed"
listing="$(cd "$first" && lfx --listing help.txt 2>/dev/null)" || fail "lfx --listing failed"
[ "$(head -1 <<<"$listing")" = "Listing of LFX Source File -- help.txt" ] ||
  fail "lfx --listing wrote: $listing"
[ "$(tail -1 <<<"$listing")" = "*** End of File ***" ] || fail "the listing does not end: $listing"

# The same hypertext published for a browser by the installed lfweb.
if [ -x "$bin/lfweb" ]; then
  lfweb "$first/help.HYP" "$work/site" >"$work/lfweb.out" 2>&1 ||
    { cat "$work/lfweb.out" >&2; fail "lfweb ended with code $?"; }
  for file in index.html Topics.html lfview.js lfview.wasm lfview.js.gz lfview.wasm.gz HELP.HYP \
    HELP.HYP.000 HELP.HYX; do
    [ -s "$work/site/$file" ] || fail "lfweb did not publish $file"
  done
  [ "$(lfweb --version)" = "lfweb (Lanternfolio) 1.20" ] || fail "lfweb --version said: $(lfweb --version)"
fi

start_terminal "env PATH=$PATH PS1='\$ ' bash --norc --noprofile"
wait_for '$'
keys "cd '$first' && clear && lfview help.HYP; echo \$? >'$work/exit.txt'" Enter
wait_for "Welcome to my first hypertext."
keys Enter
wait_for "Buttons lead to frames"
keys BSpace
wait_gone "Buttons lead to frames"
keys BSpace
wait_file "$work/exit.txt" "lfview did not end after Backspace from the first frame"
[ "$(cat "$work/exit.txt")" = 0 ] || fail "lfview ended with code $(cat "$work/exit.txt")"
wait_for "DisplayHypertext ended with an error code of 0"
