// The configuration file: what each file gives (result, colours, border
// style) and what it reports in the compiler's output window.
#include "compiler/configuration.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"
#include "window/screen.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::compiler;

namespace {

using Colors8 = std::array<int, 8>;
// The value is a single byte because memset spreads it over the whole record. In a case's colours
// it marks a line whose colour must not have been stored.
constexpr int kUnset = 9;  // what the caller's colours held before the call

// In the cases, result 0 means that the colours and the border were good, 4 a bad colour, 5 a bad
// border and 6 no border line. A bad colour outranks the others: InvalidLinesTwoAndFive also has
// the border X, and InvalidColorHidesMissingBorder has no border line, yet both give 4 and report
// only colours.
struct ConfigCase {
  const char* name;
  std::string file;
  int result;
  Colors8 colors;                     // checked when result is 0, and for lines left unchanged
  int border;                         // checked when result is 0
  std::vector<std::string> messages;  // after the "Using default ..." line
};

const std::string kStandard =
    "BLACK\r\nLIGHTGRAY\r\nBLACK\r\nWHITE\r\nBLUE\r\nYELLOW\r\nWHITE\r\nBLUE\r\n";

// clang-format off
const std::vector<ConfigCase> kCases = {
    {"StandardFile", kStandard + "2\r\n", 0, {0, 7, 0, 15, 1, 14, 15, 1}, 2,
     {"Default window border is double line."}},
    {"EveryValidColorForm",
     "blue\nBLUE background\n14\n   3\n$E\n+5\nLightMagenta\nwHITE\n0\n", 0,
     {1, 1, 14, 3, 14, 5, 13, 15}, 0, {"Default window border is none."}},
    {"NamesNeedNoSeparator", "DARKGRAYISH\nLIGHTBLUE\nLIGHTGREEN\nLIGHTCYAN\nLIGHTRED\n"
     "MAGENTA\nBROWN\nLIGHTGRAY\n1", 0, {8, 9, 10, 11, 12, 5, 6, 7}, 1,
     {"Default window border is single line."}},
    {"CarriageReturnLineEnds", "0\r1\r2\r3\r4\r5\r6\r7\r3\r", 0, {0, 1, 2, 3, 4, 5, 6, 7}, 3,
     {"Default window border is single top and bottom, double sides."}},
    {"OnlyFirstBorderCharacterCounts", kStandard + "21", 0, {0, 7, 0, 15, 1, 14, 15, 1}, 2,
     {"Default window border is double line."}},
    {"BorderFourAndRemark", kStandard + "4 double top", 0, {0, 7, 0, 15, 1, 14, 15, 1}, 4,
     {"Default window border is double top and bottom, single sides."}},
    {"LinesAfterTheNinthIgnored", kStandard + "1\r\nnot a colour\r\n\r\n", 0,
     {0, 7, 0, 15, 1, 14, 15, 1}, 1, {"Default window border is single line."}},
    {"CtrlZEndsTheText", kStandard + "1\x1a" "garbage", 0, {0, 7, 0, 15, 1, 14, 15, 1}, 1,
     {"Default window border is single line."}},
    {"InvalidLinesTwoAndFive", "BLACK\n BLUE\nBLACK\nWHITE\nPURPLE\nYELLOW\nWHITE\nBLUE\nX\n", 4,
     {0, kUnset, 0, 15, kUnset, 14, 15, 1}, -1,
     {"Invalid color specification ( BLUE) in line 2 of LFX.CFG.",
      "Invalid color specification (PURPLE) in line 5 of LFX.CFG."}},
    {"EveryInvalidColorForm", "16\n-1\n14 \n\n$10\n12a\nWHITE\nBLUE\n", 4,
     {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, 15, 1}, -1,
     {"Invalid color specification (16) in line 1 of LFX.CFG.",
      "Invalid color specification (-1) in line 2 of LFX.CFG.",
      "Invalid color specification (14 ) in line 3 of LFX.CFG.",
      "Invalid color specification () in line 4 of LFX.CFG.",
      "Invalid color specification ($10) in line 5 of LFX.CFG.",
      "Invalid color specification (12a) in line 6 of LFX.CFG."}},
    {"InvalidColorHidesMissingBorder", "red\ngreen\ncyan\nlila\n", 4,
     {4, 2, 3, kUnset, kUnset, kUnset, kUnset, kUnset}, -1,
     {"Invalid color specification (lila) in line 4 of LFX.CFG."}},
    {"EightLinesNoBorder", kStandard, 6, {0, 7, 0, 15, 1, 14, 15, 1}, -1,
     {"No default border specified in LFX.CFG."}},
    {"ShortFileNoBorder", "1\n2\n3", 6, {1, 2, 3, kUnset, kUnset, kUnset, kUnset, kUnset}, -1,
     {"No default border specified in LFX.CFG."}},
    {"EmptyFileNoBorder", "", 6, {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset},
     -1, {"No default border specified in LFX.CFG."}},
    {"BorderFive", kStandard + "5\r\n", 5, {0, 7, 0, 15, 1, 14, 15, 1}, -1,
     {"Invalid border specification (5) in LFX.CFG"}},
    {"BorderLetter", kStandard + "X", 5, {0, 7, 0, 15, 1, 14, 15, 1}, -1,
     {"Invalid border specification (X) in LFX.CFG"}},
    {"BorderAfterBlank", kStandard + " 1", 5, {0, 7, 0, 15, 1, 14, 15, 1}, -1,
     {"Invalid border specification ( ) in LFX.CFG"}},
    {"BorderEmptyLine", kStandard + "\r\n", 5, {0, 7, 0, 15, 1, 14, 15, 1}, -1,
     {"Invalid border specification () in LFX.CFG"}},
    {"Utf8FileReadsInCp437", "BLACK ☃ noir\nGRÜN\n" + kStandard.substr(18) + "2 ═\n", 4,
     {0, kUnset, 0, 15, 1, 14, 15, 1}, -1,
     {"Character (U+2603, line 1, column 7) of LFX.CFG not in code page 437 -- replaced by "
      "\"?\".",
      "Invalid color specification (GR\x9aN) in line 2 of LFX.CFG."}},
    {"Utf8BorderLine", kStandard + "1 ─ single\n", 0, {0, 7, 0, 15, 1, 14, 15, 1}, 1,
     {"Default window border is single line."}},
};
// clang-format on

// Cases print as their names in test listings.
void PrintTo(const ConfigCase& c, std::ostream* os) {
  *os << c.name;
}

class ConfigurationTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigurationTest, ReadsColorsBorderAndReports) {
  const ConfigCase& c = GetParam();
  ScratchDirectory scratch;
  scratch.Write("lfx.cfg", c.file);  // found by its upper-case name
  LfxSession session;
  WindowColors colors;
  // A known value in every colour shows afterwards that a bad line left its colour as the caller
  // had it.
  std::memset(&colors, kUnset, sizeof colors);
  std::uint8_t border = kUnset;
  int result = -1;
  // Run gives 0 even for a bad file, because ReadConfiguration returns its code and does not end
  // the program. The two numbers are therefore checked apart, and result starts at -1, which no
  // case expects.
  ASSERT_EQ(session.Run([&] { result = ReadConfiguration("LFX.CFG", colors, border); }), 0);
  EXPECT_EQ(result, c.result);
  // The colours are read as eight bytes in a row. This holds only while TextBack is the first of
  // them and the members follow the order of the file's lines with nothing between.
  const std::uint8_t* got = &colors.TextBack;
  for (int n = 0; n < 8; ++n) EXPECT_EQ(got[n], c.colors[n]) << "colour line " << n + 1;
  // Failing rows carry -1 as their border, which a std::uint8_t cannot hold, so they must not
  // reach the comparison.
  if (c.result == 0) {
    EXPECT_EQ(border, c.border);
  }
  std::string expected = "Using default window information in LFX.CFG\n";
  for (const std::string& m : c.messages) expected += m + "\n";
  // The whole output has to match, so an extra message fails a case just as a missing one does.
  EXPECT_EQ(session.Written(), expected);
  EXPECT_EQ(CurrentWindowNumber(), CompilerWindow);
}

