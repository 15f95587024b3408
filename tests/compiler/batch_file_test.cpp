// The batch-file dialog: the default name, the name rules and their
// warnings, the file written, and the screen left as it was.
#include "compiler/batch_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "compiler/option_screens.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::compiler;

namespace {

struct NameCase {
  std::string database, print, error;
  std::string default_name;  // DefaultBatchName
  std::string file_name;     // the name used for an empty answer
};

TEST(DefaultBatchNameTest, FromDatabaseNameAndChoices) {
  const NameCase cases[] = {
      {"C:\\DOCS\\MANUAL.HYP", "N", "S", "MANUALNS", "MANUALNS"},
      {"LIBRARYGUIDE.HYP", "Y", "B", "LIBRARYB", "LIBRARYB"},
      {"MANUAL", "N", "S", "MANUALNS", "MANUALNS"},
      {"A.B.C", "Y", "P", "AYP", "AYP"},
      {"OLD.DIR\\BOOK", "N", "B", "BOOKNB", "BOOKNB"},
      {"C:\\DOCS\\", "N", "S", "NS", "NS"},
      // Choices of more than one character from the command line: the name
      // is cut to eight, as a DOS directory entry held it.
      {"MANUAL.HYP", "YES", "BOTH", "MANUALYESBOTH", "MANUALYE"},
  };
  for (const NameCase& c : cases) {
    CompilerOptions options;
    options.DatabaseName = c.database;
    options.PrintChoice = c.print;
    options.ErrorChoice = c.error;
    EXPECT_EQ(DefaultBatchName(options).str(), c.default_name) << c.database;
    EXPECT_EQ(DefaultBatchFileName(options).str(), c.file_name) << c.database;
  }
}

TEST(BatchNameFaultTest, RulesInOrder) {
  const std::pair<std::string, std::string> cases[] = {
      {"RUN.BAT", "No periods allowed in file names."},
      {"MY FILE", "No blanks allowed in file names."},
      {"A,B", "No commas allowed in file names."},
      {"LONGNAME9", "File name cannot exceed eight characters."},
      {"A,B.C D", "No commas allowed in file names."},
      {"A.B C", "No periods allowed in file names."},
      {"A B CDEFGHIJ", "No blanks allowed in file names."},
      {"RUN", ""},
      {"EIGHTCHR", ""},
      {"A:RUN", ""},
      {"..\\RUN", "No periods allowed in file names."},
  };
  for (const auto& [name, fault] : cases) EXPECT_EQ(BatchNameFault(name), fault) << name;
}

// The options window as GetOptions leaves it, then the dialog.
class BatchDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.SourceName = "C:\\DOCS\\MANUAL.TXT";
    options_.DatabaseName = "C:\\DOCS\\MANUAL.HYP";
    options_.IndexName = "C:\\DOCS\\MANUAL.HYX";
    options_.PrintChoice = "N";
    options_.ErrorChoice = "S";
    options_.ConfigName = "LFX.CFG";
    session_ = std::make_unique<LfxSession>();
    ASSERT_EQ(session_->Run([&] { ShowOptionScreen(options_); }), 0);
    before_ = ScreenText();
  }

  static void ShowOptionScreen(const CompilerOptions& options) {
    SetUpOptionScreen();
    BuildCommandLine(options);
    ShowOptions(options);
  }

  int RunDialog(const std::string& keys) {
    session_->backend.TypeKeys(keys);
    return session_->Run([&] { CreateBatchFile(options_); });
  }

  // Row r of the dialog's text region (columns 2 to 79 of screen rows 11 to 20).
  static std::string DialogRow(int r) { return ScreenChars(10 + r, 2, 78); }

  std::string Line() const { return CommandLine.str() + " /BN\r\n"; }

  ScratchDirectory scratch_;
  std::unique_ptr<LfxSession> session_;
  CompilerOptions options_;
  std::string before_;
};

TEST_F(BatchDialogTest, WrongKeyRingsAndAsksAgain) {
  EXPECT_EQ(RunDialog("x7"), kInputExhaustedCode);
  EXPECT_EQ(session_->backend.Bells(), 2);
  ExpectGolden("compiler/batch_question_wrong_key.txt", ScreenText());
}

TEST_F(BatchDialogTest, NamePromptShowsDefault) {
  EXPECT_EQ(RunDialog("y"), kInputExhaustedCode);
  ExpectGolden("compiler/batch_name_prompt.txt", ScreenText());
}

