#include "platform/dos/command_tail.h"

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
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

String GetCommandTail() {
  return String(command_tail);
}

}  // namespace lf::platform
