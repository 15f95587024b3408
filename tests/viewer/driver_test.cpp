// LFVIEW's driver: the command tail, the three questions and their hints,
// the order in which names are settled and files tested, the exit codes and
// the final line, run in-process on the memory backend.
#include "viewer/driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cursor.h"
#include "console/strings.h"
#include "format/records.h"
#include "platform/base/halt.h"
#include "platform/base/heap.h"
#include "platform/dos/command_tail.h"
#include "platform/screen/memory/memory_backend.h"
#include "platform/screen/snapshot.h"
#include "tests/support/golden.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::format;
using namespace lf::viewer;

namespace {

// ---------------------------------------------------------------- the tail

struct TailCase {
  const char* tail;
  const char* database;
  const char* index;
  const char* frame;
  const char* first;
};

TEST(ParseViewerTail, CutsAtEverySlash) {
  const TailCase cases[] = {
      {"", "", "", "", ""},
      {"/d x.hyp /i x.hyx /f intro", "X.HYP", "X.HYX", "INTRO", ""},
      {"junk /D a", "A", "", "", ""},
      {"/X value", "", "", "", ""},
      {"/X value /Dkept", "KEPT", "", "", ""},
      {"/1 /F name", "", "", "NAME", "1"},
      {"/f name /1", "", "", "NAME", "1"},
      {"/1", "", "", "", "1"},
      {"/1junk", "", "", "", "1"},
      {"/Dhelp.hyp", "HELP.HYP", "", "", ""},
      {"/D    help.hyp   ", "HELP.HYP", "", "", ""},
      {"/D first /D second", "SECOND", "", "", ""},
      {"/D first /D", "", "", "", ""},
      {"/D a b c /I d", "A B C", "D", "", ""},
      {"/Dx.hyp/Ix.hyx/Fmenu", "X.HYP", "X.HYX", "MENU", ""},
      {"/", "", "", "", ""},
      {"/D x /", "X", "", "", ""},
      {"//D x", "", "", "", ""},  // "/" is the letter: the D is part of its value
      {"/ D x", "", "", "", ""},
      {"/i c:\\dir\\x.hyx", "", "C:\\DIR\\X.HYX", "", ""},
      {"/F Caf\x82", "", "", "CAF\x82", ""},  // only a to z change case
  };
  for (const TailCase& c : cases) {
    ViewerOptions options;
    ParseViewerTail(c.tail, options);
    EXPECT_EQ(options.DatabaseName.view(), c.database) << "tail: " << c.tail;
    EXPECT_EQ(options.IndexName.view(), c.index) << "tail: " << c.tail;
    EXPECT_EQ(options.FrameName.view(), c.frame) << "tail: " << c.tail;
    EXPECT_EQ(options.FirstSwitch.view(), c.first) << "tail: " << c.tail;
  }
}

TEST(ParseViewerTail, ValuesAreCutTo80Characters) {
  ViewerOptions options;
  ParseViewerTail("/d " + std::string(90, 'n') + "   /i y", options);
  EXPECT_EQ(options.DatabaseName.view(), std::string(80, 'N'));
  EXPECT_EQ(options.IndexName.view(), "Y");
}

TEST(ParseCommandLine, ReadsTheCommandTail) {
  SetCommandTail("/D a.hyp /I a.hyx /1");
  ViewerOptions options;
  ParseCommandLine(options);
  EXPECT_EQ(options.DatabaseName.view(), "A.HYP");
  EXPECT_EQ(options.IndexName.view(), "A.HYX");
  EXPECT_EQ(options.FirstSwitch.view(), "1");
}

// ------------------------------------------------------------ hypertexts

// A frame of a test database, written from the record layout.
struct TestFrame {
  std::string tag;
  std::vector<std::string> lines;
  struct Button {
    std::string target;
    int column, line;
    std::uint16_t record;
  };
  std::vector<Button> buttons;
};

constexpr WindowColors kColors = {1, 14, 1, 15, 4, 15, 7, 0};

std::string Bytes(const void* record, std::size_t size) {
  return std::string(static_cast<const char*>(record), size);
}

// The database and index bytes of `frames`, frame 1 first, with `version`.
void WriteHypertext(const ScratchDirectory& dir, const std::string& name,
                    const std::vector<TestFrame>& frames, double version = kCompilerVersion) {
  std::string database, index;
  DatabaseHeader header{};
  header.Version = EncodeReal48(version);
  header.Colors = kColors;
  header.BorderStyle = 2;
  database += Bytes(&header, sizeof header);
  std::uint16_t record = 1;
  for (const TestFrame& f : frames) {
    FrameHeader fh{};
    fh.Tag = f.tag;
    fh.Colors = kColors;
    fh.BorderStyle = 2;
    std::size_t width = 0;
    for (const std::string& l : f.lines) width = std::max(width, l.size());
    fh.Width = static_cast<std::uint8_t>(width);
    fh.LineCount = static_cast<std::uint8_t>(f.lines.size());
    fh.ButtonCount = static_cast<std::uint8_t>(f.buttons.size());
    fh.RecordCount = static_cast<std::uint8_t>(f.lines.size() + (f.buttons.size() + 1) / 2);
    database += Bytes(&fh, sizeof fh);
    for (const std::string& l : f.lines) {
      TextLineRecord t{};
      t.Text = l;
      database += Bytes(&t, sizeof t);
    }
    for (std::size_t b = 0; b < f.buttons.size(); b += 2) {
      ButtonRecord br{};
      for (std::size_t h = 0; h < 2; ++h) {
        ButtonEntry& e = br.Entry[h];
        if (b + h < f.buttons.size()) {
          const TestFrame::Button& src = f.buttons[b + h];
          e.Target = src.target;
          e.Column = static_cast<std::uint8_t>(src.column);
          e.Line = static_cast<std::uint8_t>(src.line);
          e.TargetRecord.set(src.record);
        } else {
          e.TargetRecord.set(kFillerTarget);
        }
      }
      database += Bytes(&br, sizeof br);
    }
    IndexRecord ir{};
    ir.Tag = f.tag;
    ir.FrameRecord.set(record);
    index += Bytes(&ir, sizeof ir);
    record = static_cast<std::uint16_t>(record + 1 + fh.RecordCount);
  }
  dir.Write(name + ".hyp", database);
  dir.Write(name + ".hyx", index);
}

// Two frames: Welcome (record 1) with a button to Second (record 4).
void WriteGuide(const ScratchDirectory& dir, double version = kCompilerVersion) {
  WriteHypertext(dir, "guide",
                 {{"Welcome", {"Read the Second frame", "now."}, {{"Second", 10, 1, 4}}},
                  {"Second", {"The second frame."}, {}}},
                 version);
}

// --------------------------------------------------------------- the runs

class LfviewRun : public ::testing::Test {
 protected:
  // Runs the whole program with this command tail on the scripted backend.
  int Run(const std::string& tail) {
    SetCommandTail(tail);
    return RunProgram([&] { return LfviewMain(&backend); });
  }

