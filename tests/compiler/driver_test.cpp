// The compiler run as a whole: exit codes, the files each end leaves, the
// messages, the banner and the listing frame.
#include "compiler/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "compiler/configuration.h"
#include "compiler/options.h"
#include "compiler/writer.h"
#include "format/record_files.h"
#include "platform/dos/text_file.h"
#include "platform/screen/bios.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::compiler;

namespace {

// The cases cut this text by position: substr(7) takes off the first colour line so that PINK can
// stand there, and size() - 3 takes off the border digit with its CR LF. A change to the first or
// last line must keep these lengths.
const std::string& kConfig = kConfigLines;
// The two frames refer to each other, so neither is unreferenced and no tag is undefined.
// Compiled, they give seven records of 80 bytes, header included, and 38 bytes of index for each
// frame.
const std::string kSource =
    ":Welcome\r\nRead the \\Topics\\ first\r\n:Topics\r\nBack to \\Welcome\\ now\r\n";
// Every option is given, so a run with this tail needs no typed answer.
const std::string kComplete = "/Shelp.txt /Dhelp.hyp /Ihelp.hyx /PN /ES /Clfx.cfg /BN";
// Twelve bytes long: this is the 12 in the rows whose old files must survive.
const std::string kOldBytes = "old contents";

// Kept apart from 0, which is the size of a file that exists but is empty.
constexpr int kAbsent = -1;

// In a fresh directory the sizes show how far a failing run got: no files when the source is
// missing, two empty ones when the configuration is missing or bad, and an 80-byte database, the
// header record alone, after fatal errors in the source.
struct RunCase {
  const char* name;
  std::string tail;
  std::string source;  // written as help.txt unless empty
  std::string config;  // written as lfx.cfg unless empty
  bool old_outputs;    // HELP.HYP and HELP.HYX exist beforehand
  int code;
  long database_size;  // kAbsent: no such file
  long index_size;
  // After a success this text may stand anywhere in the output; after a failure it must be the
  // very end. An empty text asks for nothing.
  std::string last_lines;  // what the run wrote last
};

long SizeOf(const ScratchDirectory& scratch, const std::string& name) {
  return scratch.Exists(name) ? static_cast<long>(scratch.Read(name).size()) : kAbsent;
}

// clang-format off
// A run that fails leaves old outputs byte for byte; in a fresh directory it
// leaves what a failed run always has.
const std::vector<RunCase> kCases = {
    {"Success", kComplete, kSource, kConfig, true, 0, 80 * 7, 38 * 2,
     "\nLanternfolio Compiler Version 1.20\n\n"},
    {"SourceMissing", kComplete, "", kConfig, true, 1, 12, 12,
     "Source text file (HELP.TXT) not found.\nHyperText Compiler terminating with code 1\n"},
    {"SourceMissingCreatesNothing", kComplete, "", kConfig, false, 1, kAbsent, kAbsent,
     "HyperText Compiler terminating with code 1\n"},
    {"ConfigMissing", kComplete, kSource, "", true, 2, 12, 12,
     "Configuration file (LFX.CFG) not found.\nHyperText Compiler terminating with code 2\n"},
    {"ConfigMissingLeavesEmptyFiles", kComplete, kSource, "", false, 2, 0, 0,
     "HyperText Compiler terminating with code 2\n"},
    {"FatalErrors", kComplete, ":Welcome\r\nSee \\Nowhere\\\r\n", kConfig, true, 3, 12, 12,
     "\nFatal errors detected -- compilation aborted with code 3\n"},
    {"FatalErrorsLeaveTheHeaderRecord", kComplete, ":Welcome\r\nSee \\Nowhere\\\r\n", kConfig,
     false, 3, 80, 0, "\nFatal errors detected -- compilation aborted with code 3\n"},
    {"InvalidColor", kComplete, kSource, "PINK\n" + kConfig.substr(7), true, 4, 12, 12,
     "Invalid color specification (PINK) in line 1 of LFX.CFG.\n"},
    {"InvalidColorLeavesEmptyFiles", kComplete, kSource, "PINK\n" + kConfig.substr(7), false, 4, 0,
     0, "Invalid color specification (PINK) in line 1 of LFX.CFG.\n"},
    {"InvalidBorder", kComplete, kSource, kConfig.substr(0, kConfig.size() - 3) + "9\r\n", true,
     5, 12, 12, "Invalid border specification (9) in LFX.CFG\n"},
    {"MissingBorder", kComplete, kSource, kConfig.substr(0, kConfig.size() - 3), true, 6, 12, 12,
     "No default border specified in LFX.CFG.\n"},
    {"MissingBorderLeavesEmptyFiles", kComplete, kSource, kConfig.substr(0, kConfig.size() - 3),
     false, 6, 0, 0, "No default border specified in LFX.CFG.\n"},
    // The index cannot be created once the database has been: the old
    // database stays (the index is named elsewhere; HELP.HYX is untouched).
    {"IndexInAMissingDirectory", "/Shelp.txt /Dhelp.hyp /Inodir\\help.hyx /PN /ES /Clfx.cfg /BN",
     kSource, kConfig, true, 3, 12, 12, ""},
};
// clang-format on

// Cases print as their names in test listings.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class DriverRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(DriverRunTest, ExitCodeFilesAndLastLines) {
  const RunCase& c = GetParam();
  ScratchDirectory scratch;
  if (!c.source.empty()) scratch.Write("help.txt", c.source);
  if (!c.config.empty()) scratch.Write("lfx.cfg", c.config);
  if (c.old_outputs) {
    scratch.Write("HELP.HYP", kOldBytes);
    scratch.Write("HELP.HYX", kOldBytes);
  }
  LfxSession session(c.tail);
  // RunProgram gives one exit code for both kinds of end, LfxMain's own return and a run-time
  // error inside it.
  int code = RunProgram([&] { return LfxMain(&session.backend); });
  EXPECT_EQ(code, c.code) << session.Written();
  EXPECT_EQ(SizeOf(scratch, "HELP.HYP"), c.database_size);
  EXPECT_EQ(SizeOf(scratch, "HELP.HYX"), c.index_size);
  if (!c.source.empty()) {
    EXPECT_EQ(scratch.Read("help.txt"), c.source) << "source untouched";
  }
  if (!c.config.empty()) {
    EXPECT_EQ(scratch.Read("lfx.cfg"), c.config) << "config untouched";
  }
  // New output may take over the final names only after a success. The index in a missing
  // directory is the hard case: the database has been created by then, yet HELP.HYP must still
  // hold its old bytes.
  if (c.old_outputs && c.code != 0) {
    EXPECT_EQ(scratch.Read("HELP.HYP"), kOldBytes) << "old database kept";
    EXPECT_EQ(scratch.Read("HELP.HYX"), kOldBytes) << "old index kept";
  }
  for (const std::string& name : scratch.Entries()) {
    EXPECT_NE(name[0], '.') << "a temporary left behind: " << name;
  }
  const std::string written = session.Written();
  if (c.code == 0) {
    EXPECT_NE(written.find(c.last_lines), std::string::npos) << written;
  } else {
    // This guards the subtraction below: sizes are unsigned, so a shorter output would wrap to a
    // huge position and make substr throw.
    ASSERT_GE(written.size(), c.last_lines.size());
    EXPECT_EQ(written.substr(written.size() - c.last_lines.size()), c.last_lines) << written;
  }
  if (LastHaltReport().empty()) {  // a run-time error ends where it stands
    // An orderly end, good or bad, goes back to window 0 and leaves the cursor at the start of row
    // 24.
    EXPECT_EQ(CurrentWindowNumber(), 0);
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 24);
  } else {
    // Exit code 3 also stands for fatal errors in the source, so the halt report is what tells the
    // two ends apart.
    EXPECT_EQ(LastHaltReport(), "Runtime error 3: NODIR\\HELP.HYX: path not found");
  }
  // This holds for all rows because each of them passes /PN and /ES.
  EXPECT_FALSE(scratch.Exists("LPT1")) << "nothing printed without a listing";
}

