// The first parallel printer.
//
// On this host the printer is the file LPT1 in the current directory.  The
// first line printed in a run creates it (replacing an old one); a run that
// prints nothing leaves it alone.  A write failure is a run-time I/O error.
#pragma once

#include <string>
#include <string_view>

namespace lf::platform {

// Where the printer's lines go instead of LPT1 (the compiler's --listing):
// the named file, created by the first line printed, or standard output for
// an empty name; lines then end in LF alone.  Kept across PrinterReset;
// PrintToLpt1 puts the printer back.
void PrintToFile(std::string_view name);
void PrintToLpt1();

// The file the printer's lines go to now: LPT1 (in the current directory)
// or the file PrintToFile named; empty for standard output.  What the
// compiler's same-file rule compares with the files a run reads and writes.
std::string PrinterFile();

// Forgets the open printer file: the next line printed creates LPT1 afresh.
// Part of every program's start-up.
void PrinterReset();

// Prints one line (CP437 bytes) followed by CR LF.
void PrintLine(std::string_view line);

// Closes the printer file so its contents are complete on disk.
void PrinterClose();

}  // namespace lf::platform
