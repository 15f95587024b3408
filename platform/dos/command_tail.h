// The DOS command tail: the program's arguments joined by single blanks.
#pragma once

#include <string>

#include "platform/base/pstring.h"

namespace lf::platform {

// Called by main() before the program routine runs (tests call it directly).
void SetCommandTail(std::string tail);

// Joins argv[1..] with single blanks, as DOS handed a command tail over.
std::string JoinArguments(int argc, char** argv);

// The tail exactly as stored, cut to 255 characters; nothing trimmed or split.
String GetCommandTail();

}  // namespace lf::platform
