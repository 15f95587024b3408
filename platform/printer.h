// The first parallel printer.
//
// On this host the printer is the file LPT1 in the current directory.  The
// first line printed in a run creates it (replacing an old one); a run that
// prints nothing leaves it alone.  A write failure is a run-time I/O error.
#pragma once

#include <string_view>

namespace lf::platform {

// Forgets the open printer file: the next line printed creates LPT1 afresh.
// Part of every program's start-up.
void PrinterReset();

// Prints one line (CP437 bytes) followed by CR LF.
void PrintLine(std::string_view line);

// Closes the printer file so its contents are complete on disk.
void PrinterClose();

}  // namespace lf::platform
