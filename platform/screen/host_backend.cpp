#include "platform/screen/host_backend.h"

#include <memory>

#ifdef __EMSCRIPTEN__
#include "platform/screen/web/web_backend.h"
#else
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/screen/line/line_backend.h"
#include "platform/screen/terminal/terminal_backend.h"
#include "platform/screen/terminal/terminal_type.h"
#endif

namespace lf::platform {

std::unique_ptr<ConsoleBackend> MakeHostBackend() {
#ifdef __EMSCRIPTEN__
  // In the browser the page is the only host there is.
  return MakeWebBackend();
#else
  // The terminal needs both ends: it is drawn on standard output and its
  // keys and mouse reports come from standard input, and curses must be able
  // to address its cursor.  Anything else (output to a file or a pipe,
  // answers from a file, a terminal that cannot draw the screen) is the
  // plain-line console, told why: which stream is not a terminal, or what
  // keeps the terminal from drawing.
  std::string why_no_screen(kOutputNotATerminal);
  if (::isatty(STDOUT_FILENO)) {
    why_no_screen.clear();
    if (!::isatty(STDIN_FILENO)) {
      why_no_screen = "standard input is not a terminal";
    } else {
      const char* term = std::getenv("TERM");
      why_no_screen = WhyTerminalCannotDraw(term);
      if (why_no_screen.empty()) {
        if (std::unique_ptr<ConsoleBackend> terminal = MakeTerminalBackend()) return terminal;
        why_no_screen = "curses cannot start on it";
      }
    }
  }
  return std::make_unique<LineBackend>(STDIN_FILENO, STDOUT_FILENO, why_no_screen);
#endif
}

}  // namespace lf::platform
