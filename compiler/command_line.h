// The compiler's options: the seven values that say which files to use and
// where to send the listing and messages; the command line that repeats the
// compilation with them; the names derived when an output is not named; and
// what the print and error choices make the run do.
//
// Every value is held in upper case.  Both the reading of the command tail
// (options.h) and the option screens (option_screens.h) build on this.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/pstring.h"

namespace lf::compiler {

struct CompilerOptions {
  platform::PString<80> SourceName;    // /S  the source text file
  platform::PString<80> DatabaseName;  // /D  the hypertext database to write
  platform::PString<80> IndexName;     // /I  the hypertext index to write
  platform::PString<80> PrintChoice;   // /P  "Y": echo a numbered listing to the printer
  platform::PString<80> ErrorChoice;   // /E  first character S screen, P printer, B both
  platform::PString<80> ConfigName;    // /C  the configuration file
  platform::PString<80> BatchChoice;   // /B  "N": no batch-file dialog
};

// The command that repeats the compilation with the options in effect:
// "LFX120" and " /<letter><value>" for every non-empty value of S, D, I, P,
// E and C, in that order, cut to 255 characters.  Program-wide, rebuilt by
// BuildCommandLine; shown on the options window and written to the batch file.
extern platform::String CommandLine;

// Rebuilds CommandLine from the options.
void BuildCommandLine(const CompilerOptions& Options);

// The same command line whole, however long: what a batch file holds.
std::string WholeCommandLine(const CompilerOptions& Options);

// The defaults offered for the output files: everything before the first
// period of the name (the whole name without one), then ".HYP" or ".HYX".
platform::PString<80> DefaultDatabaseName(std::string_view SourceName);
platform::PString<80> DefaultIndexName(std::string_view DatabaseName);

// What the run does with the print and error choices, as the driver acts on
// them and the options window explains them: a numbered listing only for
// exactly "Y"; messages routed by the first letter, S the screen, P the
// printer, anything else both (erScreen, erPrinter, erBoth).
bool ListingChosen(const platform::PString<80>& PrintChoice);
int ErrorRouteChosen(const platform::PString<80>& ErrorChoice);

}  // namespace lf::compiler
