// The option screens as the user sees them: each prompt waiting for its
// answer, wrong keys, the options window after every answer, and the end
// when no source name is given.  A script that stops early leaves the
// program waiting at the next prompt, which is the screen compared.
#include <gtest/gtest.h>

#include <string>

#include "compiler/option_screens.h"
#include "compiler/options.h"
#include "platform/screen/bios.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::compiler;

namespace {

CursorScanLines ShapeOf(void (*set_shape)()) {
  CursorScanLines now = BiosCursorShape();
  set_shape();
  CursorScanLines shape = BiosCursorShape();
  BiosSetCursorShape(now.start, now.end);
  return shape;
}

bool SameShape(CursorScanLines a, CursorScanLines b) {
  return a.start == b.start && a.end == b.end;
}

struct Step {
  const char* golden;
  std::string keys;
  int bells;
};

// No parameters: every value asked for in turn, with a wrong key at each of
// the two key prompts.
const Step kNoParameterSteps[] = {
    {"screens_source_prompt.txt", "", 0},
    {"screens_database_prompt.txt", "help.txt\r", 0},
    {"screens_index_prompt.txt", "help.txt\r\r", 0},
    {"screens_print_prompt.txt", "help.txt\r\r\r", 0},
    {"screens_print_wrong_key.txt", "help.txt\r\r\rx", 1},
    {"screens_errors_wrong_key.txt", "help.txt\r\r\rxyq", 2},
    {"screens_config_prompt.txt", "help.txt\r\r\rxyqs", 2},
};

TEST(OptionScreensTest, NoParametersAsksEveryValueInTurn) {
  for (const Step& step : kNoParameterSteps) {
    SCOPED_TRACE(step.golden);
    LfxSession session("");
    session.backend.TypeKeys(step.keys);
    CompilerOptions options;
    EXPECT_EQ(session.Run([&] { GetOptions(options); }), kInputExhaustedCode);
    ExpectGolden(std::string("compiler/") + step.golden, ScreenText());
    EXPECT_EQ(session.backend.Bells(), step.bells);
    EXPECT_TRUE(SameShape(BiosCursorShape(), ShapeOf(BlockCursor)))
        << "the block cursor shows while an answer is awaited";
  }
}

TEST(OptionScreensTest, NoParametersAllAnswered) {
  LfxSession session("");
  session.backend.TypeKeys("help.txt\r\r\rxyqs\r");
  CompilerOptions options;
  ASSERT_EQ(session.Run([&] { GetOptions(options); }), 0);
  ExpectGolden("compiler/screens_all_answered.txt", ScreenText());
  EXPECT_TRUE(SameShape(BiosCursorShape(), ShapeOf(HideCursor)));
  // The prompt windows are gone; the options and DEFAULT FILE windows stay.
  EXPECT_NE(WindowDescriptor(OptionsWindow), nullptr);
  EXPECT_NE(WindowDescriptor(DefaultFileWindow), nullptr);
  EXPECT_EQ(WindowDescriptor(FileNamesWindow), nullptr);
  EXPECT_EQ(WindowDescriptor(PrintOptionsWindow), nullptr);
  EXPECT_EQ(WindowDescriptor(ConfigNameWindow), nullptr);
}

TEST(OptionScreensTest, SourceAndPrintGiven) {
  {
    LfxSession session("/SHELP.TXT /PY");
    CompilerOptions options;
    EXPECT_EQ(session.Run([&] { GetOptions(options); }), kInputExhaustedCode);
    ExpectGolden("compiler/screens_print_given_database_prompt.txt", ScreenText());
  }
  LfxSession session("/SHELP.TXT /PY");
  session.backend.TypeKeys("\r\rS\r");
  CompilerOptions options;
  ASSERT_EQ(session.Run([&] { GetOptions(options); }), 0);
  ExpectGolden("compiler/screens_print_given_done.txt", ScreenText());
}

TEST(OptionScreensTest, EmptySourceAnswerEndsWithCode3) {
  LfxSession session("");
  session.backend.TypeKeys("\r");
  CompilerOptions options;
  EXPECT_EQ(session.Run([&] { GetOptions(options); }), 3);
  ExpectGolden("compiler/screens_no_source.txt", ScreenText());
  EXPECT_EQ(session.backend.Bells(), 1);
  EXPECT_NE(session.Written().find(" No source text file name entered\n"
                                   "Program terminating with return code 3.\n"),
            std::string::npos);
}

TEST(OptionScreensTest, ExtendedKeyIsOneWrongKey) {
  LfxSession session("/SA /DA /IA /CA /ES");
  session.backend.TypeExtended(72);  // Up
  session.backend.TypeExtended(89);  // Shift-F6: its scan code is the letter Y
  session.backend.TypeKeys("n");
  CompilerOptions options;
  ASSERT_EQ(session.Run([&] { GetOptions(options); }), 0);
  EXPECT_EQ(session.backend.Bells(), 2);
  EXPECT_EQ(options.PrintChoice.str(), "N");
}

// The options window shows each value from column 12 and the command line
// whole when shorter than 68 characters.
TEST(ShowOptionsTest, UnusablePrintValueExplainedUntilReplaced) {
  LfxSession session("/SH.TXT /DH.HYP /IH.HYX /PXYZZY /ES /CH.CFG");
  session.backend.TypeKeys("n");
  CompilerOptions options;
  bool seen = false;
  ASSERT_EQ(session.Run([&] {
    SetUpOptionScreen();
    ParseCommandTail(GetCommandTail(), options);
    BuildCommandLine(options);
    ShowOptions(options);
    // Only exactly "Y" prints a listing, so XYZZY would print none.
    EXPECT_EQ(ScreenRow(5).substr(0, 52), "    Print: XYZZY (Source file not echoed to printer)");
    seen = true;
    DefinePromptWindows();
    PromptPrintChoice(options);
  }),
            0);
  ASSERT_TRUE(seen);
  EXPECT_EQ(ScreenRow(5),
            "    Print: N (Source file not echoed to printer)" + std::string(32, ' '));
}

struct CommandCase {
  std::string line;
  std::string shown;  // on row 8 from column 12, blanks trimmed
};

TEST(ShowOptionsTest, CommandLineShortenedAfterLastBlankWithin68) {
  std::string l67 = "LFX120 /S" + std::string(58, 'A');                 // 67 characters
  std::string l68 = "LFX120 /S" + std::string(51, 'A') + " /PN /ES";    // 68; last blank 65th
  std::string cut65 = "LFX120 /S" + std::string(55, 'A') + " /PN /ES";  // blanks 65th, 69th
  std::string cut66 = "LFX120 /S" + std::string(56, 'A') + " /PN";      // blank is the 66th
  std::string cut68 = "LFX120 /S" + std::string(58, 'A') + " /ES";      // blank is the 68th
  const CommandCase cases[] = {
      {l67, l67},
      {l68, "LFX120 /S" + std::string(51, 'A') + " /PN ..."},
      {cut65, "LFX120 /S" + std::string(55, 'A') + " ..."},  // ends in column 79
      // A cut at the 66th character or later would run past column 79 (the
      // last cell of the last row would scroll the window): clipped there.
      {cut66, ("LFX120 /S" + std::string(56, 'A') + " ...").substr(0, 68)},
      {cut68, ("LFX120 /S" + std::string(58, 'A') + " ...").substr(0, 68)},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.line);
    LfxSession session;
    ASSERT_EQ(session.Run([&] {
      SetUpOptionScreen();
      CommandLine = c.line;
      ShowOptions(CompilerOptions{});
    }),
              0);
    std::string row = ScreenRow(8);
    EXPECT_EQ(row.substr(0, 11), "  Command: ");
    std::string shown = row.substr(11);
    shown.erase(shown.find_last_not_of(' ') + 1);
    std::string want = c.shown;
    want.erase(want.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, want);
    EXPECT_EQ(ScreenRow(1).substr(1, 31), " LANTERNFOLIO COMPILER OPTIONS ")
        << "the options window never scrolls";
  }
}

TEST(ShowOptionsTest, LongCommandLineScreen) {
  LfxSession session("/SC:\\DOCUMENTS\\MANUALS\\USERGUIDE.TXT /PY /EB /CC:\\LFX\\CONFIG\\LFX.CFG");
  session.backend.TypeKeys("\r\r");
  CompilerOptions options;
  ASSERT_EQ(session.Run([&] { GetOptions(options); }), 0);
  ExpectGolden("compiler/screens_long_command.txt", ScreenText());
}

}  // namespace