TEST_F(BatchDialogTest, RefusedNamesThenRunAccepted) {
  const std::pair<std::string, std::string> refusals[] = {
      {"run.bat", " RUN.BAT -- No periods allowed in file names."},
      {"my file", " MY FILE -- No blanks allowed in file names."},
      {"a,b", " A,B -- No commas allowed in file names."},
      {"longname9", " LONGNAME9 -- File name cannot exceed eight characters."},
  };
  // The fixture's session answers them all; each check runs the dialog
  // afresh with the answers so far, to see the screen while it waits.
  std::string keys = "y";
  int bells = 0;
  for (const auto& [answer, warning] : refusals) {
    SCOPED_TRACE(answer);
    keys += answer + "\r";
    ++bells;
    LfxSession session;
    ASSERT_EQ(session.Run([&] { ShowOptionScreen(options_); }), 0);
    session.backend.TypeKeys(keys);
    EXPECT_EQ(session.Run([&] { CreateBatchFile(options_); }), kInputExhaustedCode);
    EXPECT_EQ(session.backend.Bells(), bells);
    std::string row8 = DialogRow(8);
    EXPECT_EQ(row8, warning + std::string(78 - warning.size(), ' '));
    // The prompt row is written afresh: the earlier answer is wiped.
    EXPECT_EQ(DialogRow(6), " Enter the file name =>" + std::string(55, ' '));
    if (answer == "longname9") ExpectGolden("compiler/batch_name_refused.txt", ScreenText());
  }

  LfxSession session;
  ASSERT_EQ(session.Run([&] { ShowOptionScreen(options_); }), 0);
  session.backend.TypeKeys(keys + "run\r");
  EXPECT_EQ(session.Run([&] { CreateBatchFile(options_); }), 0);
  EXPECT_EQ(scratch_.Read("RUN.BAT"), Line());
  EXPECT_NE(session.Written().find(" Writing RUN.BAT"), std::string::npos);
  EXPECT_EQ(ScreenText(), before_) << "the dialog leaves the screen as it was";
  EXPECT_EQ(WindowDescriptor(CommandLineWindow), nullptr);
  EXPECT_EQ(WindowDescriptor(DefaultFileWindow), nullptr);
}

TEST_F(BatchDialogTest, EnterTakesDefaultName) {
  EXPECT_EQ(RunDialog("Y\r"), 0);
  EXPECT_EQ(scratch_.Read("MANUALNS.BAT"), Line());
  EXPECT_EQ(Line(),
            "LFX120 /SC:\\DOCS\\MANUAL.TXT /DC:\\DOCS\\MANUAL.HYP /IC:\\DOCS\\MANUAL.HYX /PN /ES "
            "/CLFX.CFG /BN\r\n");
}

TEST_F(BatchDialogTest, NoWritesNothing) {
  EXPECT_EQ(RunDialog("n"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.Path()));
  EXPECT_EQ(ScreenText(), before_);
  EXPECT_EQ(WindowDescriptor(CommandLineWindow), nullptr);
  EXPECT_NE(WindowDescriptor(DefaultFileWindow), nullptr) << "still defined after N";
}

TEST_F(BatchDialogTest, EightCharactersAndDriveAccepted) {
  EXPECT_EQ(RunDialog("yeightchr\r"), 0);
  EXPECT_EQ(scratch_.Read("EIGHTCHR.BAT"), Line());
}

TEST_F(BatchDialogTest, DriveLetterIsDropped) {
  EXPECT_EQ(RunDialog("ya:run\r"), 0);
  EXPECT_EQ(scratch_.Read("RUN.BAT"), Line());
}

TEST_F(BatchDialogTest, ReplacesOldFileOfAnyCaseUnderItsName) {
  scratch_.Write("run.bat", "old contents\r\n");
  EXPECT_EQ(RunDialog("yrun\r"), 0);
  EXPECT_EQ(scratch_.Read("run.bat"), Line());
  EXPECT_FALSE(scratch_.Exists("RUN.BAT"));
}

TEST_F(BatchDialogTest, LongRefusedAnswerStaysOnItsRow) {
  std::string answer(120, 'q');
  EXPECT_EQ(RunDialog("y" + answer + "\r"), kInputExhaustedCode);
  std::string row8 = DialogRow(8);
  EXPECT_EQ(row8.substr(0, 4), " QQQ");
  EXPECT_NE(row8.find("... -- File name cannot exceed eight characters."), std::string::npos);
  EXPECT_EQ(DialogRow(1).substr(0, 30), " Enter the name of the batch f") << "no scrolling";
}

