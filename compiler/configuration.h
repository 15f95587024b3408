// The configuration file: the default window colours and border style of
// every frame, nine lines read once per run.
//
// Lines 1 to 8 are the colours in WindowColors order (a colour name at the
// very start of the line, any case, the rest ignored; or the whole line an
// integer 0 to 15), line 9 the border style (its first character 0 to 4).
// Lines after the ninth are never read.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/records.h"

namespace lf::compiler {

// The compiler's output window, opened by ReadConfiguration and left open
// to the end of the run: the banner, progress dots and messages go there.
inline constexpr std::uint8_t CompilerWindow = 4;

// The sixteen colour names, index = colour number.
extern const std::string_view ColorNames[16];

// Results of ReadConfiguration (they become the exit code when not 0).
enum : int {
  cfgSuccess = 0,
  cfgInvalidColor = 4,
  cfgInvalidBorder = 5,
  cfgNoBorder = 6,
};

// Defines and opens CompilerWindow, reports there what it finds and fills
// Colors and BorderStyle from the file (its first 80 characters name it; the
// first 67 are handed to the host when it is opened).  The file must exist
// (the driver has tested it).  On a failure the values are incomplete.
int ReadConfiguration(std::string_view ConfigName, format::WindowColors& Colors,
                      std::uint8_t& BorderStyle);

// The configuration a compiler without any LFX.CFG uses: the nine lines of
// the bundled examples/LFX.CFG without their remarks.
extern const std::string_view kBuiltInConfiguration[9];

// ReadConfiguration of kBuiltInConfiguration: the same window, checks and
// report, no file.
int ReadBuiltInConfiguration(format::WindowColors& Colors, std::uint8_t& BorderStyle);

// The colour of one colour line, or -1 when the line is not a valid one.
int ParseColorLine(std::string_view Line);

}  // namespace lf::compiler