  // Everything written up to and including the first `end` text.
  std::string WrittenUpTo(std::string_view end) const {
    const std::string& w = backend.Written();
    std::size_t at = w.find(end);
    return at == std::string::npos ? w : w.substr(0, at + end.size());
  }

  ScratchDirectory dir;
  MemoryBackend backend;
};

TEST_F(LfviewRun, EmptyDatabaseAnswerEndsWithCode51AfterTheHint) {
  backend.TypeKeys("\r");
  EXPECT_EQ(Run(""), exitNoDatabase);
  ExpectGolden("viewer/driver_no_database.txt", backend.Written());
}

TEST_F(LfviewRun, EmptyIndexAnswerEndsWithCode52) {
  backend.TypeKeys("   \r");  // blanks only: nothing is left after the trim
  EXPECT_EQ(Run("/D guide.hyp"), exitNoIndex);
  ExpectGolden("viewer/driver_no_index.txt", backend.Written());
}

// Both names are settled before the database is tested: the index question
// comes first, then the missing database is reported with the typed name
// (leading blanks kept, upper case) and the index is never tested.
TEST_F(LfviewRun, BothNamesAreAskedBeforeEitherFileIsTested) {
  backend.TypeKeys("  missing.hyp  \rmissing.hyx\r");
  EXPECT_EQ(Run(""), exitDatabaseMissing);
  ExpectGolden("viewer/driver_database_missing.txt", backend.Written());
}

TEST_F(LfviewRun, MissingIndexEndsWithCode54WithoutAQuestion) {
  WriteGuide(dir);
  EXPECT_EQ(Run("/D guide.hyp /I other.hyx /1"), exitIndexMissing);
  EXPECT_EQ(backend.Written(),
            "HyperText index (OTHER.HYX) not found -- program terminating with code 54\n");
}

TEST_F(LfviewRun, TheDatabaseIsTestedBeforeTheIndex) {
  EXPECT_EQ(Run("/D none.hyp /I none.hyx /1"), exitDatabaseMissing);
  EXPECT_EQ(backend.Written(),
            "HyperText database (NONE.HYP) not found -- program terminating with code 53\n");
}

TEST_F(LfviewRun, FileNamesAreCutTo67Characters) {
  const std::string base(63, 'q');  // base + ".hyp" is 67 characters
  WriteGuide(dir);
  WriteHypertext(dir, base, {{"Only", {"The only frame."}, {}}});
  backend.TypeKeys("\b");
  EXPECT_EQ(Run("/D " + base + ".hypEXTRA /I guide.hyx /1"), 0);

  MemoryBackend missing;
  SetCommandTail("/D " + std::string(70, 'z') + " /I guide.hyx /1");
  EXPECT_EQ(RunProgram([&] { return LfviewMain(&missing); }), exitDatabaseMissing);
  EXPECT_EQ(missing.Written(), "HyperText database (" + std::string(67, 'Z') +
                                   ") not found -- program terminating with code 53\n");
}

TEST_F(LfviewRun, AGoodRunWithEverythingGivenAsksNothing) {
  WriteGuide(dir);
  backend.TypeKeys("\b");  // back up from the first frame
  EXPECT_EQ(Run("/D guide.hyp /I guide.hyx /1"), 0);
  EXPECT_EQ(backend.Written().find("Please"), std::string::npos);
  EXPECT_EQ(backend.Written().find("Press any key"), std::string::npos);
  // The screen was cleared, the cursor restored to the top-left cell.
  ExpectGolden("viewer/driver_good_run_screen.txt", ScreenText());
}

TEST_F(LfviewRun, AllThreeQuestionsThenPressAnyKey) {
  WriteGuide(dir);
  backend.TypeKeys("guide.hyp\rguide.hyx\r\r");
  backend.TypeKeys("x");   // any key
  backend.TypeKeys("\b");  // back up from the first frame
  EXPECT_EQ(Run(""), 0);
  ExpectGolden("viewer/driver_three_questions.txt", WrittenUpTo("Press any key to continue ..."));
  // The final line stands below the hints, where the cursor was before the
  // first frame opened; the frame's window is gone.
  ExpectGolden("viewer/driver_three_questions_screen.txt", ScreenText());
}

TEST_F(LfviewRun, OnlyTheFirstFrameIsAskedWhenBothNamesAreGiven) {
  WriteGuide(dir);
  backend.TypeKeys("  second  \r");
  backend.TypeKeys("x");
  backend.TypeKeys("\b");
  // The answer keeps its leading blanks, so "  SECOND" is not a frame tag.
  EXPECT_EQ(Run("/D guide.hyp /I guide.hyx"), exitDisplayFailed);
  std::string written = backend.Written();
  EXPECT_EQ(written.find("Please enter"), std::string::npos);
  ExpectGolden("viewer/driver_first_frame_named.txt", WrittenUpTo("Press any key to continue ..."));
  EXPECT_NE(written.find("DisplayHypertext ended with an error code of 200\n"), std::string::npos);
}

TEST_F(LfviewRun, AnExtendedKeyAtPressAnyKeyIsTakenWhole) {
  WriteGuide(dir);
  backend.TypeKeys("\r");
  backend.TypeExtended(72);  // Up: its scan code is "H", the help key
  backend.TypeKeys("\b");
  EXPECT_EQ(Run("/D guide.hyp /I guide.hyx"), 0)
      << "a scan code left behind would open the instructions and eat the Backspace";
}

TEST_F(LfviewRun, FrameNameWinsOverTheFirstSwitch) {
  WriteGuide(dir);
  // No key: the run halts in the first frame's wait, with it on the screen.
  EXPECT_EQ(Run("/1 /D guide.hyp /I guide.hyx /F second"), kInputExhaustedCode);
  EXPECT_NE(ScreenText().find("Second [Frame 1]"), std::string::npos) << ScreenText();
  EXPECT_NE(ScreenText().find("The second frame."), std::string::npos);
}

struct ResultCase {
  const char* name;
  const char* tail;
  double version;
  int result;
};

// A failed display is reported in the final line and as exit code 55, so a
// calling batch file can tell it from a good run.
TEST_F(LfviewRun, TheResultOfTheRunDecidesTheExitCode) {
  const ResultCase cases[] = {
      {"good", "/D guide.hyp /I guide.hyx /1", kCompilerVersion, 0},
      {"not in the index", "/D guide.hyp /I guide.hyx /F nowhere", kCompilerVersion, 200},
      {"newer database", "/D guide.hyp /I guide.hyx /1", 1.31, 400},
  };
  for (const ResultCase& c : cases) {
    ScratchDirectory own;
    WriteGuide(own, c.version);
    MemoryBackend fresh;
    fresh.TypeKeys("\b");
    SetCommandTail(c.tail);
    int code = RunProgram([&] { return LfviewMain(&fresh); });
    EXPECT_EQ(code, c.result == 0 ? 0 : exitDisplayFailed) << c.name;
    std::string last = "DisplayHypertext ended with an error code of " + std::to_string(c.result);
    EXPECT_EQ(ScreenRow(1).substr(0, last.size()), last) << c.name;
    EXPECT_EQ(fresh.Written().substr(fresh.Written().size() - last.size() - 1), last + "\n")
        << c.name;
  }
}

// The line backend cannot show a frame: the program says so on standard
// error before it asks anything, and why, when its output is a terminal.
class LineLikeBackend : public MemoryBackend {
 public:
  explicit LineLikeBackend(std::string why) : why_(std::move(why)) {}
  bool ShowsScreen() override { return false; }
  std::string WhyNoScreen() const override { return why_; }

