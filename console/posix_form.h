// The POSIX form of both programs' command lines, beside the DOS form.
//
// The first word alone chooses the form.  No words, or a first word that
// begins with "/" and names no existing file, is the DOS form: the whole
// command tail is then read by the DOS grammar exactly as before, so
// "/D help.hyp" (a blank after the letter) and bare words keep the meaning
// that grammar gives them.  A first word that does not begin with "/" (one
// beginning with "-" included) or names an existing file (so that
// /home/me/help.txt is a path) chooses the POSIX form: GNU-style options and
// operands, paths as the shell gives them, and never a question.  This unit
// holds what both programs' POSIX forms share; each program's own layer
// fills that program's options and runs the same main routine.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_names.h"

namespace lf::console {

// The version both programs print for --version.
inline constexpr std::string_view kLanternfolioVersion = "1.20";

// The exit code of a command line the POSIX form cannot read (an unknown
// option, a missing operand or value): the usage goes to standard error.
// No other exit code of either program is 64.
inline constexpr int kExitUsage = 64;

// True when the words (argv without the program name) choose the POSIX
// form: their first word decides.
bool ChoosesPosixForm(const std::vector<std::string>& words);

// One option a program's POSIX form knows.
struct PosixOption {
  char letter;            // 'o' for -o, or 0 when there is only the long name
  std::string_view name;  // "index" for --index, or empty
  enum { kFlag, kValue, kOptionalValue } takes;
};

// What a command line gave: the options in order (`which` is the index into
// the table, `Value` what followed it) and the operands.  `error` is empty,
// or says what is wrong with the command line.
struct PosixCommandLine {
  struct Given {
    std::size_t which;
    std::string Value;
    bool has_value;
  };
  std::vector<Given> Options;
  std::vector<std::string> operands;
  std::string error;
};

// Reads the words as GNU tools do: "-o VALUE", "-oVALUE", "--name VALUE",
// "--name=VALUE" (an optional value only in that form), short flags grouped
// ("-hc FILE"), "--" ending the options, and a lone "-" an operand.
PosixCommandLine ReadPosixCommandLine(const std::vector<std::string>& words,
                                      const std::vector<PosixOption>& table);

// The directory part of a path including its last "/" (empty for a name in
// the current directory): docs/help.txt gives docs/.
std::string DirectoryOf(std::string_view path);

// What either program answers before it does its work: for an error, the
// program's name and the error, then `usage`, on `err` and kExitUsage; for
// help, `usage` on `out` and 0; for version, the name and version on `out`
// and 0.  Answers -1 when none applies and the work is to be done.
int AnswerCommandLine(std::string_view program, const char* usage, const std::string& error,
                      bool help, bool version, std::FILE* out, std::FILE* err);

// The error for a POSIX command line holding a DOS switch letter alone
// after its first word ("/D" of `lfview help.hyp /D other.hyp`): the POSIX
// form takes no switches, and the DOS form is chosen by the first word only.
// `letters` are the program's switch letters, in upper case; empty when
// there is none.
std::string MixedFormError(const std::vector<std::string>& operands, std::string_view letters);

// The error for the first name longer than platform::kFileNameLength (cutting it
// would open another file), or empty.
std::string LongNameError(std::initializer_list<const std::string*> names);

// A file name as a message shows it: its bytes as they are, but each
// control character (codes 0 to 31 and 127) escaped as in C (\t, \n, \r,
// else \x1B), so that a name cannot move the cursor, change colours or
// break a message into lines on the terminal reading it.
std::string ShownName(std::string_view name);

}  // namespace lf::console
