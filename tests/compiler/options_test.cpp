// The command line: how a tail fills the options, which path GetOptions
// takes, what it asks for and the command line that repeats the run.
#include "compiler/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "compiler/option_screens.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::compiler;

namespace {

// A switch value keeps at most 79 characters, one fewer than the 80 a name option holds, so adding
// .HYP to such a value leaves room for the period alone. In the repeated command line the three
// names then take 254 characters, and the cut at 255 keeps only the blank before /PN.
const std::string kLong79(79, 'A');

// One run from tail to options: the tail goes in as the command line, the keys are typed ahead as
// answers, and the other fields are what must come out. An empty asked list means no question may
// appear. The batch field is N when the defaults path fills it in, and empty when the asking path
// runs without a /B.
struct TailCase {
  const char* name;
  std::string tail;
  std::string keys;  // answers to the prompts the tail leaves
  bool defaults_path;
  std::vector<std::string> asked;  // the prompts shown, in order
  std::string source, database, index, print, error, config, batch;
  std::string command_line;
};

// The prompt texts that identify each question.
const std::vector<std::pair<std::string, std::string>> kPrompts = {
    {"source", " Source => "},
    {"database", " Hypertext => "},
    {"index", " Index => "},
    {"print", " Do you want the source sent to the printer?"},
    {"errors", " Error messages to [S]creen"},
    {"config", " Config => "},
};

// Recovers the questions from the screen output by searching it for the text of each prompt. Only
// the first place of a text counts, so a question shown twice still gives one name, and one that
// was not shown gives none.
std::vector<std::string> PromptsAsked(const std::string& written) {
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const auto& [name, text] : kPrompts) {
    std::size_t at = written.find(text);
    if (at != std::string::npos) found.push_back({at, name});
  }
  // The search ran in the order of kPrompts; sorting by position turns that into the order on the
  // screen, so questions asked in the wrong order make the comparison fail.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (const auto& [at, name] : found) names.push_back(name);
  return names;
}

