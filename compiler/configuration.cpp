/*
 * Reads nine lines of window defaults, eight colors and a border style, and reports on them in the
 * compiler's window. The lines come from a file or from a built-in table; each source is wrapped
 * in a `next` function and handed to the same ReadConfigurationLines, so built-in values pass the
 * same checks as a file's. Colors are stored as they are parsed, so a failed read can leave some
 * of them changed, while BorderStyle is set only on success.
 */
#include "compiler/configuration.h"

#include <string>
#include <vector>

#include "compiler/diagnostics.h"
#include "compiler/option_screens.h"
#include "compiler/options.h"
#include "console/console.h"
#include "console/strings.h"
#include "platform/dos/text_file.h"
#include "window/screen.h"
#include "window/window.h"

namespace lf::compiler {

// A name's position is its color number, so the order must not change. No name is the beginning of
// another, so the prefix search in ParseColorLine can match only one.
const std::string_view ColorNames[16] = {
    "BLACK",    "BLUE",         "GREEN",    "CYAN",      "RED",        "MAGENTA",
    "BROWN",    "LIGHTGRAY",    "DARKGRAY", "LIGHTBLUE", "LIGHTGREEN", "LIGHTCYAN",
    "LIGHTRED", "LIGHTMAGENTA", "YELLOW",   "WHITE",
};

// In the order ReadConfigurationLines expects: back and fore for text, border, button and
// selection, then the border style, here "2" for a double line.
const std::string_view kBuiltInConfiguration[9] = {
    "BLUE", "WHITE", "BLUE", "LIGHTCYAN", "BLUE", "YELLOW", "LIGHTGRAY", "BLACK", "2",
};

namespace {

// What the report line says of each border style.
constexpr std::string_view kBorderTexts[5] = {
    "none.",
    "single line.",
    "double line.",
    "single top and bottom, double sides.",
    "double top and bottom, single sides.",
};

// A problem is written in the compiler's output window and kept for the
// POSIX form, which reports it as FILE:LINE.
void Complain(const std::string& name, int line, const std::string& text, bool fatal = true) {
  console::WriteLn(text);
  ReportRunProblem(name, line, text, fatal);
}

void DefineCompilerWindow() {
  DefineDialogWindow(CompilerWindow, 1, 5, 80, 24, window::BorderString(window::bsSingle),
                     " LANTERNFOLIO COMPILER  ", 0,
                     window::woClear | window::woSave | window::woBorder);
}

}  // namespace

// Only the start of the line has to be a color name, in either case, so "Blue text" gives 1.
// Failing that, the line must be a number: "14" gives 14, while "16" is out of range and gives -1.
int ParseColorLine(std::string_view Line) {
  platform::String upper = console::UpperCase(Line);
  for (int n = 0; n < 16; ++n) {
    if (upper.view().starts_with(ColorNames[n])) return n;
  }
  std::int32_t value = 0;
  if (console::StrToInt(Line, value) && value >= 0 && value <= 15) return value;
  return -1;
}

namespace {

// The nine lines, from wherever they come: `next` answers false at the end.
template <class NextLine>
int ReadConfigurationLines(const std::string& name, NextLine next, format::WindowColors& Colors,
                           std::uint8_t& BorderStyle) {
  // Listed in the order of the lines, so that line n is stored through colors[n - 1].
  std::uint8_t* colors[8] = {&Colors.TextBack,     &Colors.TextFore,    &Colors.BorderBack,
                             &Colors.BorderFore,   &Colors.ButtonBack,  &Colors.ButtonFore,
                             &Colors.SelectedBack, &Colors.SelectedFore};
  bool colors_failed = false;
  platform::String line;
  for (int n = 1; n <= 8; ++n) {
    if (!next(line)) continue;  // left unchanged; the border test then fails
    int color = ParseColorLine(line);
    if (color >= 0) {
      *colors[n - 1] = static_cast<std::uint8_t>(color);
    } else {
      Complain(name, n,
               "Invalid color specification (" + line.str() + ") in line " + std::to_string(n) +
                   " of " + name + ".");
      // Only noted here, so that the loop goes on and every bad color is reported in one run.
      colors_failed = true;
    }
  }
  // A bad color wins over a missing or bad border, which is then not looked at.
  if (colors_failed) return cfgInvalidColor;
  // A source that ended among the colors arrives here as well, since `next` answers false again.
  if (!next(line)) {
    Complain(name, 0, "No default border specified in " + name + ".");
    return cfgNoBorder;
  }
  // The empty test guards line[0]. Only the first character counts, so "2 double" is taken as 2.
  if (line.empty() || line[0] < '0' || line[0] > '4') {
    Complain(
        name, 9,
        "Invalid border specification (" + std::string(line.view().substr(0, 1)) + ") in " + name);
    return cfgInvalidBorder;
  }
  // The range test above keeps this between 0 and 4, inside kBorderTexts.
  BorderStyle = static_cast<std::uint8_t>(line[0] - '0');
  console::WriteLn("Default window border is " + std::string(kBorderTexts[BorderStyle]));
  return cfgSuccess;
}

}  // namespace

int ReadConfiguration(std::string_view ConfigName, format::WindowColors& Colors,
                      std::uint8_t& BorderStyle) {
  std::string name(platform::PString<80>(ConfigName).view());
  DefineCompilerWindow();
  window::OpenWindow(CompilerWindow);
  console::WriteLn("Using default window information in " + name);

  platform::TextFile file;
  file.Open(OpenName(name));
  // A character of a UTF-8 file that CP437 lacks reads as "?", and is named.
  std::vector<platform::UnmappedChar> unmapped;
  // Counts the lines read, so that an unmapped character can be reported with its line number.
  int n = 0;
  auto next = [&](platform::String& line) {
    if (file.Eof()) return false;
    unmapped.clear();
    line = file.ReadLine(&unmapped);
    ++n;
    for (const platform::UnmappedChar& c : unmapped) {
      // Not fatal: the line is still handed on with its "?" and judged like any other.
      Complain(name, n, UnmappedCharText(c.character, n, c.Column, name), false);
    }
    return true;
  };
  return ReadConfigurationLines(name, next, Colors, BorderStyle);
}

int ReadBuiltInConfiguration(format::WindowColors& Colors, std::uint8_t& BorderStyle) {
  DefineCompilerWindow();
  window::OpenWindow(CompilerWindow);
  console::WriteLn("Using the built-in default window information");
  std::size_t n = 0;
  auto next = [&](platform::String& line) {
    // The end test comes before the index moves, so the table is never read past its ninth entry.
    if (n == std::size(kBuiltInConfiguration)) return false;
    line = kBuiltInConfiguration[n++];
    return true;
  };
  return ReadConfigurationLines("the built-in configuration", next, Colors, BorderStyle);
}

}  // namespace lf::compiler
