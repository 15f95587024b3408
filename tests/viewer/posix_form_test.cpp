// lfview's POSIX form: the command line it reads, the index it derives, and
// whole runs from it on the memory backend.
#include "viewer/posix_form.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console/posix_form.h"
#include "tests/viewer/display_fixture.h"

namespace {

using viewer_test::Frame;
using viewer_test::WriteHypertext;

struct CommandCase {
  const char* name;
  std::vector<std::string> words;
  std::string expected;  // Describe() of what is read, or "error: " and the error
};

void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Describe(const PosixViewing& got) {
  if (!got.error.empty()) return "error: " + got.error;
  if (got.help) return "help";
  if (got.Version) return "version";
  return got.database + " " + got.index + (got.frame.empty() ? "" : " [" + got.frame + "]");
}

// clang-format off
const std::vector<CommandCase> kCommandCases = {
    {"DatabaseAlone", {"help.HYP"}, "help.HYP help.HYX"},
    {"LowerCaseExtension", {"help.hyp"}, "help.hyp help.HYX"},
    {"PathWithSlashes", {"sub/dir/help.HYP"}, "sub/dir/help.HYP sub/dir/help.HYX"},
    {"AbsolutePath", {"/srv/help/guide.HYP"}, "/srv/help/guide.HYP /srv/help/guide.HYX"},
    {"NoExtension", {"guide"}, "guide guide.HYX"},
    // As lfx names the index of guide.v2.HYP: only the last extension goes.
    {"PeriodsInTheName", {"guide.v2.HYP"}, "guide.v2.HYP guide.v2.HYX"},
    {"PeriodInTheDirectoryOnly", {"my.dir/guide"}, "my.dir/guide my.dir/guide.HYX"},
    {"Frame", {"help.HYP", "Topics"}, "help.HYP help.HYX [Topics]"},
    {"FrameWithASlash", {"help.HYP", "Input/Output"}, "help.HYP help.HYX [Input/Output]"},
    {"FrameWithBlanks", {"help.HYP", "Getting started"}, "help.HYP help.HYX [Getting started]"},
    // A tag typed on a UTF-8 terminal is read as the compiler reads a UTF-8
    // source ("Thèmes/€"); other bytes are taken as CP437, as always.
    {"FrameInUtf8", {"help.HYP", "Th\xC3\xA8mes/\xE2\x82\xAC"}, "help.HYP help.HYX [Th\x8Ames/?]"},
    {"FrameInCp437", {"help.HYP", "Th\x8Ames"}, "help.HYP help.HYX [Th\x8Ames]"},
    {"FrameLikeAnOptionAfterDoubleDash", {"help.HYP", "--", "-x-"}, "help.HYP help.HYX [-x-]"},
    {"IndexGiven", {"-i", "idx/other.x", "help.HYP"}, "help.HYP idx/other.x"},
    {"IndexAttached", {"-iother.x", "help.HYP"}, "help.HYP other.x"},
    {"IndexLong", {"help.HYP", "--index=other.x", "Topics"}, "help.HYP other.x [Topics]"},
    {"ShortHelp", {"-h"}, "help"},
    {"LongHelp", {"--help"}, "help"},
    {"Version", {"--version", "help.HYP"}, "version"},
    {"UnknownShort", {"-q", "help.HYP"}, "error: unknown option '-q'"},
    {"UnknownLong", {"--frame=Topics", "help.HYP"}, "error: unknown option '--frame'"},
    {"IndexWithoutValue", {"help.HYP", "-i"}, "error: option '-i' needs a value"},
    {"NoDatabase", {"-i", "x.HYX"}, "error: no database named"},
    {"TooManyOperands", {"a.HYP", "One", "Two"},
     "error: a database and one frame at most ('Two' is more)"},
    {"DosSwitchWithABlank", {"/D", "help.hyp", "/I", "help.hyx", "/1"},
     "error: '/D help.hyp' mixes the two forms: the POSIX form takes no switches, and a DOS "
     "command line begins with its first switch (/Dhelp.hyp)"},
    {"DosSwitchAfterAPosixFirstWord", {"help.hyp", "/i", "help.hyx"},
     "error: '/i help.hyx' mixes the two forms: the POSIX form takes no switches, and a DOS "
     "command line begins with its first switch (/ihelp.hyx)"},
    {"NameTooLong", {std::string(64, 'n') + ".HYP"},
     "error: '" + std::string(64, 'n') + ".HYP' is longer than the 67 characters a file name "
     "may have"},
};
// clang-format on

class LfviewCommandLineTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(LfviewCommandLineTest, ReadsOptionsAndDerivesTheIndex) {
  EXPECT_EQ(Describe(ReadLfviewCommandLine(GetParam().words)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LfviewCommandLineTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string Contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(LfviewAnswers, HelpVersionAndUsageNeedNoTerminal) {
  const struct {
    std::vector<std::string> words;
    int code;
    std::string out, err;
  } cases[] = {
      {{"--help"}, 0, LfviewUsage(), ""},
      {{"--version"}, 0, "lfview (Lanternfolio) 1.20\n", ""},
      {{"--colours", "x.HYP"},
       kExitUsage,
       "",
       std::string("lfview: unknown option '--colours'\n") + LfviewUsage()},
      {{"x.HYP"}, -1, "", ""},  // to be shown
  };
  for (const auto& c : cases) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
    EXPECT_EQ(AnswerLfviewCommandLine(ReadLfviewCommandLine(c.words), out.get(), err.get()), c.code)
        << c.words[0];
    EXPECT_EQ(Contents(out.get()), c.out) << c.words[0];
    EXPECT_EQ(Contents(err.get()), c.err) << c.words[0];
  }
}

// A FRAME the index does not hold is said before any screen, with the
// nearest tags; anything else is left to the viewer.
TEST(LfviewMissingFrame, SaidBeforeTheScreenWithTheNearestTags) {
  ScratchDirectory dir;
  WriteHypertext("guide", {Frame{"Welcome", {"The first frame."}}, Frame{"Boissons", {"Drinks."}},
                           Frame{"\x90quipe", {"The team."}}});
  dir.Write("broken.HYP", dir.Read("GUIDE.HYP"));
  dir.Write("broken.HYX", dir.Read("GUIDE.HYX") + "x");  // a partial record
  const struct {
    std::vector<std::string> words;
    int code;
    std::string err;
  } cases[] = {
      {{"guide.HYP", "Nowhere"}, exitNoSuchFrame, "lfview: guide.HYP has no frame 'Nowhere'\n"},
      {{"guide.HYP", "Boisons"},
       exitNoSuchFrame,
       "lfview: guide.HYP has no frame 'Boisons'; did you mean 'Boissons'?\n"},
      {{"guide.HYP", "\xC3\xA9quipe"},  // équipe typed in UTF-8
       exitNoSuchFrame,
       "lfview: guide.HYP has no frame '\xC3\xA9quipe'; did you mean '\xC3\x89quipe'?\n"},
      {{"guide.HYP", "No\x1B[2Jwhere"},  // an escape cannot reach the terminal raw
       exitNoSuchFrame,
       "lfview: guide.HYP has no frame 'No\xE2\x86\x90[2Jwhere'\n"},  // shown as its glyph
      {{"guide.HYP", "welcome"}, -1, ""},                    // there, without regard to case
      {{"guide.HYP"}, -1, ""},                               // no frame named
      {{"none.HYP", "Nowhere"}, -1, ""},                     // the viewer says 53
      {{"-i", "none.HYX", "guide.HYP", "Nowhere"}, -1, ""},  // and 54
      {{"broken.HYP", "Nowhere"}, -1, ""},                   // and that the index is damaged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.back());
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
    EXPECT_EQ(AnswerMissingFrame(ReadLfviewCommandLine(c.words), err.get()), c.code);
    EXPECT_EQ(Contents(err.get()), c.err);
  }
}

// Whole runs of the POSIX form: a database in a subdirectory, its index
// found without regard to case, a frame whose tag holds "/".
class LfviewPosixRun : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir("sub", 0755);
    WriteHypertext("sub/guide", {Frame{"Welcome", {"The first frame."}},
                                 Frame{"Input/Output", {"Reading and writing."}}});
  }
  int Run(const std::vector<std::string>& words) {
    PosixViewing viewing = ReadLfviewCommandLine(words);
    EXPECT_EQ(viewing.error, "");
    ViewerOptions options = SettledViewerOptions(viewing);
    backend.TypeKeys("\b");  // back up from the first frame shown: the end
    return RunProgram([&] { return ViewWith(&backend, &options); });
  }
  ScratchDirectory dir;
  MemoryBackend backend;
};

TEST_F(LfviewPosixRun, ShowsTheFirstFrameAndAsksNothing) {
  EXPECT_EQ(Run({"sub/GUIDE.hyp"}), 0);
  EXPECT_EQ(backend.Written(),
            " The first frame.\nDisplayHypertext ended with an error code of 0\n");
}

TEST_F(LfviewPosixRun, OpensAFrameWhoseTagHoldsASlash) {
  EXPECT_EQ(Run({dir.Path() + "/sub/guide.HYP", "input/output"}), 0);
  EXPECT_EQ(backend.Written(),
            " Reading and writing.\nDisplayHypertext ended with an error code of 0\n");
}

TEST_F(LfviewPosixRun, OpensAFrameWhoseTagWasTypedInUtf8) {
  WriteHypertext("sub/accents",
                 {Frame{"Welcome", {"The first frame."}}, Frame{"Th\x8Ames", {"Colours."}}});
  EXPECT_EQ(Run({"sub/accents.HYP", "th\xC3\xA8mes"}), 0);
  EXPECT_EQ(backend.Written(), " Colours.\nDisplayHypertext ended with an error code of 0\n");
}

TEST_F(LfviewPosixRun, AFrameNotInTheIndexEndsTheDisplayWithItsCode) {
  EXPECT_EQ(Run({"sub/guide.HYP", "Input"}), exitDisplayFailed);
  EXPECT_EQ(backend.Written(), "DisplayHypertext ended with an error code of 200\n");
}

TEST_F(LfviewPosixRun, MissingFilesAreNamedAsGiven) {
  EXPECT_EQ(Run({"sub/none.HYP"}), exitDatabaseMissing);
  EXPECT_EQ(backend.Written(),
            "HyperText database (sub/none.HYP) not found -- program terminating with code 53\n");
  backend = MemoryBackend();
  EXPECT_EQ(Run({"-i", "sub/none.HYX", "sub/guide.HYP"}), exitIndexMissing);
  EXPECT_EQ(backend.Written(),
            "HyperText index (sub/none.HYX) not found -- program terminating with code 54\n");
}

// An index of another hypertext, named with -i: its entry for Second names
// the record of Second in that hypertext, which here is no frame at all.
// The damaged-file report, code 100, and no window is drawn.
TEST_F(LfviewPosixRun, AForeignIndexIsTheDamagedFileReport) {
  WriteHypertext("sub/one", {Frame{"First", {"One."}}, Frame{"Second", {"Two."}}});
  WriteHypertext("sub/two", {Frame{"Intro", {"Line one.", "Line two.", "Line three."}},
                             Frame{"Second", {"Elsewhere."}}});
  EXPECT_EQ(Run({"-i", "sub/two.HYX", "sub/one.HYP", "Second"}), ioReadError);
  EXPECT_EQ(LastHaltReport(),
            "Runtime error 100: sub/two.HYX: damaged index (the entry for Second names record 5, "
            "outside the 5 records of sub/one.HYP)");
  EXPECT_EQ(Run({"-i", "sub/one.HYX", "sub/two.HYP", "second"}), ioReadError);
  EXPECT_EQ(LastHaltReport(),
            "Runtime error 100: sub/one.HYX: damaged index (the entry for second names record 3, "
            "not a frame of sub/two.HYP)");
}

}  // namespace
