/*
 * Holds one process-wide tail, empty until SetCommandTail replaces it; reads cut a copy, never the
 * stored text.
 */
#include "platform/dos/command_tail.h"

#include <unistd.h>

#include <utility>

namespace lf::platform {

namespace {

std::string command_tail;

}  // namespace

void SetCommandTail(std::string tail) {
  command_tail = std::move(tail);
}

std::string JoinArguments(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    // An argument's own blanks are not quoted, so "a b" and "c" join to "a b c".
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::string ExecutablePath(const char* argv0) {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink adds no terminating zero and cuts silently, so a full buffer counts as failure.
  if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, n);
  return argv0 == nullptr ? "" : argv0;
}

String GetCommandTail() {
  return String(command_tail);
}

}  // namespace lf::platform
