/*
 * Backs LF_CHECK: reports the failed condition, then aborts.
 */
#include "platform/base/check.h"

#include <cstdio>
#include <cstdlib>

namespace lf::platform {

void CheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: internal check failed: %s\n", file, line, condition);
  // Keeps the header's [[noreturn]] promise.
  std::abort();
}

}  // namespace lf::platform
