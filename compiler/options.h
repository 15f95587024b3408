// The compiler's options: the seven values that say which files to use and
// where to send the listing and messages, and the command line that repeats
// the compilation with them.
//
// GetOptions fills them from the command tail and, when the tail does not
// settle everything, from the option screens (option_screens.h).  Every value
// is held in upper case.
#pragma once

#include <string_view>

#include "platform/pstring.h"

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

// Stores the switches of a command tail in the options, as GetOptions reads
// them: the tail is split into words at blanks and control characters (tab,
// CR, LF, ...); each word counts from its first "/", trimmed, upper-cased and
// cut to 80; its first character is the switch letter and the rest the value.
// Unknown letters, words without a slash and empty words change nothing.
void ParseCommandTail(std::string_view Tail, CompilerOptions& Options);

// True when the options name only the source file (besides /B): the values
// the defaults path fills in are then all empty.
bool TakesDefaultsPath(const CompilerOptions& Options);

// The defaults offered for the output files: everything before the first
// period of the name (the whole name without one), then ".HYP" or ".HYX".
platform::PString<80> DefaultDatabaseName(std::string_view SourceName);
platform::PString<80> DefaultIndexName(std::string_view DatabaseName);

// Fills the options from the command tail (GetCommandTail) and, on the
// prompt path, from the option screens, and sets CommandLine.  Returns with
// the four names not empty, PrintChoice beginning with Y or N and ErrorChoice
// with S, P or B; an empty source-name answer ends the program with code 3.
// The options window stays open and the DEFAULT FILE window defined.
void GetOptions(CompilerOptions& Options);

// True when a text file of that option name can be opened for reading; the
// name is cut to 67 characters first, as for every file the compiler opens.
bool FileExists(const platform::PString<80>& Name);

// The name handed to the host when the compiler opens a file: the first 67
// characters of the option value.
platform::PString<67> OpenName(std::string_view Name);

}  // namespace lf::compiler