// clang-format off
const std::vector<TailCase> kCases = {
    {"OnlySourceTakesDefaults", "/Shelp.txt", "", true, {},
     "HELP.TXT", "HELP.HYP", "HELP.HYX", "N", "S", "LFX.CFG", "N",
     "LFX120 /SHELP.TXT /DHELP.HYP /IHELP.HYX /PN /ES /CLFX.CFG"},
    {"PrintGivenAsksTheRest", "/SHELP.TXT /PY", "\r\rs\r", false,
     {"database", "index", "errors", "config"},
     "HELP.TXT", "HELP.HYP", "HELP.HYX", "Y", "S", "LFX.CFG", "",
     "LFX120 /SHELP.TXT /DHELP.HYP /IHELP.HYX /PY /ES /CLFX.CFG"},
    {"NothingGivenAsksEverything", "", "help.txt\r\r\rnb\r", false,
     {"source", "database", "index", "print", "errors", "config"},
     "HELP.TXT", "HELP.HYP", "HELP.HYX", "N", "B", "LFX.CFG", "",
     "LFX120 /SHELP.TXT /DHELP.HYP /IHELP.HYX /PN /EB /CLFX.CFG"},
    {"PeriodInDirectoryCutsThere", "/SC:\\MY.DIR\\HELP.TXT", "", true, {},
     "C:\\MY.DIR\\HELP.TXT", "C:\\MY.HYP", "C:\\MY.HYX", "N", "S", "LFX.CFG", "N",
     "LFX120 /SC:\\MY.DIR\\HELP.TXT /DC:\\MY.HYP /IC:\\MY.HYX /PN /ES /CLFX.CFG"},
    {"NoPeriodAppendsExtension", "/Shelp", "", true, {},
     "HELP", "HELP.HYP", "HELP.HYX", "N", "S", "LFX.CFG", "N",
     "LFX120 /SHELP /DHELP.HYP /IHELP.HYX /PN /ES /CLFX.CFG"},
    {"EmptySwitchCountsAsNotGiven", "/S /DX.HYP /IX.HYX /PN /ES /CX.CFG", "doc.txt\r", false,
     {"source"},
     "DOC.TXT", "X.HYP", "X.HYX", "N", "S", "X.CFG", "",
     "LFX120 /SDOC.TXT /DX.HYP /IX.HYX /PN /ES /CX.CFG"},
    {"BareWordsAndOtherLettersIgnored", "HELP.TXT /Qx /S /zzz /Sa.b", "", true, {},
     "A.B", "A.HYP", "A.HYX", "N", "S", "LFX.CFG", "N",
     "LFX120 /SA.B /DA.HYP /IA.HYX /PN /ES /CLFX.CFG"},
    {"TextBeforeTheSlashIgnored", "X/SHELP", "", true, {},
     "HELP", "HELP.HYP", "HELP.HYX", "N", "S", "LFX.CFG", "N",
     "LFX120 /SHELP /DHELP.HYP /IHELP.HYX /PN /ES /CLFX.CFG"},
    {"LaterWordReplacesEarlier", "/SONE.TXT /STWO.TXT", "", true, {},
     "TWO.TXT", "TWO.HYP", "TWO.HYX", "N", "S", "LFX.CFG", "N",
     "LFX120 /STWO.TXT /DTWO.HYP /ITWO.HYX /PN /ES /CLFX.CFG"},
    {"ValueCutTo79", "/S" + kLong79 + "XYZ", "", true, {},
     kLong79, kLong79 + "." /* .HYP cut at 80 */, kLong79 + ".", "N", "S", "LFX.CFG", "N",
     ("LFX120 /S" + kLong79 + " /D" + kLong79 + ". /I" + kLong79 + ". /PN /ES /CLFX.CFG")
         .substr(0, 255)},
    {"TabsAndCarriageReturnSeparate", "/SHELP.TXT\t/BY\r", "", true, {},
     "HELP.TXT", "HELP.HYP", "HELP.HYX", "N", "S", "LFX.CFG", "Y",
     "LFX120 /SHELP.TXT /DHELP.HYP /IHELP.HYX /PN /ES /CLFX.CFG"},
    {"BatchOtherThanYBecomesN", "/SHELP.TXT /BYES", "", true, {},
     "HELP.TXT", "HELP.HYP", "HELP.HYX", "N", "S", "LFX.CFG", "N",
     "LFX120 /SHELP.TXT /DHELP.HYP /IHELP.HYX /PN /ES /CLFX.CFG"},
    {"AllGivenAsksNothing", "/SH.TXT /DH.HYP /IH.HYX /PYES /EBOTH /CH.CFG", "", false, {},
     "H.TXT", "H.HYP", "H.HYX", "YES", "BOTH", "H.CFG", "",
     "LFX120 /SH.TXT /DH.HYP /IH.HYX /PYES /EBOTH /CH.CFG"},
    {"AllGivenWithBatchN", "/SH.TXT /DH.HYP /IH.HYX /PN /ES /CH.CFG /BN", "", false, {},
     "H.TXT", "H.HYP", "H.HYX", "N", "S", "H.CFG", "N",
     "LFX120 /SH.TXT /DH.HYP /IH.HYX /PN /ES /CH.CFG"},
    {"UnusableChoicesAreAskedFor", "/SH.TXT /DH.HYP /IH.HYX /PX /EQ /CH.CFG", "ns", false,
     {"print", "errors"},
     "H.TXT", "H.HYP", "H.HYX", "N", "S", "H.CFG", "",
     "LFX120 /SH.TXT /DH.HYP /IH.HYX /PN /ES /CH.CFG"},
    {"DatabaseGivenIndexDefaultFromIt", "/shelp.txt /dout\\book.dat", "\ryp\r", false,
     {"index", "print", "errors", "config"},
     "HELP.TXT", "OUT\\BOOK.DAT", "OUT\\BOOK.HYX", "Y", "P", "LFX.CFG", "",
     "LFX120 /SHELP.TXT /DOUT\\BOOK.DAT /IOUT\\BOOK.HYX /PY /EP /CLFX.CFG"},
    // Blanks around an answer are no part of it; blanks alone take the default.
    {"AnswersUpperCasedBlanksTrimmed", "/Sa.txt /PN /ES", "   \r  my.idx \rmy.cfg  \r", false,
     {"database", "index", "config"},
     "A.TXT", "A.HYP", "MY.IDX", "N", "S", "MY.CFG", "",
     "LFX120 /SA.TXT /DA.HYP /IMY.IDX /PN /ES /CMY.CFG"},
};
// clang-format on

