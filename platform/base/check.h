// Invariants between units that no input can break: a failed one is a fault
// in the programs, never in what they read.
//
// LF_CHECK states such an invariant where the code relies on it.  In the
// builds the tests, the sanitizers and the fuzzers run (every build but a
// release one, which defines LF_CHECKS=0) a failed check writes the condition
// and its place on standard error and aborts there, where the disagreement
// starts; a release build trusts it and goes on with the code's own
// fallback.
#pragma once

#ifndef LF_CHECKS
#define LF_CHECKS 1
#endif

namespace lf::platform {

[[noreturn]] void CheckFailed(const char* condition, const char* file, int line);

}  // namespace lf::platform

#if LF_CHECKS
#define LF_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::lf::platform::CheckFailed(#condition, __FILE__, __LINE__))
#else
#define LF_CHECK(condition) static_cast<void>(0)
#endif
