#!/usr/bin/env bash
# Every example of the README and of the manual pages lfx(1), lfview(1) and
# lfweb(1), run as typed against a staged install, so that documentation
# that no longer runs fails here.  The examples are read out of the
# documents themselves, so an example added later is run too:
#   - in the README, every indented block whose first word is a command
#     (a program on the PATH or a shell builtin; a block of messages or
#     output begins otherwise);
#   - in a manual page, every line after "$ " between .EX and .EE.
# The install goes under a prefix of its own, which fills in the manual
# pages' paths; the README's paths name the default prefix /usr/local, read
# here as that prefix.  `make ...` lines are what this test has done
# already.  Each document's examples run in order, as a reader would type
# them, in a folder of their own holding the files they name that no
# example makes (docs/help.txt, docs/manual.HYP, colours.cfg, docs/index.md, ...).
# They run in a real 80 x 25 terminal: each lfview is quit with q once its
# screen stands (and must end with 0), a program started without words,
# which asks on its screens, with Ctrl-C; a web server is asked for the
# page and stopped.  Without a web build there is no lfweb: its examples
# are then skipped and say so.
#   $1 the build directory, $2 the source directory
set -euo pipefail
session=examples
source "$(dirname "$0")/tmux_session.bash"
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }

# ------------------------------------------------------------ the examples
examples="$work/examples"
mkdir "$examples"
python3 - "$src" "$prefix" "$examples" <<'PY'
import os, re, shutil, sys
src, prefix, out = sys.argv[1:]
# The installed programs count as commands, lfweb too where no web build
# installed it.
programs = ("lfx", "LFX120", "lfview", "lfweb")
path = os.path.join(prefix, "bin") + os.pathsep + os.environ.get("PATH", "")

def is_command(word):
    return (word in programs or word in ("cd", "echo", "printf", "export", "set")
            or shutil.which(word, path=path) is not None)

def readme_blocks(text):
    blocks, block, previous = [], [], ""
    for line in text.split("\n") + [""]:
        if line.startswith("    ") and (block or previous.strip() == ""):
            block.append(line[4:])
        elif block and line.strip() == "":
            block.append("")
        else:
            if block:
                blocks.append("\n".join(block).rstrip("\n"))
            block = []
        previous = line
    if block:
        blocks.append("\n".join(block).rstrip("\n"))
    return blocks

def roff_text(line):
    for roff, text in (("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\e", "\\")):
        line = line.replace(roff, text)
    return line

documents = {}
readme = open(os.path.join(src, "README.md"), encoding="utf-8").read()
runs = []
for block in readme_blocks(readme):
    first = block.split(None, 1)[0] if block.split() else ""
    if not first or not is_command(first if "=" not in first else "env"):
        continue
    runs.append(block.replace("/usr/local/", prefix + "/"))