INSTANTIATE_TEST_SUITE_P(Runs, DriverRunTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A test keeps one directory, while each Run gets a new session. The session is a member so that
// screen and output can still be read after Run has returned; declared after the directory, it is
// destroyed before it.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("help.txt", kSource);
    scratch_.Write("lfx.cfg", kConfig);
  }
  int Run(const std::string& tail) {
    // The new session is built before the assignment destroys the previous one, so for a moment
    // both exist.
    session_ = std::make_unique<LfxSession>(tail);
    return RunProgram([&] { return LfxMain(&session_->backend); });
  }
  // Splits the printer's text at CR LF. A final CR LF adds no empty line, so "a\r\nb\r\n" gives
  // two lines, and a last piece without CR LF is kept.
  std::vector<std::string> PrinterLines() const {
    std::vector<std::string> lines;
    std::string text = scratch_.Read("LPT1");
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  ScratchDirectory scratch_;
  std::unique_ptr<LfxSession> session_;
};

TEST_F(DriverTest, SuccessScreenAndMessagesInOrder) {
  ASSERT_EQ(Run(kComplete), 0);
  ExpectGolden("compiler/driver_success.txt", ScreenText());
  const std::string written = session_->Written();
  std::size_t using_line = written.find("Using default window information in LFX.CFG\n");
  std::size_t border = written.find("Default window border is double line.\n");
  std::size_t banner = written.find("\nLanternfolio Compiler Version 1.20\n\n");
  // A missing text gives npos, the largest std::size_t. A missing border line then fails the
  // second comparison, but a missing banner would pass it, so the banner is checked for npos as
  // well.
  ASSERT_NE(using_line, std::string::npos);
  EXPECT_LT(using_line, border);
  EXPECT_LT(border, banner);
  EXPECT_NE(banner, std::string::npos);
  std::string banner_text = "Lanternfolio Compiler Version 1.20";
  EXPECT_EQ(banner_text.size(), 34u);
  // The shape is read before NormalCursor sets it, so the comparison shows that the run itself had
  // left the cursor normal.
  CursorScanLines shape = BiosCursorShape();
  NormalCursor();
  EXPECT_EQ(shape.start, BiosCursorShape().start) << "normal cursor at the end";
  EXPECT_EQ(shape.end, BiosCursorShape().end);
}

