/*
 * Wraps the POSIX monotonic clock and nanosleep in milliseconds.
 */
#include "platform/base/clock.h"

#include <cerrno>
#include <ctime>

namespace lf::platform {

std::int64_t MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  timespec left = {ms / 1000, (ms % 1000) * 1000000L};
  // On EINTR nanosleep leaves the unslept time in left for the retry.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace lf::platform