documents["README"] = runs
for page in ("lfx", "lfview", "lfweb"):
    lines, inside = [], False
    for line in open(os.path.join(prefix, "share/man/man1", page + ".1"), encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith(".EX"):
            inside = True
        elif line.startswith(".EE"):
            inside = False
        elif inside and line.startswith("$ "):
            lines.append(roff_text(line[2:]))
    documents[page + ".1"] = ["\n".join(lines)] if lines else []
for name, blocks in documents.items():
    with open(os.path.join(out, name), "w", encoding="utf-8") as f:
        f.write("\n".join(blocks) + "\n")
PY
for document in README lfx.1 lfview.1 lfweb.1; do
  grep -q '[a-z]' "$examples/$document" || fail "no example found in $document"
done

# ------------------------------------------------------------ the reader's tools
# Before the installed programs on the PATH: each records that it started,
# with which words, and how it ended, then ends as the program did.
shims="$work/shims"
mkdir "$shims"
for program in lfx lfview; do
  cat >"$shims/$program" <<SHIM
#!/usr/bin/env bash
echo "\$#" >"$work/started"
"$prefix/bin/$program" "\$@"
code=\$?
echo "$program \$* ended with \$code" >>"$work/ended"
rm -f "$work/started"
# Started without words, it asked on its screens and was ended with Ctrl-C.
[ \$# = 0 ] && [ \$code = 255 ] && exit 0
exit \$code
SHIM
done
# The web server of the examples: asked for the page once it listens, then
# stopped.  A port already taken on this machine only skips that check.
cat >"$shims/python3" <<SHIM
#!/usr/bin/env bash
if [ "\${1:-}" = -m ] && [ "\${2:-}" = http.server ]; then
  /usr/bin/python3 "\$@" >"$work/server.log" 2>&1 &
  server=\$!
  for _ in \$(seq 50); do
    if /usr/bin/python3 -c 'import urllib.request as u; u.urlopen("http://127.0.0.1:8000/index.html", timeout=1)' 2>/dev/null; then
      kill \$server; wait \$server 2>/dev/null
      echo "served index.html" >>"$work/ended"
      exit 0
    fi
    kill -0 \$server 2>/dev/null || break
    sleep 0.1
  done
  kill \$server 2>/dev/null; wait \$server 2>/dev/null
  if grep -q 'Address already in use' "$work/server.log"; then
    echo "port 8000 in use here: the server was not checked" >>"$work/ended"
    exit 0
  fi
  cat "$work/server.log" >&2
  exit 1
fi
exec /usr/bin/python3 "\$@"
SHIM
chmod +x "$shims"/*
export PATH="$shims:$prefix/bin:/usr/bin:/bin"

# The files the examples name that none of them makes.
fixtures() {
  mkdir -p docs elsewhere
  printf ':Welcome\nWelcome to my first hypertext.\nRead about \\Topics\\ next.\n:Topics\nBack to \\Welcome\\.\n' >help.txt
  cp help.txt docs/help.txt
  cp "$prefix/share/lanternfolio/LFX.CFG" colours.cfg
  printf ':Manual\nSee \\Input/Output\\.\n:Input/Output\nBack to the \\Manual\\.\n' >manual.txt
  "$prefix/bin/lfx" -o docs/manual.HYP manual.txt 2>/dev/null
  cp docs/manual.HYX elsewhere/manual.HYX
  "$prefix/bin/lfx" help.txt 2>/dev/null
  "$prefix/bin/lfx" -o TOUR.HYP "$prefix/share/lanternfolio/TOUR.TXT" 2>/dev/null
  rm manual.txt
  # A small Markdown set, and a README of its own.
  printf '# Guide\n\nStart with [installing](install.md#installing), then [usage](usage.md).\n' \
    >docs/index.md
  printf '# Installing\n\nRun the installer.\n' >docs/install.md
  printf '# Usage\n\nSee the [guide](index.md).\n' >docs/usage.md
  printf '# A project\n\nWhat it does.\n' >README.md
}

start_terminal "env PATH=$PATH PS1='\$ ' bash --norc --noprofile"
wait_for '$'
for document in README lfx.1 lfview.1 lfweb.1; do
  dir="$work/run-$document"
  mkdir "$dir"
  (cd "$dir" && fixtures) || fail "the fixtures for $document could not be made"
  script="$work/$document.sh"
  {
    echo "set -e"
    echo "make() { :; }  # built and installed by the test already"
    if [ ! -x "$prefix/bin/lfweb" ]; then
      echo "lfweb() { echo 'no web build: lfweb is not installed' >>'$work/ended'; mkdir -p \"\${@: -1}\"; echo x >\"\${@: -1}/index.html\"; }"
    fi
    cat "$examples/$document"
  } >"$script"
  rm -f "$work/ended" "$work/rc" "$work/started"
  keys "cd '$dir' && clear && bash '$script'; echo \$? >'$work/rc'" Enter
  for _ in $(seq 600); do
    [ -s "$work/rc" ] && break
    if [ -s "$work/started" ]; then
      sleep 0.5
      if [ "$(cat "$work/started" 2>/dev/null)" = 0 ]; then keys C-c; else keys q; fi
      for _ in $(seq 50); do [ -e "$work/started" ] || break; sleep 0.1; done
    fi
    sleep 0.1
  done
  [ -s "$work/rc" ] || fail "the examples of $document did not end"
  [ "$(cat "$work/rc")" = 0 ] ||
    fail "an example of $document failed (code $(cat "$work/rc")); they were:
$(cat "$examples/$document")
and ran: $(cat "$work/ended" 2>/dev/null)"
  # A program the examples start with words ends with 0; one started
  # without words asks on its screens and is ended with Ctrl-C (255).
  if grep -v ' ended with 0$' "$work/ended" 2>/dev/null | grep ' ended with ' |
    grep -v '^[a-z]*  ended with 255$'; then
    fail "a program of $document's examples ended badly"
  fi
  echo "$document: $(grep -c . "$examples/$document") example lines ran; $(tr '\n' ';' <"$work/ended" 2>/dev/null)"
done