TEST_F(DriverTest, ListingFrameOnThePrinter) {
  ASSERT_EQ(Run("/Shelp.txt /Dhelp.hyp /Ihelp.hyx /Py /ES /Clfx.cfg /BN"), 0);
  std::vector<std::string> lines = PrinterLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Listing of LFX Source File -- HELP.TXT");
  EXPECT_EQ(lines[1],
            "      ----+----1----+----2----+----3----+----4----+----5----+----6----+----7----");
  EXPECT_EQ(lines[1].size(), 80u);
  EXPECT_EQ(lines.back(), "*** End of File ***");
  // The three are the title, the ruler and the closing line; the four are the lines of kSource.
  EXPECT_EQ(lines.size(), 3u + 4u) << "one listing line per source line";
}

// YES does not count as Y: the run succeeds but leaves no printer file. A small y does count, as
// the test above shows.
TEST_F(DriverTest, ListingOnlyForExactlyY) {
  ASSERT_EQ(Run("/Shelp.txt /Dhelp.hyp /Ihelp.hyx /PYES /ES /Clfx.cfg /BN"), 0);
  EXPECT_FALSE(scratch_.Exists("LPT1"));
}

TEST_F(DriverTest, FatalErrorsScreen) {
  scratch_.Write("help.txt", ":Welcome\r\nSee \\Nowhere\\\r\n");
  ASSERT_EQ(Run(kComplete), 3);
  ExpectGolden("compiler/driver_fatal.txt", ScreenText());
}

// No keys are typed here, so the other options must take their defaults without asking. The output
// names follow the source: HELP.TXT gives HELP.HYP and HELP.HYX.
TEST_F(DriverTest, SourceOnlyTakesDefaults) {
  ASSERT_EQ(Run("/Shelp.txt"), 0);
  EXPECT_EQ(scratch_.Read("HELP.HYP").size(), 80u * 7);
  EXPECT_EQ(scratch_.Read("HELP.HYX").size(), 38u * 2);
}

