// The CREATE COMMAND LINE dialog: offers to save CommandLine, with the
// switch that turns this dialog off, as a batch file NAME.BAT whose one line
// repeats the compilation without questions.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/options.h"

namespace lf::compiler {

inline constexpr std::uint8_t CommandLineWindow = 7;

// The name offered by default: DatabaseName without its directory part, up
// to its first period, at most six characters, then PrintChoice and
// ErrorChoice.  Longer than eight characters when a choice from the command
// line has more than one character.
platform::String DefaultBatchName(const CompilerOptions& Options);

// The name actually used for a default answer: DefaultBatchName cut to
// eight characters, as a DOS directory entry would have held it.  The
// DEFAULT FILE window shows this name, so what is offered is what is written.
platform::String DefaultBatchFileName(const CompilerOptions& Options);

// Why a typed batch name is refused ("No commas allowed in file names."
// and the like), or empty when it is accepted.  Rules in order: comma,
// period, blank, longer than eight characters.
std::string_view BatchNameFault(std::string_view name);

// The one line of the batch file: the whole command line and " /BN".
std::string BatchLine(const CompilerOptions& Options);

// True when the batch line repeats the compilation exactly: read back as
// the compiler reads its command tail (the words after the program name, of
// which a command passes at most 255 characters), it gives the same options
// and no dialog.  A line too long, a value of 80 characters (a switch holds
// 79) or a value with blanks does not.
bool BatchLineRepeats(const CompilerOptions& Options);

// Why a batch line would run more than the compiler: the first character
// of a value (S, D, I, P, E, C in that order) that sh or a DOS command
// interpreter would read as anything but part of one plain word, named
// with what it would be read as, e.g. ' The /D value holds ">", which sh or
// DOS reads as a redirection.'; empty when every value is plain.  The
// characters are ; & | < > ( ) $ ' " * ? [ ] # ~ % and the backquote, and
// control characters; a backslash is plain (DOS paths need it), though sh
// reads it otherwise.  The line fits the dialog's row.
std::string BatchValueFault(const CompilerOptions& Options);

// The dialog.  Writes NAME.BAT (replacing an old file) holding CommandLine +
// " /BN" and CR LF when the user answers Y, and leaves the screen as it was.
// A name (the default included) whose file is one the run reads or writes
// is refused like a name that breaks a rule: "Would overwrite the source
// text file." and the like.  When the batch line would not repeat the
// compilation the dialog says so instead of asking, waits for a key and
// writes nothing.
void CreateBatchFile(CompilerOptions Options);

}  // namespace lf::compiler
