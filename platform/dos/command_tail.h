// The DOS command tail: the program's arguments joined by single blanks.
#pragma once

#include <string>

#include "platform/base/pstring.h"

namespace lf::platform {

// Called by main() before the program routine runs (tests call it directly).
void SetCommandTail(std::string tail);

// Joins argv[1..] with single blanks, as DOS handed a command tail over.
std::string JoinArguments(int argc, char** argv);

// The program's own file, as DOS gave it beside the tail: what
// /proc/self/exe names, else argv[0] (empty when that is missing too).
std::string ExecutablePath(const char* argv0);

// The tail exactly as stored, cut to 255 characters; nothing trimmed or split.
String GetCommandTail();

}  // namespace lf::platform