TEST(BatchDialogLongDefaultTest, DefaultCutToEight) {
  ScratchDirectory scratch;
  LfxSession session;
  CompilerOptions options;
  options.SourceName = "MANUAL.TXT";
  options.DatabaseName = "MANUAL.HYP";
  options.IndexName = "MANUAL.HYX";
  options.PrintChoice = "YES";
  options.ErrorChoice = "BOTH";
  options.ConfigName = "LFX.CFG";
  session.backend.TypeKeys("y");
  EXPECT_EQ(session.Run([&] {
    SetUpOptionScreen();
    BuildCommandLine(options);
    ShowOptions(options);
    CreateBatchFile(options);
  }),
            kInputExhaustedCode);
  EXPECT_EQ(ScreenChars(21, 16, 16), " MANUALYE (.BAT)");
  LfxSession again;
  again.backend.TypeKeys("y\r");
  EXPECT_EQ(again.Run([&] {
    SetUpOptionScreen();
    BuildCommandLine(options);
    CreateBatchFile(options);
  }),
            0);
  EXPECT_EQ(scratch.Read("MANUALYE.BAT"), CommandLine.str() + " /BN\r\n");
}

}  // namespace

namespace {

CompilerOptions LongNames(std::size_t length, std::string_view config = "LFX.CFG") {
  CompilerOptions options;
  std::string stem(length - 4, 'N');
  options.SourceName = stem + ".TXT";
  options.DatabaseName = stem + ".HYP";
  options.IndexName = stem + ".HYX";
  options.PrintChoice = "N";
  options.ErrorChoice = "S";
  options.ConfigName = config;
  return options;
}

// The batch line repeats the compilation when the compiler, reading it back
// as its command tail, gets the same options; else it is not written.
TEST(BatchLineTest, RepeatsTheCompilationOrIsRefused) {
  const struct {
    const char* what;
    CompilerOptions options;
    bool repeats;
  } cases[] = {
      {"short names", LongNames(12), true},
      // 259 characters: past the 255 of CommandLine, within what a command passes.
      {"three names of 74 characters", LongNames(74), true},
      {"three names of 79 characters", LongNames(79), false},
      {"an 80-character answer", LongNames(12, std::string(76, 'C') + ".CFG"), false},
      {"a blank in an answer", LongNames(12, "MY FILE.CFG"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BatchLineRepeats(c.options), c.repeats) << c.what;
  }
  std::string line = BatchLine(LongNames(74));
  EXPECT_EQ(line.size(), 259u);
  EXPECT_EQ(line.substr(line.size() - 18), " /ES /CLFX.CFG /BN");
}

TEST(BatchLineTest, LongLineWrittenWhole) {
  ScratchDirectory scratch;
  LfxSession session;
  CompilerOptions options = LongNames(74);
  BuildCommandLine(options);
  session.backend.TypeKeys("yrun\r");
  ASSERT_EQ(session.Run([&] { CreateBatchFile(options); }), 0);
  EXPECT_EQ(scratch.Read("RUN.BAT"), BatchLine(options) + "\r\n");
}

TEST(BatchLineTest, LineThatWouldNotRepeatIsNotWritten) {
  ScratchDirectory scratch;
  LfxSession session;
  CompilerOptions options = LongNames(79);
  BuildCommandLine(options);
  session.backend.TypeKeys("y");  // any key goes on
  ASSERT_EQ(session.Run([&] { CreateBatchFile(options); }), 0);
  EXPECT_NE(session.Written().find("This command line cannot be stored"), std::string::npos)
      << session.Written();
  EXPECT_TRUE(scratch.Entries().empty());
}

}  // namespace

namespace {

// A batch file runs the compiler and nothing else: a value holding a
// character that sh or DOS would read as more than part of a word is
// refused where the batch file is offered, with the character and what it
// would be read as, and nothing is written.  Each case through the real
// command tail, the character in one of the six values.
TEST(BatchValueTest, ShellCharactersAreRefusedWithTheirReason) {
  const struct {
    char c;
    const char* tail;  // the value holding it, its switch letter first
    const char* line;
  } cases[] = {
      {';', "/DA;B.HYP", " The /D value holds \";\", which sh reads as the end of a command."},
      {'&', "/DA&B.HYP",
       " The /D value holds \"&\", which sh or DOS reads as the end of a command."},
      {'|', "/IA|B.HYX", " The /I value holds \"|\", which sh or DOS reads as a pipe."},
      {'<', "/SA<X", " The /S value holds \"<\", which sh or DOS reads as a redirection."},
      {'>', "/DA>HELP.TXT", " The /D value holds \">\", which sh or DOS reads as a redirection."},
      {'(', "/CA(B.CFG",
       " The /C value holds \"(\", which sh or DOS reads as a group of commands."},
      {')', "/CA)B.CFG",
       " The /C value holds \")\", which sh or DOS reads as a group of commands."},
      {'$', "/SHELP.TXT${SHELL#?????}", " The /S value holds \"$\", which sh reads as a variable."},
      {'%', "/D%PATH%.HYP", " The /D value holds \"%\", which DOS reads as a batch file variable."},
      {'\'', "/DA'B.HYP", " The /D value holds \"'\", which sh reads as a quotation mark."},
      {'"', "/DA\"B.HYP", " The /D value holds \"\"\", which sh or DOS reads as a quotation mark."},
      {'`', "/IA`X`.HYX", " The /I value holds \"`\", which sh reads as a command substitution."},
      {'*', "/D*.HYP", " The /D value holds \"*\", which sh reads as a file name pattern."},
      {'?', "/DA?.HYP", " The /D value holds \"?\", which sh reads as a file name pattern."},
      {'[', "/DA[B.HYP", " The /D value holds \"[\", which sh reads as a file name pattern."},
      {']', "/DA]B.HYP", " The /D value holds \"]\", which sh reads as a file name pattern."},
      {'#', "/PN#", " The /P value holds \"#\", which sh reads as a comment."},
      {'~', "/ES~", " The /E value holds \"~\", which sh reads as a home directory."},
  };
  const std::string values[] = {"/SHELP.TXT", "/DHELP.HYP", "/IHELP.HYX",
                                "/PN",        "/ES",        "/CLFX.CFG"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    ScratchDirectory scratch;
    std::string tail;
    for (const std::string& value : values) {
      tail += (value[1] == c.tail[1] ? std::string(c.tail) : value) + " ";
    }
    LfxSession session(tail);
    session.backend.TypeKeys("y");  // any key goes on
    RunProgram([&] { return LfxMain(&session.backend); });
    const std::string written = session.Written();
    EXPECT_NE(written.find(" This command line cannot be stored: a batch file would not repeat it."
                           "\n" +
                           std::string(c.line) + "\n No batch file is written;"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("Create the file?"), std::string::npos);
    for (const std::string& name : scratch.Entries()) {
      EXPECT_EQ(name.find(".BAT"), std::string::npos) << name;
    }
  }
}

// Control characters cannot come through the command tail (they part its
// words), only through an answer: each one is named by its code.
TEST(BatchValueTest, ControlCharactersAreRefusedByTheirCode) {
  for (int code : {1, 9, 13, 27, 127}) {
    CompilerOptions options = LongNames(12);
    options.ConfigName = "A" + std::string(1, static_cast<char>(code)) + "B.CFG";
    EXPECT_EQ(BatchValueFault(options), " The /C value holds control character " +
                                            std::to_string(code) +
                                            ", which no command line can hold.");
  }
}

// Everything else is plain: backslashes (DOS paths), and the punctuation
// that neither sh nor DOS reads as more than a word.  The batch file is
// written, and sh runs it to the same outputs.
TEST(BatchValueTest, PlainValuesAreWrittenAndShRepeatsTheCompile) {
  CompilerOptions options = LongNames(12, "DOCS\\LFX.CFG");
  options.DatabaseName = "OUT-1_A+B@C=D,E.HYP";
  EXPECT_EQ(BatchValueFault(options), "");

  ScratchDirectory scratch;
  scratch.Write("my-help_1.txt", ":Welcome\r\nRead the \\Topics\\ first\r\n:Topics\r\nBack\r\n");
  scratch.Write("lfx.cfg", kConfigLines);
  const std::string tail = "/Smy-help_1.txt /Dout-1_a+b@c=d,e.hyp /Iout+1.hyx /PN /ES /Clfx.cfg";
  LfxSession session(tail);
  session.backend.TypeKeys("yrun\r");
  ASSERT_EQ(RunProgram([&] { return LfxMain(&session.backend); }), 0) << session.Written();
  EXPECT_EQ(scratch.Read("RUN.BAT"),
            "LFX120 /SMY-HELP_1.TXT /DOUT-1_A+B@C=D,E.HYP /IOUT+1.HYX /PN /ES "
            "/CLFX.CFG /BN\r\n");
  const std::string database = scratch.Read("OUT-1_A+B@C=D,E.HYP");
  const std::string index = scratch.Read("OUT+1.HYX");
  ASSERT_FALSE(database.empty());
  ASSERT_EQ(std::remove("OUT-1_A+B@C=D,E.HYP"), 0);
  ASSERT_EQ(std::remove("OUT+1.HYX"), 0);

  const std::string bin = std::string(LF_BINARY_DIR) + "/compiler";
  const std::string command = "PATH='" + bin + "':\"$PATH\" sh RUN.BAT >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(scratch.Read("OUT-1_A+B@C=D,E.HYP"), database);
  EXPECT_EQ(scratch.Read("OUT+1.HYX"), index);
}

}  // namespace
