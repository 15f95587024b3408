// Whether curses can draw on a terminal type, asked of the terminal database
// alone (term.h is kept apart here: its capability macros would clash with
// ordinary names elsewhere).
#include "platform/screen/terminal/terminal_type.h"

#include <unistd.h>

#include <string>

// Last, after every name its macros could meet.
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace lf::platform {

std::string WhyTerminalCannotDraw(const char* term) {
  if (term == nullptr || *term == 0) return "TERM is not set";
  // The name as the message shows it: whatever TERM holds, nothing of it
  // reaches the terminal as a control.
  std::string name;
  for (const char* c = term; *c != 0 && name.size() < 64; ++c)
    name += (*c >= 0x20 && *c < 0x7F) ? *c : '?';
  const std::string type = "the terminal type \"" + name + "\"";
  int found = 0;
  if (setupterm(term, STDOUT_FILENO, &found) != OK) return type + " is not known here";
  const char* cup = tigetstr("cup");
  const bool addressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != 0;
  del_curterm(cur_term);
  if (!addressing) return type + " has no cursor addressing";
  return {};
}

}  // namespace lf::platform