TEST_F(DriverTest, PromptsThenBatchFileThenCompiles) {
  // No parameters: every answer typed (the source name between blanks,
  // which are no part of it), the batch file named by default.
  session_ = std::make_unique<LfxSession>("");
  // After the source name, two bare Enters accept HELP.HYP and HELP.HYX, n and s become /PN and
  // /ES, and the next Enter accepts LFX.CFG. Then y asks for the batch file and the last Enter
  // accepts its name.
  session_->backend.TypeKeys("  help.txt \r\r\rns\ry\r");
  ASSERT_EQ(RunProgram([&] { return LfxMain(&session_->backend); }), 0) << session_->Written();
  EXPECT_EQ(scratch_.Read("HELPNS.BAT"),
            "LFX120 /SHELP.TXT /DHELP.HYP /IHELP.HYX /PN /ES /CLFX.CFG /BN\r\n");
  EXPECT_EQ(scratch_.Read("HELP.HYP").size(), 80u * 7);

  // The batch file's line repeats the compilation without a single prompt
  // (its CR line end arrives as the last character of the tail).
  std::string line = scratch_.Read("HELPNS.BAT");
  // Without the removal, the size check below could pass on the database of the first compilation.
  std::remove("HELP.HYP");
  // The tail starts after the seven characters of "LFX120 ", and the length size() - 8 drops only
  // the final LF. The CR stays at the end, where it must not spoil the last option.
  ASSERT_EQ(Run(line.substr(7, line.size() - 8)), 0) << session_->Written();
  EXPECT_EQ(session_->Written().find(" Source => "), std::string::npos);
  EXPECT_EQ(session_->Written().find("CREATE COMMAND LINE"), std::string::npos);
  EXPECT_EQ(scratch_.Read("HELP.HYP").size(), 80u * 7);
}

TEST_F(DriverTest, EmptySourceAnswerEndsWithCode3AndNoFiles) {
  session_ = std::make_unique<LfxSession>("");
  // A single Enter is an empty source name, for which there is no default.
  session_->backend.TypeKeys("\r");
  EXPECT_EQ(RunProgram([&] { return LfxMain(&session_->backend); }), 3);
  EXPECT_FALSE(scratch_.Exists("HELP.HYP"));
}

// Settings such as ErrorRoute and LineNumber are global, and the second run also finds the first
// one's output files. Neither may change what the screen shows.
TEST_F(DriverTest, SecondRunInOneProcessStartsAfresh) {
  ASSERT_EQ(Run(kComplete), 0);
  std::string first = ScreenText();
  ASSERT_EQ(Run(kComplete), 0);
  EXPECT_EQ(ScreenText(), first);
}

}  // namespace

