#!/usr/bin/env bash
# `make fuzz`: builds the three fuzzers with clang (libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) in build-fuzz/ and runs them side by side,
# each for FUZZ_SECONDS (default 600), then prints each one's executions,
# coverage and finds.  FUZZ_TARGETS chooses fewer of them.
#
# Everything a run makes stays in build-fuzz/fuzz/<target>/: corpus/ (the
# inputs it found, grown from run to run; the committed seeds in
# tests/fuzz/corpus/ are read, never written), artifacts/ (crash-, leak-,
# timeout- and oom- files: finds) and log.  Paths are absolute, so a find
# is written where it belongs even while the source target runs an input in
# its scratch directory.  A find is made small with
#
#   build-fuzz/tests/fuzz/<target> -minimize_crash=1 -runs=20000 \
#     -exact_artifact_path=$PWD/small build-fuzz/fuzz/<target>/artifacts/crash-<hash>
#
# and kept, once mended, in tests/fuzz/corpus/<target>/, which every
# `make test` replays.  Exit status 1 when any fuzzer found something.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${FUZZ_SECONDS:-600}"
targets="${FUZZ_TARGETS:-source_fuzz database_fuzz key_decoder_fuzz markdown_fuzz}"
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLF_FUZZ=ON >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target $targets

# What each target needs beyond the defaults: the seeds that fill the source
# language's tables are larger than libFuzzer's usual 4096 bytes.
extra_flags() {
  case "$1" in
    source_fuzz) echo "-dict=$root/tests/fuzz/source.dict -max_len=8192" ;;
    markdown_fuzz) echo "-max_len=8192" ;;
    key_decoder_fuzz) echo "-dict=$root/tests/fuzz/key_decoder.dict" ;;
    *) echo "" ;;
  esac
}

# The targets' scratch directories go to memory where there is one: the
# compiler flushes its outputs to the disk before it puts them in place, a
# wait that a fuzzing run need not make for every input.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

pids=()
for target in $targets; do
  out="$build/fuzz/$target"
  mkdir -p "$out/corpus" "$out/artifacts"
  echo "fuzzing $target for $seconds s (log: $out/log)"
  # shellcheck disable=SC2046
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/" $(extra_flags "$target") \
    "$out/corpus" "$root/tests/fuzz/corpus/$target" >"$out/log" 2>&1 &
  pids+=("$!")
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

found=0
for target in $targets; do
  out="$build/fuzz/$target"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log" | tail -1)"
  last="$(grep -E '^#[0-9]+' "$out/log" | tail -1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  finds="$(find "$out/artifacts" -type f | wc -l)"
  printf '%-17s %12s executions  cov %6s  ft %7s  finds %s\n' \
    "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$finds"
  if [ "$finds" -gt 0 ]; then
    found=1
    find "$out/artifacts" -type f | sed 's/^/    /'
  fi
done
exit "$found"
