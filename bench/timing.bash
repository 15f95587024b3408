# What the shell benchmarks time and measure with, sourced by each:
#   source "$(dirname "${BASH_SOURCE[0]}")/timing.bash"
# peak_kb leaves time.txt (and, without GNU time, its wrapper) in the
# current directory: the benchmark's own scratch directory.

# The clock in nanoseconds, into REPLY.  Bash 5 reads it without starting a
# process, so that the time between two readings is the command's alone
# (a $(date) would add a fork and a start-up of date to every figure);
# older shells fall back on date all the same.
clock_ns() {
  if [ -n "${EPOCHREALTIME:-}" ]; then
    local us=${EPOCHREALTIME/[.,]/}
    REPLY=$((10#$us * 1000))
  else
    REPLY=$(date +%s%N)
  fi
}
# The best of five runs of a command (best_of=N for another number), in
# milliseconds (the shortest is the one least disturbed by whatever else
# the machine is doing).
best_ms() {
  local best="" t0 t1 i
  for ((i = 0; i < ${best_of:-5}; i++)); do
    clock_ns
    t0=$REPLY
    "$@" >/dev/null 2>&1 || true
    clock_ns
    t1=$REPLY
    if [ -z "$best" ] || [ $((t1 - t0)) -lt "$best" ]; then best=$((t1 - t0)); fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.1f", ns / 1000000 }'
}

# Peak resident memory of a command in KB: GNU time when present, else a
# tiny wrapper around wait4's rusage.
peak_kb() {
  if [ -x /usr/bin/time ] && /usr/bin/time -v true >/dev/null 2>&1; then
    /usr/bin/time -v "$@" 2>time.txt >/dev/null || true
    sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt
  else
    if [ ! -x ./peak ]; then
      cat >peak.cpp <<'EOF'
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  pid_t pid = fork();
  if (pid == 0) { execv(argv[1], argv + 1); _exit(127); }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::fprintf(stderr, "%ld\n", usage.ru_maxrss);
  return 0;
}
EOF
      c++ -O2 -o peak peak.cpp
    fi
    ./peak "$@" 2>&1 >/dev/null | tail -1
  fi
}
