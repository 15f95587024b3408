/*
 * Turns a set of compiler options into a one-line .BAT file through a dialog. CreateBatchFile
 * first looks through the values for characters a command interpreter treats specially, then
 * builds the line and parses it back to compare the options; only a line that passes both tests
 * reaches the Y or N question. The file name then comes from the user or from a default made of
 * the database name and the two choices, and it is tested against the naming rules and the run's
 * own files. The file is created only after a name has passed.
 */
#include "compiler/batch_file.h"

#include <string>
#include <utility>

#include "compiler/option_screens.h"
#include "compiler/options.h"
#include "compiler/run_files.h"
#include "console/console.h"
#include "console/cursor.h"
#include "console/strings.h"
#include "platform/dos/text_file.h"
#include "window/screen.h"
#include "window/window.h"

namespace lf::compiler {

namespace {

constexpr int kNameRow = 6;
constexpr int kWarningRow = 8;
// One less than the 78 columns that a bordered window from column 1 to 80 has inside, so a full
// warning stops short of the last column.
constexpr int kWarningWidth = 77;
constexpr std::size_t kMaxBatchName = 8;

// Blanks over an earlier answer or warning; without a screen there is
// nothing to wipe, and blanks would only pad the lines.
void Wipe(int count) {
  if (console::Backend().ShowsScreen()) console::Write(console::Spaces(count));
}

// Asks "Create the file?" until Y or N is pressed.
bool WantsBatchFile() {
  for (;;) {
    console::GotoXY(1, 7);
    console::Write(" Create the file? [Y] or [N] => ");
    char key = ReadKeyAnswer();
    if (key == 'Y') return true;
    if (key == 'N') return false;
    // The complaint goes below the question, which the next pass writes again in its old place on
    // row 7.
    console::GotoXY(1, 9);
    console::WriteLn("\a Please press either the \"Y\" key or the \"N\" key.");
  }
}

// The warning for a refused name, kept within row 8 so the dialog never
// scrolls: an answer too long to show whole is cut and marked "...".
std::string RefusalText(std::string_view answer, std::string_view fault) {
  std::string text = " " + std::string(answer) + " -- " + std::string(fault);
  if (text.size() <= kWarningWidth) return text;
  // Takes off the fixed parts: 4 for " -- ", 1 for the leading blank and 3 for "...". With a fault
  // of 32 characters the room is 77 - 32 - 8 = 37, and 1 + 37 + 3 + 4 + 32 fills the 77 exactly.
  // The subtraction is unsigned, so a fault must stay within 69 characters.
  std::size_t room = kWarningWidth - fault.size() - 4 - 1 - 3;
  return " " + std::string(answer.substr(0, room)) + "... -- " + std::string(fault);
}

// Asks for the batch file's name until one keeps the rules and overwrites
// none of the run's files; answers the name without ".BAT" (the default
// for an empty answer).
platform::String AskBatchName(const CompilerOptions& Options,
                              const platform::String& default_name) {
  for (;;) {
    console::GotoXY(1, kNameRow);
    // The blanks after the arrow cover the answer of an earlier pass; the cursor then goes back to
    // column 25, one blank after the "=>" that ends in column 23.
    console::Write(" Enter the file name =>                         ");
    console::GotoXY(25, kNameRow);
    platform::String answer = ReadLineAnswer();
    console::GotoXY(1, kWarningRow);
    Wipe(kWarningWidth);
    // The rules are applied to what was typed, not to the default. An empty answer breaks none of
    // them, so it gets through to the clash test below, where the default name stands in for it.
    std::string fault(BatchNameFault(answer));
    platform::String name = answer.empty() ? default_name : answer;
    if (fault.empty()) {
      std::string_view role = BatchFileClash(Options, name.str() + ".BAT");
      if (role.empty()) return name;
      fault = "Would overwrite " + std::string(role) + ".";
    }
    console::GotoXY(1, kWarningRow);
    // Shows `name` and not `answer`, so that a refused default is named too although the user
    // typed nothing. The warning stays on its row while the question is asked again and is wiped
    // after the next answer.
    console::Write("\a" + RefusalText(name, fault));
  }
}

}  // namespace

// For "C:\DOCS\MANUALS.HYP" with print choice "Y" and error choice "B", the name becomes
// "MANUALS.HYP", then "MANUALS", then "MANUAL", and the result is "MANUALYB".
platform::String DefaultBatchName(const CompilerOptions& Options) {
  std::string_view name = Options.DatabaseName;
  std::size_t backslash = name.rfind('\\');
  // The directory must go before the period is looked for, or a period in a directory name would
  // end the name too early.
  if (backslash != std::string_view::npos) name = name.substr(backslash + 1);
  name = name.substr(0, name.find('.'));
  std::string result(name.substr(0, 6));
  result += Options.PrintChoice.view();
  result += Options.ErrorChoice.view();
  return platform::String(result);
}

// With print choice "YES" and error choice "B", "MANUALYESB" is cut to "MANUALYE".
platform::String DefaultBatchFileName(const CompilerOptions& Options) {
  return platform::String(DefaultBatchName(Options).view().substr(0, kMaxBatchName));
}

// The views returned point at string literals, so they stay valid for the caller. An empty name
// passes every rule.
std::string_view BatchNameFault(std::string_view name) {
  if (name.find(',') != std::string_view::npos) return "No commas allowed in file names.";
  if (name.find('.') != std::string_view::npos) return "No periods allowed in file names.";
  if (name.find(' ') != std::string_view::npos) return "No blanks allowed in file names.";
  if (name.size() > kMaxBatchName) return "File name cannot exceed eight characters.";
  return {};
}

// Built from the whole line and not from the CommandLine global, which is cut at 255 characters:
// BatchLineRepeats can then notice a line that is too long, and the file never receives one
// silently shortened.
std::string BatchLine(const CompilerOptions& Options) {
  return WholeCommandLine(Options) + " /BN";
}

std::string BatchValueFault(const CompilerOptions& Options) {
  // What each character is to the command interpreter that runs the batch
  // file: sh, as the batch file is run here, or DOS, where it came from.
  static constexpr struct {
    char c;
    const char* reader;
    const char* meaning;
  } kSpecial[] = {
      {';', "sh", "the end of a command"},
      {'&', "sh or DOS", "the end of a command"},
      {'|', "sh or DOS", "a pipe"},
      {'<', "sh or DOS", "a redirection"},
      {'>', "sh or DOS", "a redirection"},
      {'(', "sh or DOS", "a group of commands"},
      {')', "sh or DOS", "a group of commands"},
      {'$', "sh", "a variable"},
      {'%', "DOS", "a batch file variable"},
      {'\'', "sh", "a quotation mark"},
      {'"', "sh or DOS", "a quotation mark"},
      {'`', "sh", "a command substitution"},
      {'*', "sh", "a file name pattern"},
      {'?', "sh", "a file name pattern"},
      {'[', "sh", "a file name pattern"},
      {']', "sh", "a file name pattern"},
      {'#', "sh", "a comment"},
      {'~', "sh", "a home directory"},
  };
  // BatchChoice is left out because the batch line does not carry its value: BatchLine writes a
  // fixed /BN. The order here decides which value is reported when several hold a special
  // character, as the search ends at the first one found.
  const std::pair<char, const platform::PString<80>*> values[] = {
      {'S', &Options.SourceName},  {'D', &Options.DatabaseName}, {'I', &Options.IndexName},
      {'P', &Options.PrintChoice}, {'E', &Options.ErrorChoice},  {'C', &Options.ConfigName},
  };
  for (const auto& [letter, value] : values) {
    const std::string holds = std::string(" The /") + letter + " value holds ";
    for (char c : value->view()) {
      // Where char is signed, a character above 127 is negative and would pass for a control
      // character in the test below; the cast keeps it at 128 or more.
      auto code = static_cast<unsigned char>(c);
      if (code < 32 || code == 127) {
        return holds + "control character " + std::to_string(code) +
               ", which no command line can hold.";
      }
      for (const auto& special : kSpecial) {
        if (special.c != c) continue;
        return holds + "\"" + c + "\", which " + special.reader + " reads as " + special.meaning +
               ".";
      }
    }
  }
  return {};
}

bool BatchLineRepeats(const CompilerOptions& Options) {
  std::string line = BatchLine(Options);
  // Must match the start of what WholeCommandLine writes, since its length is what gets cut off to
  // leave the command tail. The line is at least "LFX120 /BN", so the cut always falls inside it.
  std::string_view program = "LFX120 ";
  CompilerOptions read_back;
  // The conversion to platform::String cuts the tail at 255 characters, as a real command would,
  // so whatever a long line loses shows up as a difference in the fields compared below.
  ParseCommandTail(platform::String(std::string_view(line).substr(program.size())), read_back);
  CompilerOptions expected = Options;
  // The line ends in /BN whatever the caller's own BatchChoice is, so that is the value to expect
  // back.
  expected.BatchChoice = "N";
  // Pointers to members let one loop compare the same field in both sets of options. An option
  // added to the command line needs an entry here, or its loss would go unnoticed.
  const platform::PString<80> CompilerOptions::*fields[] = {
      &CompilerOptions::SourceName,  &CompilerOptions::DatabaseName, &CompilerOptions::IndexName,
      &CompilerOptions::PrintChoice, &CompilerOptions::ErrorChoice,  &CompilerOptions::ConfigName,
      &CompilerOptions::BatchChoice};
  for (auto field : fields) {
    if (!(read_back.*field == (expected.*field).view())) return false;
  }
  return true;
}

void CreateBatchFile(CompilerOptions Options) {
  DefineDialogWindow(CommandLineWindow, 1, 10, 80, 21, window::BorderString(window::bsDouble),
                     " CREATE COMMAND LINE ", 0,
                     window::woClear | window::woSave | window::woBorder);
  window::OpenWindow(CommandLineWindow);
  console::WriteLn(" The command line which would invoke the compiler with the options specified");
  console::WriteLn(" is shown above (\"Command: ... \").  This command line can be stored in a");
  console::WriteLn(" batch file so that one simple command will repeat this compilation with the");
  console::WriteLn(" same options.  If you would like to have the batch file created, type \"Y\",");
  console::Write(" if not, type \"N\".");
  // This test comes first because the one after it cannot replace it: reading the line back uses
  // the compiler's own parser, which shows nothing of what sh or DOS would make of a character
  // such as ">".
  if (std::string fault = BatchValueFault(Options); !fault.empty()) {
    // A batch file runs the compiler and nothing else.
    console::GotoXY(1, 7);
    console::WriteLn(" This command line cannot be stored: a batch file would not repeat it.");
    console::WriteLn(fault);
    console::Write(" No batch file is written; press any key to go on. ");
    ReadKeyAnswer();
  } else if (!BatchLineRepeats(Options)) {
    // Better no batch file than one that asks every question again.
    console::GotoXY(1, 7);
    console::WriteLn(" This command line cannot be stored: a batch file would not repeat it.");
    console::WriteLn(" (A command passes at most 255 characters, and a value at most 79, with");
    console::Write(" no blanks.)  No batch file is written; press any key to go on. ");
    ReadKeyAnswer();
  } else if (WantsBatchFile()) {
    console::ClearRegion();
    platform::String default_name = DefaultBatchFileName(Options);
    window::OpenWindow(DefaultFileWindow);
    console::Write(" " + default_name.str() + " (.BAT)");
    // Opening the default window has moved output there; the instructions and the questions of
    // AskBatchName belong in the dialog, so it is selected again first.
    window::SelectWindow(CommandLineWindow);
    console::GotoXY(1, 1);
    console::WriteLn(" Enter the name of the batch file (no more than eight characters, do not");
    console::WriteLn(" include the \".BAT\" extension).  If you wish to use the file name in the ");
    console::WriteLn(" DEFAULT FILE window, just press [Enter].  (This name was created from the");
    console::WriteLn(" HyperText database name and the print and error message options.)");
    platform::String name = AskBatchName(Options, default_name);
    window::CloseWindow(DefaultFileWindow);
    window::DeleteWindow(DefaultFileWindow);
    // The same name and extension that AskBatchName tested against the run's files; a change to
    // one must be made to the other.
    std::string file_name = name.str() + ".BAT";
    console::GotoXY(1, kWarningRow);
    Wipe(kWarningWidth);
    console::GotoXY(1, kWarningRow);
    console::Write(" Writing " + file_name);
    platform::TextFile batch;
    batch.Create(file_name);
    batch.WriteLine(BatchLine(Options));
    batch.Close();
  }
  // All four ways through the dialog meet here: a special character, a line that does not repeat,
  // Y and N.
  window::CloseWindow(CommandLineWindow);
  window::DeleteWindow(CommandLineWindow);
}

}  // namespace lf::compiler
