// Getting the compiler's options (command_line.h holds the record, the
// command line built from it and the default names): GetOptions fills them
// from the command tail and, when the tail does not settle everything, from
// the option screens (option_screens.h).  Every value is held in upper case.
#pragma once

#include <string_view>

#include "compiler/command_line.h"
#include "platform/base/pstring.h"
#include "platform/dos/dos_names.h"

namespace lf::compiler {

// Stores the switches of a command tail in the options, as GetOptions reads
// them: the tail is split into words at blanks and control characters (tab,
// CR, LF, ...); each word counts from its first "/", trimmed, upper-cased and
// cut to 80; its first character is the switch letter and the rest the value.
// Unknown letters, words without a slash and empty words change nothing.
void ParseCommandTail(std::string_view tail, CompilerOptions& options);

// True when the options name only the source file (besides /B): the values
// the defaults path fills in are then all empty.
bool TakesDefaultsPath(const CompilerOptions& Options);

// Fills the options from the command tail (GetCommandTail) and, on the
// prompt path, from the option screens, and sets CommandLine.  Returns with
// the four names not empty, PrintChoice beginning with Y or N and ErrorChoice
// with S, P or B; an empty source-name answer ends the program with code 3.
// The options window stays open and the DEFAULT FILE window defined.
void GetOptions(CompilerOptions& Options);

// True when a text file of that option name can be opened for reading; the
// name is cut to kFileNameLength characters first, as for every file the compiler opens.
bool FileExists(const platform::PString<80>& name);

// The name handed to the host when the compiler opens a file: the first
// kFileNameLength characters of the option value.
platform::FileName OpenName(std::string_view name);

}  // namespace lf::compiler