namespace {

// What the options window says of the print and error choices is what the
// run then does: a listing only when it says "echoed", messages on the
// devices it names.
struct ChoiceCase {
  // This text follows /P and the next one follows /E. For errors the first letter decides, so SX
  // works as S and PRINT as P; a listing needs exactly Y, so YES gives none.
  const char* print;
  const char* errors;
  bool listing;
  bool screen;
  bool printer;
};

// Each choice is run twice: GetOptions alone, to read two rows of the options window, then the
// whole compiler. Both are held against the same three flags, so the explanation and the behaviour
// cannot drift apart unnoticed.
TEST_F(DriverTest, OptionExplanationsSayWhatTheRunDoes) {
  // Welcome is never referenced: one warning to route.
  scratch_.Write("help.txt", ":Welcome\r\n\\Topics\\\r\n:Topics\r\nno way back\r\n");
  const ChoiceCase cases[] = {
      {"NO", "SX", false, true, false}, {"YES", "PRINT", false, false, true},
      {"Y", "B", true, true, true},     {"N", "P", false, false, true},
      {"Y", "S", true, true, false},    {"N", "BOTH", false, true, true},
  };
  for (const ChoiceCase& c : cases) {
    const std::string tail = std::string("/Shelp.txt /Dhelp.hyp /Ihelp.hyx /P") + c.print + " /E" +
                             c.errors + " /Clfx.cfg /BN";
    SCOPED_TRACE(tail);
    // Otherwise the previous choice's printout would be searched again. If there is none, the
    // removal fails without harm.
    std::remove((scratch_.Path() + "/LPT1").c_str());
    std::string print_row, error_row;
    {
      // The block ends this session before Run builds the next one; the two rows are copied out
      // for the checks that follow.
      LfxSession session(tail);
      CompilerOptions options;
      ASSERT_EQ(session.Run([&] { GetOptions(options); }), 0);
      print_row = ScreenRow(5);
      error_row = ScreenRow(6);
    }
    EXPECT_EQ(print_row.find("not echoed") == std::string::npos, c.listing) << print_row;
    bool says_screen = error_row.find("screen") != std::string::npos;
    bool says_printer = error_row.find("printer") != std::string::npos;
    EXPECT_EQ(says_screen, c.screen) << error_row;
    EXPECT_EQ(says_printer, c.printer) << error_row;

    ASSERT_EQ(Run(tail), 0);
    std::string printed = scratch_.Exists("LPT1") ? scratch_.Read("LPT1") : "";
    EXPECT_EQ(printed.find("Listing of LFX Source File") != std::string::npos, c.listing);
    EXPECT_EQ(printed.find("***   Frame (Welcome") != std::string::npos, c.printer);
    EXPECT_EQ(session_->Written().find("***   Frame (Welcome") != std::string::npos, c.screen);
  }
}

}  // namespace

