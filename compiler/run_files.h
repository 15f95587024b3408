// The files one compilation reads and writes, by role, and the rule that
// keeps an author's files safe: nothing the compiler writes is a file it
// reads or another file it writes, by any spelling, link or device.
#pragma once

#include <string>
#include <string_view>

#include "compiler/options.h"

namespace lf::compiler {

// True when the run may print: the listing (ListingChosen) or messages on
// the printer (ErrorRouteChosen not the screen alone).
bool RunPrints(const CompilerOptions& Options);

// The first clash among the files of the run: the database, the index and,
// when the run prints, the printer file, each against the source text file,
// the configuration file and the others.  Answers the message naming both
// roles and files, e.g. "The hypertext index (HELP.HYP) would overwrite the
// hypertext database (HELP.HYP).", or empty when there is none.
std::string OutputClash(const CompilerOptions& Options);

// The role of the file a batch file named `file_name` would overwrite (the
// source, the configuration file, the database, the index, or the printer
// file when the run prints), or empty when it overwrites none of them.
std::string_view BatchFileClash(const CompilerOptions& Options, std::string_view file_name);

}  // namespace lf::compiler