// GoogleTest makes part of the test's name from this text, so a case name may hold only letters,
// digits and underscores and must not occur twice.
INSTANTIATE_TEST_SUITE_P(Files, ConfigurationTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorLineTest, NamesInOrderOfTheirNumbers) {
  for (int n = 0; n < 16; ++n) EXPECT_EQ(ParseColorLine(ColorNames[n]), n) << ColorNames[n];
  EXPECT_EQ(ParseColorLine("$F"), 15);
  EXPECT_EQ(ParseColorLine("$FFFF"), -1);  // wraps to -1 as a 16-bit integer
  // Nothing may stand before a colour name, neither this tab nor the blank of " BLUE" in the cases
  // above. Blanks before a number are accepted, as "   3" shows there.
  EXPECT_EQ(ParseColorLine("\tBLUE"), -1);
}

TEST(ConfigurationScreenTest, CompilerWindowWithReport) {
  ScratchDirectory scratch;
  scratch.Write("LFX.CFG", "BLACK\nPINK\nBLACK\nWHITE\nBLUE\nYELLOW\nWHITE\nBLUE\n2\n");
  LfxSession session;
  WindowColors colors{};
  std::uint8_t border = 0;
  int result = -1;
  ASSERT_EQ(session.Run([&] { result = ReadConfiguration("LFX.CFG", colors, border); }), 0);
  EXPECT_EQ(result, 4);
  ExpectGolden("compiler/configuration_invalid_color.txt", ScreenText());
  const WDR* window = WindowDescriptor(CompilerWindow);
  ASSERT_NE(window, nullptr);
  // The window covers the full width, columns 1 to 80, and the 20 rows from 5 to 24.
  EXPECT_EQ(window->X1, 1);
  EXPECT_EQ(window->Y1, 5);
  EXPECT_EQ(window->X2, 80);
  EXPECT_EQ(window->Y2, 24);
  EXPECT_EQ(window->Attr, 7);
  EXPECT_EQ(window->BorderAttr, 7);
  // 112 is 7 * 16 + 0, black on light gray: attribute 7 with its two colours exchanged.
  EXPECT_EQ(window->TitleAttr, 112);
  EXPECT_EQ(window->Title.str(), " LANTERNFOLIO COMPILER  ");
  EXPECT_EQ(window->Options, woClear | woSave | woBorder);
  // The compiler's own window has border 1, the single line, although this file asks for 2.
  EXPECT_EQ(window->Border.str(), BorderString(1).str());
}

}  // namespace
