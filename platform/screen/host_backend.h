// The console a program gets from its host: the terminal or plain lines,
// in a browser the page.
#pragma once

#include <memory>

#include "platform/screen/backend.h"

namespace lf::platform {

// The backend for standard output: the terminal when it is one, else lines;
// in a browser the web backend.
std::unique_ptr<ConsoleBackend> MakeHostBackend();

}  // namespace lf::platform
