#include <unistd.h>

#include <memory>

#include "platform/backend.h"
#include "platform/line_backend.h"
#include "platform/terminal_backend.h"

namespace lf::platform {

std::unique_ptr<ConsoleBackend> MakeHostBackend() {
  // The terminal needs both ends: it is drawn on standard output and its
  // keys and mouse reports come from standard input.  Anything else (output
  // to a file or a pipe, answers from a file) is the plain-line console.
  if (::isatty(STDOUT_FILENO) && ::isatty(STDIN_FILENO)) {
    if (std::unique_ptr<ConsoleBackend> terminal = MakeTerminalBackend()) return terminal;
  }
  return std::make_unique<LineBackend>(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace lf::platform
