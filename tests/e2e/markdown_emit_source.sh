#!/usr/bin/env bash
# The hypertext source a Markdown set becomes (--emit-source), compiled by
# lfx as any source, gives the same database and index, byte for byte, as
# the Markdown compile: for a small set of two files that link to each
# other (a long section in parts, tables that fit and that do not, named
# buttons), and for the documentation sets installed on this machine.
#   $1 the build directory, $2 the source directory
set -euo pipefail
lfx="$(cd "$1" && pwd)/compiler/lfx"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "markdown emit source: $*" >&2; exit 1; }

# Compiles the Markdown files given (from the current directory) into
# $work/NAME/md, emits the source, compiles that into $work/NAME/src and
# compares the outputs.
same_both_ways() {
  local name="$1"; shift
  local out="$work/$name"
  mkdir -p "$out/md" "$out/src"
  "$lfx" -o "$out/md/set.HYP" --emit-source "$out/set.txt" "$@" >"$out/md.log" 2>&1 ||
    { cat "$out/md.log" >&2; fail "$name: the Markdown compile failed"; }
  [ -s "$out/set.txt" ] || fail "$name: no source emitted"
  "$lfx" -o "$out/src/set.HYP" "$out/set.txt" >"$out/src.log" 2>&1 ||
    { cat "$out/src.log" >&2; fail "$name: the emitted source does not compile"; }
  cmp "$out/md/set.HYP" "$out/src/set.HYP" || fail "$name: the databases differ"
  cmp "$out/md/set.HYX" "$out/src/set.HYX" || fail "$name: the indexes differ"
  local frames=$(( $(wc -c <"$out/md/set.HYX") / 38 ))
  echo "$name: $# files, $frames frames, the same both ways"
}

mkdir "$work/small" && cd "$work/small"
mkdir docs
{
  echo "# Guide"
  echo
  echo "Read [the part on installing](setup.md#installing) first, or [the options](#options)."
  echo
  echo "## Options"
  echo
  for i in $(seq 1 40); do echo "- Option $i: what it does, in a line of its own."; done
  echo
  echo "| Name | Default |"
  echo "| ---- | ------- |"
  echo "| width | 76 |"
  echo "| [setup](setup.md) | none |"
  echo
  echo "| A column far too wide to be drawn | Another one just as wide as the first one |"
  echo "| ------------------------------- | ---------------------------------------- |"
  echo "| a cell | another cell |"
} >docs/guide.md
cat >docs/setup.md <<'EOF_MD'
# Setup

## Installing

Run the installer, then go [back to the guide](guide.md) or to
[its options](guide.md#options).

```
a line of code longer than a frame is wide, so that it goes on in the next line, marked
```
EOF_MD
same_both_ways small docs/guide.md docs/setup.md
grep -q '^:Options (2/' "$work/small/set.txt" || fail "small: the long section is not in parts"
grep -qF '\back to the guide|Guide\' "$work/small/set.txt" || fail "small: no named button"

# The installed documentation sets, their files in name order for as long as
# they fit one database.
installed() {
  local name="$1" dir="$2" f
  [ -d "$dir" ] || return 0
  mkdir "$work/$name" && cd "$work/$name"
  for f in "$dir"/*.md "$dir"/*.md.gz; do
    [ -e "$f" ] || continue
    case "$f" in
      *.gz) gzip -dc "$f" >"$(basename "${f%.gz}")" ;;
      *) cp "$f" . ;;
    esac
  done
  local files=()
  for f in $(ls ./*.md 2>/dev/null | sed 's|^\./||' | sort); do
    if "$lfx" -o "$work/fit.HYP" "${files[@]}" "$f" >/dev/null 2>&1; then files+=("$f"); fi
  done
  [ ${#files[@]} -gt 0 ] || return 0
  same_both_ways "$name" "${files[@]}"
}
installed nodejs-api /usr/share/doc/nodejs/api
installed libbenchmark-dev /usr/share/doc/libbenchmark-dev/benchmark
echo "markdown emit source: ok"
