#include "compiler/options.h"

#include <cstdint>

#include "compiler/diagnostics.h"
#include "compiler/option_screens.h"
#include "console/strings.h"
#include "platform/dos/command_tail.h"
#include "platform/dos/dos_names.h"
#include "window/window.h"

namespace lf::compiler {

namespace {

// Blanks, tabs, CR, LF and every other control character separate the words
// of the tail (a batch file's line end arrives as a trailing CR).
bool IsSeparator(char c) {
  auto code = static_cast<std::uint8_t>(c);
  return code <= 32 || code == 127;
}

// One word of the tail, from its first slash on.
void StoreSwitch(std::string_view word, CompilerOptions& options) {
  std::size_t slash = word.find('/');
  if (slash == std::string_view::npos) return;
  platform::PString<80> item = console::UpperCase(console::Trim(word.substr(slash + 1)));
  if (item.empty()) return;
  std::string_view value = item.view().substr(1);
  switch (item[0]) {
    case 'S':
      options.SourceName = value;
      break;
    case 'D':
      options.DatabaseName = value;
      break;
    case 'I':
      options.IndexName = value;
      break;
    case 'P':
      options.PrintChoice = value;
      break;
    case 'E':
      options.ErrorChoice = value;
      break;
    case 'C':
      options.ConfigName = value;
      break;
    case 'B':
      options.BatchChoice = value;
      break;
    default:
      break;  // other letters are ignored without a message
  }
}

bool PrintChoiceUsable(const platform::PString<80>& choice) {
  return !choice.empty() && (choice[0] == 'Y' || choice[0] == 'N');
}

bool ErrorChoiceUsable(const platform::PString<80>& choice) {
  return !choice.empty() && (choice[0] == 'S' || choice[0] == 'P' || choice[0] == 'B');
}

void TakeDefaults(CompilerOptions& Options) {
  Options.DatabaseName = DefaultDatabaseName(Options.SourceName);
  Options.IndexName = DefaultIndexName(Options.DatabaseName);
  Options.ConfigName = "LFX.CFG";
  Options.PrintChoice = "N";
  Options.ErrorChoice = "S";
  if (!(Options.BatchChoice == "Y")) Options.BatchChoice = "N";
  BuildCommandLine(Options);
  ShowOptions(Options);
}

// Asks for every missing or unusable value, in the order source, database,
// index, print, errors, configuration.  Each prompt stores its answer,
// rebuilds CommandLine and shows the options again.
void AskForOptions(CompilerOptions& Options) {
  BuildCommandLine(Options);
  ShowOptions(Options);
  DefinePromptWindows();
  if (Options.SourceName.empty()) PromptSourceName(Options);
  if (Options.DatabaseName.empty()) PromptDatabaseName(Options);
  if (Options.IndexName.empty()) PromptIndexName(Options);
  window::DeleteWindow(FileNamesWindow);
  if (!PrintChoiceUsable(Options.PrintChoice)) PromptPrintChoice(Options);
  if (!ErrorChoiceUsable(Options.ErrorChoice)) PromptErrorChoice(Options);
  window::DeleteWindow(PrintOptionsWindow);
  if (Options.ConfigName.empty()) PromptConfigName(Options);
  window::DeleteWindow(ConfigNameWindow);
}

}  // namespace

void ParseCommandTail(std::string_view tail, CompilerOptions& options) {
  std::size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && IsSeparator(tail[i])) ++i;
    std::size_t start = i;
    while (i < tail.size() && !IsSeparator(tail[i])) ++i;
    if (i > start) StoreSwitch(tail.substr(start, i - start), options);
  }
}

bool TakesDefaultsPath(const CompilerOptions& Options) {
  return !Options.SourceName.empty() && Options.DatabaseName.empty() && Options.IndexName.empty() &&
         Options.ConfigName.empty() && Options.PrintChoice.empty() && Options.ErrorChoice.empty();
}

void GetOptions(CompilerOptions& Options) {
  SetUpOptionScreen();
  Options = CompilerOptions{};
  ParseCommandTail(platform::GetCommandTail(), Options);
  if (TakesDefaultsPath(Options)) {
    TakeDefaults(Options);
  } else {
    AskForOptions(Options);
  }
}

platform::FileName OpenName(std::string_view name) {
  return platform::FileName(name);
}

bool FileExists(const platform::PString<80>& name) {
  return platform::ReadableFileExists(OpenName(name).view());
}

}  // namespace lf::compiler