// Cases print as their names in test listings.
void PrintTo(const TailCase& c, std::ostream* os) {
  *os << c.name;
}

class TailTest : public ::testing::TestWithParam<TailCase> {};

// The tail is read twice: by the parser alone, to see which path it leads to, and by GetOptions,
// for the final values. Defaults and answers filled in by GetOptions would hide what the tail
// itself gave.
TEST_P(TailTest, FillsOptionsAsTheCommandLineSays) {
  const TailCase& c = GetParam();
  LfxSession session(c.tail);
  // The answers have to be waiting before GetOptions runs, since nothing types while it asks. A
  // one-letter choice takes no Enter: after /PY the keys are two returns for the names, s for the
  // error route and one return for the configuration file.
  session.backend.TypeKeys(c.keys);
  CompilerOptions parsed;
  // The path is judged on the options as parsed, before defaults are added. A source alone gives
  // true; adding /PY gives false, and so does a tail that gives everything.
  ParseCommandTail(GetCommandTail(), parsed);
  EXPECT_EQ(TakesDefaultsPath(parsed), c.defaults_path);

  // A fresh object, so that GetOptions has to read the tail itself and cannot lean on the values
  // parsed above.
  CompilerOptions options;
  ASSERT_EQ(session.Run([&] { GetOptions(options); }), 0) << session.Written();
  EXPECT_EQ(PromptsAsked(session.Written()), c.asked);
  EXPECT_EQ(options.SourceName.str(), c.source);
  EXPECT_EQ(options.DatabaseName.str(), c.database);
  EXPECT_EQ(options.IndexName.str(), c.index);
  EXPECT_EQ(options.PrintChoice.str(), c.print);
  EXPECT_EQ(options.ErrorChoice.str(), c.error);
  EXPECT_EQ(options.ConfigName.str(), c.config);
  EXPECT_EQ(options.BatchChoice.str(), c.batch);
  // The batch choice is not repeated in this line: the tail with /BY sets BatchChoice to Y, yet no
  // /B is expected here.
  EXPECT_EQ(CommandLine.str(), c.command_line);
}

// GoogleTest wants these names unique and made of letters, digits and underscores only, so a new
// case needs such a name too.
INSTANTIATE_TEST_SUITE_P(CommandTails, TailTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The program name, the first switch and its 80 characters make 89; two more switches of 3 and 80
// bring that to exactly 255. The cut thus falls right after the index name, and the configuration
// name is lost whole.
TEST(CommandLineTest, CutAt255) {
  CompilerOptions options;
  std::string value(80, 'X');
  options.SourceName = value;
  options.DatabaseName = value;
  options.IndexName = value;
  options.ConfigName = value;
  BuildCommandLine(options);
  EXPECT_EQ(CommandLine.size(), 255u);
  EXPECT_EQ(CommandLine.str(),
            ("LFX120 /S" + value + " /D" + value + " /I" + value).substr(0, 255));
}

// Options start out empty, and an empty one adds neither its switch letter nor a blank, so a
// single choice stands directly after the program name.
TEST(CommandLineTest, EmptyValuesLeaveNoEntry) {
  CompilerOptions options;
  options.PrintChoice = "Y";
  BuildCommandLine(options);
  EXPECT_EQ(CommandLine.str(), "LFX120 /PY");
}

// Only the file with the 67-character name exists, so finding it under 71 characters shows that
// the rest of the name is dropped before the look-up.
TEST(FileExistsTest, NameCutTo67) {
  ScratchDirectory scratch;
  std::string name67(67, 'F');
  scratch.Write(name67, "text\r\n");
  EXPECT_TRUE(FileExists(PString<80>(name67)));
  EXPECT_TRUE(FileExists(PString<80>(name67 + "MORE")));  // opened as its first 67
  EXPECT_FALSE(FileExists(PString<80>("MISSING.TXT")));
}

// Options are upper-cased when read, while the file on disk may be in lower case. The look-up has
// to bridge that even where the host's file system tells the two apart.
TEST(FileExistsTest, FindsLowerCaseFileByUpperCaseName) {
  ScratchDirectory scratch;
  scratch.Write("help.txt", "x\r\n");
  EXPECT_TRUE(FileExists(PString<80>("HELP.TXT")));
}

}  // namespace
