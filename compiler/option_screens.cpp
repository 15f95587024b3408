#include "compiler/option_screens.h"

#include <string>

#include "compiler/diagnostics.h"
#include "compiler/exit_codes.h"
#include "console/console.h"
#include "console/cursor.h"
#include "console/strings.h"
#include "platform/base/halt.h"
#include "window/screen.h"
#include "window/window.h"

namespace lf::compiler {

namespace {

// The labels of rows 2 to 8, each 11 characters so every value starts in
// column 12.
constexpr std::string_view kLabels[] = {
    "   Source: ", "HyperText: ", "    Index: ", "    Print: ",
    "   Errors: ", "   Config: ", "  Command: ",
};
constexpr int kCommandRow = 8;

// The options window's text region is its whole rectangle (80 columns).
// Values on rows 2 to 7 may run to column 80; the command row stops at
// column 79, because a character in the last cell of the window's last row
// would scroll the window.
void ShowField(int row, std::string_view text) {
  int last_column = row == kCommandRow ? 79 : 80;
  std::size_t room = static_cast<std::size_t>(last_column - kValueColumn + 1);
  std::string field(text.substr(0, room));
  field.resize(room, ' ');  // wipes what a longer earlier value left
  console::GotoXY(kValueColumn, row);
  console::Write(field);
}

// What the run will do with each choice: the same tests decide the run.
std::string PrintExplanation(const platform::PString<80>& choice) {
  if (choice.empty()) return "";
  if (!ListingChosen(choice)) return " (Source file not echoed to printer)";
  return " (Source file echoed to printer)";
}

std::string ErrorExplanation(const platform::PString<80>& choice) {
  if (choice.empty()) return "";
  switch (ErrorRouteChosen(choice)) {
    case erScreen:
      return " (Error messages displayed on screen only)";
    case erPrinter:
      return " (Error messages sent to printer only)";
    default:
      return " (Error messages displayed on both screen and printer)";
  }
}

void WriteAt(int row, std::string_view text) {
  console::GotoXY(1, row);
  console::Write(text);
}

void RefreshOptions(const CompilerOptions& Options) {
  BuildCommandLine(Options);
  ShowOptions(Options);
}

// The database and index prompts: the same screen with their own texts and
// default.
void PromptOutputName(std::string_view row2, std::string_view row3, std::string_view prompt,
                      const platform::PString<80>& default_name, platform::PString<80>& name) {
  console::HideCursor();
  window::OpenWindow(FileNamesWindow);
  WriteAt(2, row2);
  WriteAt(3, row3);
  name = default_name;
  window::OpenWindow(DefaultFileWindow);
  console::Write(" " + name.str());
  window::SelectWindow(FileNamesWindow);
  WriteAt(5, prompt);
  platform::String answer = ReadLineAnswer();
  window::CloseWindow(DefaultFileWindow);
  if (!answer.empty()) name = answer;
  window::CloseWindow(FileNamesWindow);
}

}  // namespace

void DefineDialogWindow(std::uint8_t Num, std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2,
                        std::uint8_t Y2, std::string_view Border, std::string_view Title,
                        std::uint8_t TitleAlign, std::uint8_t Options) {
  constexpr std::uint8_t kLightGrayOnBlack = 7;
  constexpr std::uint8_t kBlackOnLightGray = 112;
  window::DefineWindow(Num, X1, Y1, X2, Y2, kLightGrayOnBlack, Border, kLightGrayOnBlack, Title,
                       kBlackOnLightGray, TitleAlign, "", 0, 1, Options, "", 0);
}

void SetUpOptionScreen() {
  DefineDialogWindow(DefaultFileWindow, 15, 20, 75, 25, window::BorderString(window::bsSingle),
                     " DEFAULT FILE ", 2, window::woClear | window::woSave | window::woBorder);
  DefineDialogWindow(OptionsWindow, 1, 1, 80, 8, console::Spaces(8),
                     " LANTERNFOLIO COMPILER OPTIONS ", 0,
                     window::woClear | window::woSave | window::woBorder | window::woBorderText);
  window::OpenWindow(OptionsWindow);
  if (!console::Backend().ShowsScreen()) return;  // lines only: ShowOptions says it all
  console::GotoXY(1, 2);
  for (int i = 0; i < 6; ++i) console::WriteLn(kLabels[i]);
  console::Write(kLabels[6]);
}

void DefinePromptWindows() {
  const std::uint8_t options = window::woClear | window::woSave | window::woBorder;
  DefineDialogWindow(FileNamesWindow, 1, 11, 80, 21, window::BorderString(window::bsDouble),
                     " SOURCE AND DATABASE FILE NAMES ", 0, options);
  DefineDialogWindow(PrintOptionsWindow, 1, 11, 80, 21, window::BorderString(window::bsDouble),
                     " SOURCE PRINT AND ERROR MESSAGE OPTIONS ", 0, options);
  DefineDialogWindow(ConfigNameWindow, 1, 11, 80, 21, window::BorderString(window::bsDouble),
                     " CONFIGURATION FILE NAME ", 0, options);
}

platform::String ShortenedCommandLine(std::string_view Line) {
  if (Line.size() < static_cast<std::size_t>(kCommandShownWhole)) return platform::String(Line);
  std::string_view head = Line.substr(0, kCommandShownWhole);
  std::size_t blank = head.rfind(' ');
  // CommandLine always begins "LFX120 ", so a blank is there to cut after.
  std::string shown(blank == std::string_view::npos ? head : head.substr(0, blank + 1));
  return platform::String(shown + "...");
}

void ShowOptions(const CompilerOptions& Options) {
  window::SelectWindow(OptionsWindow);
  if (!console::Backend().ShowsScreen()) {
    // Without a screen the values cannot be placed beside their labels; the
    // whole command line, one line per change, tells every value.
    console::WriteLn(std::string(kLabels[6]) + CommandLine.str());
    return;
  }
  ShowField(2, Options.SourceName);
  ShowField(3, Options.DatabaseName);
  ShowField(4, Options.IndexName);
  ShowField(5, Options.PrintChoice.str() + PrintExplanation(Options.PrintChoice));
  ShowField(6, Options.ErrorChoice.str() + ErrorExplanation(Options.ErrorChoice));
  ShowField(7, Options.ConfigName);
  ShowField(kCommandRow, ShortenedCommandLine(CommandLine));
}

char ReadKeyAnswer() {
  console::BlockCursor();
  // A key that gives no character answers 0, its scan code taken with it.
  std::uint8_t key = console::ReadWholeKey();
  // Without a screen the answers come as lines of standard input: the line
  // end after a key answer is not a key of its own.
  if (!console::Backend().ShowsScreen()) {
    while (key == '\r' || key == '\n') key = console::ReadWholeKey();
  }
  console::HideCursor();
  return console::UpperCase(std::string_view(reinterpret_cast<const char*>(&key), 1))[0];
}

platform::String ReadLineAnswer() {
  console::BlockCursor();
  platform::String answer = console::ReadLine(255);
  console::HideCursor();
  // A blank typed before or after a name is no part of it.
  return console::UpperCase(console::Trim(answer));
}

void PromptSourceName(CompilerOptions& Options) {
  console::HideCursor();
  window::OpenWindow(FileNamesWindow);
  WriteAt(2, " The HyperText Compiler requires the names of three files -- the file");
  WriteAt(3, " containing the source text, the hypertext database file and the hypertext ");
  WriteAt(4, " index file.");
  WriteAt(6, " Please enter the name of the source text file and press [Enter].");
  console::WriteLn();
  WriteAt(7, " Source => ");
  platform::String answer = ReadLineAnswer();
  if (answer.empty()) {
    console::WriteLn(" No source text file name entered");
    TerminateProgram(kExitFatalErrors);
  }
  Options.SourceName = answer;
  window::CloseWindow(FileNamesWindow);
  RefreshOptions(Options);
}

void PromptDatabaseName(CompilerOptions& Options) {
  PromptOutputName(" Please enter the name of the hypertext database file.  If you wish to use",
                   " the default file name in the DEFAULT FILE window, just press [Enter].",
                   " Hypertext => ", DefaultDatabaseName(Options.SourceName), Options.DatabaseName);
  RefreshOptions(Options);
}

void PromptIndexName(CompilerOptions& Options) {
  PromptOutputName(" Please enter the name of the hypertext index file.  If you wish to use the",
                   " default file name in the DEFAULT FILE window, just press [Enter].",
                   " Index => ", DefaultIndexName(Options.DatabaseName), Options.IndexName);
  RefreshOptions(Options);
}

void PromptPrintChoice(CompilerOptions& Options) {
  window::OpenWindow(PrintOptionsWindow);
  WriteAt(2, " The source file can be printed on the printer as the compiler processes it.");
  WriteAt(3, " If you want the source file printed, answer \"Y\"; if not, answer \"N\".");
  console::WriteLn();
  char key;
  for (;;) {
    WriteAt(5, " Do you want the source sent to the printer? [Y] or [N] => ");
    key = ReadKeyAnswer();
    if (key == 'Y' || key == 'N') break;
    WriteAt(7, "\a Please press either the \"Y\" key or the \"N\" key.");
    console::WriteLn();
  }
  Options.PrintChoice = std::string_view(&key, 1);
  window::CloseWindow(PrintOptionsWindow);
  RefreshOptions(Options);
}

void PromptErrorChoice(CompilerOptions& Options) {
  window::OpenWindow(PrintOptionsWindow);
  WriteAt(2, " Error messages produced by the compiler can be displayed on the screen, sent");
  WriteAt(3, " to the printer, or both.  Answer \"S\" (Screen), \"P\" (Printer) or \"B\" (Both).");
  char key;
  for (;;) {
    WriteAt(5, " Error messages to [S]creen, [P]rinter, or [B]oth? => ");
    key = ReadKeyAnswer();
    if (key == 'S' || key == 'P' || key == 'B') break;
    WriteAt(7, "\a Please press the \"S\" key, the \"P\" key, or the \"B\" key.");
  }
  Options.ErrorChoice = std::string_view(&key, 1);
  window::CloseWindow(PrintOptionsWindow);
  RefreshOptions(Options);
}

void PromptConfigName(CompilerOptions& Options) {
  console::HideCursor();
  window::OpenWindow(ConfigNameWindow);
  WriteAt(2, " As the HyperText Compiler creates the HyperText database, it includes window");
  WriteAt(3, " information for each frame.  Some of this information--default colors and");
  WriteAt(4, " border type--must be in a configuration file.  Please enter the file name.");
  WriteAt(5, " If you wish to use the default configuration file named in the DEFAULT FILE");
  WriteAt(6, " window, just press [Enter].");
  Options.ConfigName = "LFX.CFG";
  WriteAt(8, " Config => ");
  window::OpenWindow(DefaultFileWindow);
  console::Write(" LFX.CFG");
  window::SelectWindow(ConfigNameWindow);  // the cursor returns to the end of " Config => "
  platform::String answer = ReadLineAnswer();
  if (!answer.empty()) Options.ConfigName = answer;
  window::CloseWindow(DefaultFileWindow);
  window::CloseWindow(ConfigNameWindow);
  RefreshOptions(Options);
}

void TerminateProgram(int Code) {
  console::WriteLn("\aProgram terminating with return code " + std::to_string(Code) + ".");
  platform::Halt(Code);
}

}  // namespace lf::compiler
