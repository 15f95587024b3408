#!/usr/bin/env bash
# lfx on Markdown: the compile of the largest Markdown documentation set on
# this machine that fits one database, beside the cmark-gfm (else cmark)
# command's own rendering of the same files to HTML, as a ratio, and lfx's
# peak memory.  The set: Node.js's API documentation
# (/usr/share/doc/nodejs/api, its files taken in name order for as long as
# they fit), else Google Benchmark's (/usr/share/doc/libbenchmark-dev).
#   $1 the build directory, $2 the source directory
set -euo pipefail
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

clock_ns() {
  if [ -n "${EPOCHREALTIME:-}" ]; then
    local us=${EPOCHREALTIME/[.,]/}
    REPLY=$((10#$us * 1000))
  else
    REPLY=$(date +%s%N)
  fi
}
# The best of five runs, in milliseconds.
best_ms() {
  local best="" t0 i
  for i in 1 2 3 4 5; do
    clock_ns; t0=$REPLY
    "$@" >/dev/null 2>&1 || true
    clock_ns
    if [ -z "$best" ] || [ $((REPLY - t0)) -lt "$best" ]; then best=$((REPLY - t0)); fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.1f", ns / 1000000 }'
}
peak_kb() {
  if [ -x /usr/bin/time ] && /usr/bin/time -v true >/dev/null 2>&1; then
    /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
  else
    echo "?"
  fi
}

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
