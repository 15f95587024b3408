// The host's clock: the time that only goes forward, and a sleep that a
// signal does not cut short.
#pragma once

#include <cstdint>

namespace lf::platform {

// Milliseconds of the monotonic clock (from an arbitrary start).
std::int64_t MonotonicMs();

// Sleeps ms milliseconds (nothing for ms <= 0); a signal that interrupts
// the sleep does not shorten it.
void SleepMs(int ms);

}  // namespace lf::platform
