// Whether curses can draw on a terminal type.
#pragma once

#include <string>

namespace lf::platform {

// What keeps curses from drawing the screen on a terminal of type `term`
// (the value of TERM, nullptr when unset), as a phrase naming it: TERM not
// set, a type this machine has no description of, or one without cursor
// addressing (dumb); empty when it can draw.
std::string WhyTerminalCannotDraw(const char* term);

}  // namespace lf::platform