namespace {

// Rewrites the source the moment pass 1 gives its last message (message 5
// of its final checks), so that pass 2 reads other bytes.
struct RewriteSourceAtEndOfPass1 : MessageSink {
  // The object registers its own address, so it has to outlive the run it watches. In the
  // initializer the inner bytes is the parameter, which hides the member.
  explicit RewriteSourceAtEndOfPass1(std::string bytes) : bytes(std::move(bytes)) {
    SetMessageSink(this);
  }
  // Without this, a later report would call an object that no longer exists.
  ~RewriteSourceAtEndOfPass1() override { SetMessageSink(nullptr); }
  void Reported(const ReportedMessage& message) override {
    // Acting on an earlier message could let pass 1 itself read the new bytes, and then both
    // passes would agree.
    if (message.number != 5) return;
    // Mode wb empties the file and writes the bytes as they are, CR LF and Ctrl-Z included.
    // Closing it puts all of them in place before pass 2 reads.
    std::FILE* f = std::fopen("help.txt", "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string bytes;
};

TEST(SourceChangedTest, BetweenThePassesEndsWithCode8AndKeepsTheOldFiles) {
  // Welcome is never referenced: message 5 comes last in pass 1.
  const std::string checked = ":Welcome\r\nsee \\Topics\\\r\n:Topics\r\nback\r\n";
  // The first case keeps the length, back against BACK, so comparing sizes alone would not find
  // it. The second adds a whole frame.
  const struct {
    const char* what;
    std::string rewritten;
  } cases[] = {
      {"same size, other bytes", ":Welcome\r\nsee \\Topics\\\r\n:Topics\r\nBACK\r\n"},
      {"grown", checked + ":More\r\nlines\r\n"},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    scratch.Write("help.txt", checked);
    scratch.Write("lfx.cfg", kConfig);
    scratch.Write("HELP.HYP", kOldBytes);
    scratch.Write("HELP.HYX", kOldBytes);
    RewriteSourceAtEndOfPass1 rewrite(c.rewritten);
    LfxSession session(kComplete);
    EXPECT_EQ(RunProgram([&] { return LfxMain(&session.backend); }), kExitSourceChanged) << c.what;
    EXPECT_EQ(scratch.Read("HELP.HYP"), kOldBytes) << c.what;
    EXPECT_EQ(scratch.Read("HELP.HYX"), kOldBytes) << c.what;
    const std::string said =
        "Source text file (HELP.TXT) changed while it was compiled.\n"
        "HyperText Compiler terminating with code 8\n";
    const std::string written = session.Written();
    ASSERT_GE(written.size(), said.size());
    EXPECT_EQ(written.substr(written.size() - said.size()), said) << c.what;
    // The list is the complete directory, so it also shows that no temporary file remains.
    EXPECT_EQ(scratch.Entries(),
              (std::vector<std::string>{"HELP.HYP", "HELP.HYX", "help.txt", "lfx.cfg"}))
        << c.what;
  }
}

// Written in groups, each reading its own part of the source, pass 2 still
// tells a source changed anywhere from the one pass 1 checked: the digests
// of the parts add up to the digest of the whole.
TEST(SourceChangedTest, EveryGroupsPartIsCompared) {
  // Welcome is never referenced: message 5 comes last in pass 1.
  std::string checked = ":Welcome\r\nsee \\F0\\\r\n";
  // The thirty frames form a ring: each names the next, and F29 names F0. With Welcome that makes
  // 31 frames, enough to split into seven groups.
  for (int f = 0; f < 30; ++f) {
    checked +=
        ":F" + std::to_string(f) + "\r\nto \\F" + std::to_string((f + 1) % 30) + "\\ and on\r\n";
  }
  // The colon finds the frame's own definition; the reference in F14 comes earlier but is written
  // with a backslash.
  const std::size_t middle = checked.find(":F15");
  std::string in_middle = checked;
  // ":F15" and its CR LF take six bytes, so offset 6 is the t that begins the next line.
  in_middle[middle + 6] = 'T';  // "To \F16\"
  std::string swapped = checked;
  // Offsets 11 and 12 are the digits 1 and 6. A plain sum of the bytes would not notice this
  // exchange.
  std::swap(swapped[middle + 11], swapped[middle + 12]);  // "\F61\": a move of bytes
  std::string first = checked;
  // The second line starts at index 10, after ":Welcome" and CR LF, so see becomes sSe within the
  // first frame.
  first[11] = 'S';
  std::string last = checked;
  last[last.size() - 3] = 'N';
  // The unchanged row is written anew with the same bytes and must compile, so the content counts
  // and not the act of writing. Bytes added after a Ctrl-Z count as a change too, and the shrunk
  // row loses only its final CR LF.
  const struct {
    const char* what;
    std::string rewritten;
    int code;
  } cases[] = {
      {"unchanged", checked, kExitCompiled},
      {"first part", first, kExitSourceChanged},
      {"middle part", in_middle, kExitSourceChanged},
      {"two bytes swapped", swapped, kExitSourceChanged},
      {"last part", last, kExitSourceChanged},
      {"grown", checked + ":More\r\nlines\r\n", kExitSourceChanged},
      {"grown past a Ctrl-Z", checked + "\x1a:More\r\n", kExitSourceChanged},
      {"shrunk", checked.substr(0, checked.size() - 2), kExitSourceChanged},
  };
  for (const auto& c : cases) {
    // One group reads the source as a whole; three and seven divide it, so a changed byte falls
    // into differently cut parts.
    for (int groups : {1, 3, 7}) {
      ScratchDirectory scratch;
      scratch.Write("help.txt", checked);
      MemoryBackend backend;
      // The units are started by hand instead of through a session and LfxMain, so that RunPasses
      // can be called with a chosen number of groups.
      StartCompilerUnits(&backend);
      RewriteSourceAtEndOfPass1 rewrite(c.rewritten);
      FrameTable table;
      int code = RunProgram([&] {
        TextFile source;
        source.Open("help.txt");
        DatabaseFile database;
        IndexFile index;
        database.Create("HELP.HYP");
        index.Create("HELP.HYX");
        // The header goes into the database before the passes add frames, with the same colours
        // and border that RunPasses gets.
        WriteDatabaseHeader(database, WindowColors{}, 0);
        return RunPasses(source, false, WindowColors{}, 0, table, database, index, groups);
      });
      EXPECT_EQ(code, c.code) << c.what << ", " << groups << " groups";
    }
  }
}

}  // namespace
