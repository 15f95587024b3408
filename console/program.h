// The program entry shared by lfx and lfview.
#pragma once

#include <functional>

#include "platform/screen/backend.h"

namespace lf::console {

// What main() does: the command tail from argv, the host backend (terminal
// or lines), the program routine run to its exit code, the screen presented,
// the terminal given back with what was shown left readable, and a halt
// report written on standard error.  Returns the exit code.
int RunConsoleProgram(int argc, char** argv,
                      const std::function<int(platform::ConsoleBackend* backend)>& program);

}  // namespace lf::console
