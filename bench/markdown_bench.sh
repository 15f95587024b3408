#!/usr/bin/env bash
# lfx on Markdown: the compile of the largest Markdown documentation set on
# this machine that fits one database, beside the cmark-gfm (else cmark)
# command's own rendering of the same files to HTML, as a ratio, and lfx's
# peak memory.  The set: Node.js's API documentation
# (/usr/share/doc/nodejs/api, its files taken in name order for as long as
# they fit), else Google Benchmark's (/usr/share/doc/libbenchmark-dev).
#   $1 the build directory, $2 the source directory
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/timing.bash"
lfx="$(cd "$1" && pwd)/compiler/lfx"
[ -x "$lfx" ] || { echo "markdown_bench: no compiler at $lfx" >&2; exit 1; }
renderer=""
if command -v cmark-gfm >/dev/null; then renderer="cmark-gfm -e table"
elif command -v cmark >/dev/null; then renderer="cmark"; fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# A set's files, unpacked where Debian compressed them.
take() {
  local dir="$1" f
  for f in "$dir"/*.md "$dir"/*.md.gz; do
    [ -e "$f" ] || continue
    case "$f" in
      *.gz) gzip -dc "$f" >"$(basename "${f%.gz}")" ;;
      *) cp "$f" . ;;
    esac
  done
}
if [ -d /usr/share/doc/nodejs/api ]; then
  set_name="Node.js API documentation"
  take /usr/share/doc/nodejs/api
elif [ -d /usr/share/doc/libbenchmark-dev/benchmark ]; then
  set_name="Google Benchmark documentation"
  take /usr/share/doc/libbenchmark-dev/benchmark
else
  echo "markdown_bench: no Markdown documentation set installed (nodejs, libbenchmark-dev)"
  exit 0
fi

# As many files as fit one database, in name order.
files=()
for f in $(ls ./*.md | sed 's|^\./||' | sort); do
  if "$lfx" -o set.HYP "${files[@]}" "$f" >/dev/null 2>&1; then files+=("$f"); fi
done
[ ${#files[@]} -gt 0 ] || { echo "markdown_bench: no file of the set fits"; exit 0; }
bytes=$(cat "${files[@]}" | wc -c)
"$lfx" -o set.HYP "${files[@]}" >/dev/null 2>&1
frames=$(( $(wc -c <set.HYX) / 38 ))

echo "lfx: Markdown compile of the largest set that fits ($set_name)"
printf '         %d files, %d bytes, %d frames\n' "${#files[@]}" "$bytes" "$frames"
compile_ms=$(best_ms "$lfx" -o set.HYP "${files[@]}")
peak=$(peak_kb "$lfx" -o set.HYP "${files[@]}")
if [ -n "$renderer" ]; then
  # shellcheck disable=SC2086
  render_ms=$(best_ms $renderer "${files[@]}")
  printf '         compile %7s ms   %s to HTML %7s ms   (%sx, goal within 3x)   peak %s KB (goal under 32768)\n' \
    "$compile_ms" "${renderer%% *}" "$render_ms" \
    "$(awk -v a="$compile_ms" -v b="$render_ms" 'BEGIN { printf "%.1f", a / (b > 0.1 ? b : 0.1) }')" "$peak"
else
  printf '         compile %7s ms   (no cmark-gfm or cmark to compare)   peak %s KB (goal under 32768)\n' \
    "$compile_ms" "$peak"
fi
