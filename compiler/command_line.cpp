/*
 * Turns options back into the command that gives them, and works out from single values the
 * default output names, the listing choice and the error route.
 */
#include "compiler/command_line.h"

#include <string>

#include "compiler/diagnostics.h"
#include "console/strings.h"

namespace lf::compiler {

platform::String CommandLine;

std::string WholeCommandLine(const CompilerOptions& Options) {
  const struct {
    char letter;
    const platform::PString<80>& value;
  } entries[] = {
      {'S', Options.SourceName},  {'D', Options.DatabaseName}, {'I', Options.IndexName},
      {'P', Options.PrintChoice}, {'E', Options.ErrorChoice},  {'C', Options.ConfigName},
  };
  std::string line = "LFX120";
  for (const auto& entry : entries) {
    // A switch without a value is left out: with only source "MANUAL.TXT" and print choice "Y" the
    // line is "LFX120 /SMANUAL.TXT /PY".
    if (entry.value.empty()) continue;
    line += " /";
    line += entry.letter;
    line += entry.value.view();
  }
  return line;
}

void BuildCommandLine(const CompilerOptions& Options) {
  CommandLine = WholeCommandLine(Options);  // cut at 255 characters
}

platform::PString<80> DefaultDatabaseName(std::string_view SourceName) {
  // "MANUAL.TXT" gives "MANUAL" and so "MANUAL.HYP".
  std::string name(console::StrBefore(SourceName, ".").view());
  return platform::PString<80>(name + ".HYP");
}

platform::PString<80> DefaultIndexName(std::string_view DatabaseName) {
  std::string name(console::StrBefore(DatabaseName, ".").view());
  return platform::PString<80>(name + ".HYX");
}

bool ListingChosen(const platform::PString<80>& PrintChoice) {
  return PrintChoice == "Y";
}

int ErrorRouteChosen(const platform::PString<80>& ErrorChoice) {
  // Tested first because the next line reads the first character, which an empty value does not
  // have.
  if (ErrorChoice.empty()) return erBoth;
  return ErrorChoice[0] == 'S' ? erScreen : ErrorChoice[0] == 'P' ? erPrinter : erBoth;
}

}  // namespace lf::compiler