 private:
  std::string why_;
};

TEST(LfviewOnLines, NeedsATerminalAndSaysSoAtOnce) {
  const struct {
    const char* why;
    std::string report;
  } cases[] = {
      {"", std::string(kNeedsTerminalMessage)},
      {"standard output is not a terminal",
       "LFVIEW needs a terminal of at least 80 x 25 characters to display a hypertext; standard "
       "output is not a terminal."},
      {"standard input is not a terminal",
       "LFVIEW cannot display a hypertext on this terminal: standard input is not a terminal."},
      {"the terminal type \"dumb\" has no cursor addressing",
       "LFVIEW cannot display a hypertext on this terminal: the terminal type \"dumb\" has no "
       "cursor addressing."},
      {"TERM is not set", "LFVIEW cannot display a hypertext on this terminal: TERM is not set."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ScratchDirectory dir;
    LineLikeBackend lines(c.why);
    lines.TypeKeys("guide.hyp\r");
    SetCommandTail("");
    int code = RunProgram([&] { return LfviewMain(&lines); });
    EXPECT_EQ(code, exitNoTerminal);
    EXPECT_EQ(LastHaltReport(), c.report);
    EXPECT_EQ(lines.Written(), "") << "no question on a backend that cannot show the frames";
  }
}

// ------------------------------------------------------------ the questions

class Questions : public ::testing::Test {
 protected:
  void SetUp() override {
    HeapReset();
    InitConsole(&backend);
    InitStrings();
    InitCursor();
  }
  MemoryBackend backend;
};

TEST_F(Questions, AnswersAreTrimmedRightAndUpperCasedButKeepLeadingBlanks) {
  backend.TypeKeys("  intro  \r");
  String answer;
  EXPECT_EQ(RunProgram([&] {
              answer = AskFirstFrame();
              return 0;
            }),
            0);
  EXPECT_EQ(answer.view(), "  INTRO");
  EXPECT_TRUE(Prompted());
  // The hint shows the answer exactly as typed.
  EXPECT_NE(backend.Written().find("You chose \"  intro  \"\n"), std::string::npos);
  EXPECT_NE(backend.Written().find("    \"/F   intro  \"\n"), std::string::npos);
}

TEST_F(Questions, TheIndexQuestionAndItsHint) {
  backend.TypeKeys("Help.Hyx\r");
  String answer;
  RunProgram([&] {
    answer = AskIndexName();
    return 0;
  });
  EXPECT_EQ(answer.view(), "HELP.HYX");
  EXPECT_EQ(backend.Written(),
            "\nPlease enter the name of the HyperText index file.\n\nIndex File => Help.Hyx\n\n"
            "You can specify this name on the command line when you start LFVIEW by\n"
            "including \"/I Help.Hyx\".\n");
}

TEST_F(Questions, PressAnyKeyWaitsForOneKey) {
  backend.TypeKeys("ab");
  RunProgram([&] {
    PressAnyKey();
    return 0;
  });
  EXPECT_EQ(backend.Written(), "\nPress any key to continue ...");
  EXPECT_EQ(ReadKey(), 'b') << "exactly one key is taken";
}

}  // namespace
