// lfx's POSIX form: the command line it reads, the names it derives, where
// it finds the configuration, and a whole run's files and messages.
#include "compiler/posix_form.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/configuration.h"
#include "console/posix_form.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

namespace lf::compiler {

namespace {

// Nine CR LF lines: eight colours, then the border style. The last line is the three characters 2,
// CR and LF, so cutting three characters off the end leaves a configuration with its colours but
// no border; ProblemsOutsideTheSourceNameTheirFile builds two of its cases that way.
const std::string kConfig =
    "BLACK\r\nLIGHTGRAY\r\nBLACK\r\nWHITE\r\nBLUE\r\nYELLOW\r\nWHITE\r\nBLUE\r\n2\r\n";
// The two frames refer to each other, so neither draws a "never referenced" warning and a run over
// this text can be expected to end with 0 errors and 0 warnings. Taking either button out would
// change the summary line that other tests compare in full.
const std::string kSource =
    ":Welcome\r\nRead the \\Topics\\ first\r\n:Topics\r\nBack to \\Welcome\\ now\r\n";

// One row of the table below. Rows that succeed spell out every derived name, and rows that fail
// spell out the whole error text, so a changed wording shows up here as well as a changed rule.
struct CommandCase {
  const char* name;
  std::vector<std::string> words;
  std::string expected;  // Describe() of what is read, or "error: " and a part of the error
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. It makes a failing case print its name where the default would be a dump of the
// struct's bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

// What a command line gave, in one line a table can hold.
std::string Describe(const PosixCompilation& got) {
  // The order of these tests decides what a row can show: an error hides everything else, and help
  // hides the version and the names. The row with -q before --help therefore expects the error,
  // and the row with a source before --help expects just "help".
  if (!got.error.empty()) return "error: " + got.error;
  if (got.help) return "help";
  if (got.Version) return "version";
  std::string text = got.Source + " -> " + got.database + " " + got.index;
  if (!got.config.empty()) text += " config " + got.config;
  // A listing asked for without a file name is shown as "-", which keeps it apart from no listing
  // at all, where nothing is added.
  if (got.listing) text += " listing " + (got.listing_file.empty() ? "-" : got.listing_file);
  return text;
}

// Reads in binary so that line ends arrive as they are stored. A file that can't be opened gives
// an empty string with no error here; the tests that use it then fail on their own comparisons.
std::string Bundled(const std::string& name) {
  std::ifstream file(std::string(LF_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// clang-format off
const std::vector<CommandCase> kCommandCases = {
    {"SourceAlone", {"help.txt"}, "help.txt -> help.HYP help.HYX"},
    {"SourceInADirectory", {"docs/help.txt"}, "docs/help.txt -> docs/help.HYP docs/help.HYX"},
    {"AbsoluteSource", {"/srv/docs/help.txt"},
     "/srv/docs/help.txt -> /srv/docs/help.HYP /srv/docs/help.HYX"},
    {"PeriodInTheDirectoryOnly", {"my.dir/help"}, "my.dir/help -> my.dir/help.HYP my.dir/help.HYX"},
    {"LastExtensionReplaced", {"help.v2.txt"}, "help.v2.txt -> help.v2.HYP help.v2.HYX"},
    {"HiddenFileKeepsItsName", {".notes"}, ".notes -> .notes.HYP .notes.HYX"},
    {"OutputNamesTheIndexToo", {"-o", "out/guide.hyp", "help.txt"},
     "help.txt -> out/guide.hyp out/guide.HYX"},
    {"OutputAttached", {"-oguide.db", "help.txt"}, "help.txt -> guide.db guide.HYX"},
    {"OutputLong", {"--output=guide.db", "help.txt"}, "help.txt -> guide.db guide.HYX"},
    {"IndexAlone", {"help.txt", "--index", "idx/help.i"}, "help.txt -> help.HYP idx/help.i"},
    {"IndexWithEquals", {"--index=h.x", "-o", "h.d", "help.txt"}, "help.txt -> h.d h.x"},
    {"Config", {"-c", "../colours.cfg", "help.txt"},
     "help.txt -> help.HYP help.HYX config ../colours.cfg"},
    {"ListingToStandardOutput", {"--listing", "help.txt"}, "help.txt -> help.HYP help.HYX listing -"},
    {"ListingToAFile", {"--listing=help.lst", "help.txt"},
     "help.txt -> help.HYP help.HYX listing help.lst"},
    {"OperandAfterDoubleDash", {"--", "-odd.txt"}, "-odd.txt -> -odd.HYP -odd.HYX"},
    {"ShortHelp", {"-h"}, "help"},
    {"LongHelpWithASource", {"help.txt", "--help"}, "help"},
    {"Version", {"--version"}, "version"},
    {"UnknownLongOption", {"--colour", "help.txt"}, "error: unknown option '--colour'"},
    {"UnknownShortOption", {"-x", "help.txt"}, "error: unknown option '-x'"},
    {"UnknownBeforeHelp", {"-q", "--help"}, "error: unknown option '-q'"},
    {"OutputWithoutValue", {"help.txt", "-o"}, "error: option '-o' needs a value"},
    {"HelpWithAValue", {"--help=all"}, "error: option '--help' takes no value"},
    {"NoSource", {"-c", "x.cfg"}, "error: no source file named"},
    {"TwoSources", {"a.txt", "b.txt"}, "error: one source file at a time ('b.txt' is a second)"},
    {"DosSwitchWithABlank", {"/s", "help.txt"},
     "error: '/s help.txt' mixes the two forms: the POSIX form takes no switches, and a DOS "
     "command line begins with its first switch (/shelp.txt)"},
    {"DosSwitchAfterAPosixFirstWord", {"help.txt", "/D", "other.hyp"},
     "error: '/D other.hyp' mixes the two forms: the POSIX form takes no switches, and a DOS "
     "command line begins with its first switch (/Dother.hyp)"},
    {"NameTooLong", {std::string(60, 'd') + "/help.txt"},
     "error: '" + std::string(60, 'd') + "/help.txt' is longer than the 67 characters a file "
     "name may have"},
};
// clang-format on

class LfxCommandLineTest : public ::testing::TestWithParam<CommandCase> {};

// Reads the words without running a compile, so no file named in the table has to exist. Two rules
// to trace: just the last extension is replaced (help.v2.txt gives help.v2.HYP), and an index not
// named follows the database, so -o out/guide.hyp moves it to out/guide.HYX.
TEST_P(LfxCommandLineTest, ReadsOptionsAndDerivesNames) {
  EXPECT_EQ(Describe(ReadLfxCommandLine(GetParam().words)), GetParam().expected);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// a new row in the table needs a name of that form that no other row has.
INSTANTIATE_TEST_SUITE_P(Cases, LfxCommandLineTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A leading slash can begin either a DOS switch or an absolute path, and the file system settles
// which. The file and the directory are therefore really created: the path to help.txt selects the
// POSIX form, the path to SUB doesn't.
TEST(PosixFormChoiceTest, DosWordsStayDosAndAnythingElseIsPosix) {
  ScratchDirectory scratch;
  scratch.Write("help.txt", kSource);
  mkdir((scratch.Path() + "/SUB").c_str(), 0755);
  const std::string file = scratch.Path() + "/help.txt";
  const std::string directory = scratch.Path() + "/SUB";
  const struct {
    std::vector<std::string> words;
    bool posix;
  } cases[] = {
      {{}, false},
      {{"/SHELP.TXT"}, false},
      {{"/SHELP.TXT", "/DHELP.HYP", "/BN"}, false},
      {{"/DTOUR.HYP", "/ITOUR.HYX", "/FA/B"}, false},
      {{directory}, false},  // a directory is not a file: /SUB is a switch
      {{"help.txt"}, true},
      {{"-h"}, true},
      {{"--version"}, true},
      // The first word alone decides: after a DOS first word the whole tail
      // is the DOS grammar's, blanks after a letter and bare words included.
      {{"/SHELP.TXT", "extra"}, false},
      {{"/S", "HELP.TXT"}, false},
      {{"/SNOPE.TXT", "junk", "X/SHELP.TXT"}, false},
      {{"/D", "help.hyp"}, false},
      {{"/d", "x.hyp", "/i", "x.hyx", "/f", "intro"}, false},
      {{"/SHELP.TXT", file}, false},
      {{file}, true},  // an absolute path to an existing file
      {{file, "/SHELP.TXT"}, true},
      {{"help.txt", "/D", "x.hyp"}, true},
      {{"-o", "x.hyp", "/S"}, true},
      {{""}, true},
  };
  // Each word is shown in brackets so that a failure tells an empty word, "[]", from no words at
  // all, and "[/S][HELP.TXT]" from a single word with a blank in it.
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += "[" + w + "]";
    EXPECT_EQ(ChoosesPosixForm(c.words), c.posix) << shown;
  }
}

// The last two parts of the program's path are replaced: /opt/lf/bin/lfx loses bin/lfx and gains
// share/lanternfolio/LFX.CFG. With fewer than two parts to drop, as in /lfx or a bare lfx, the
// result is empty, which stands for no installed configuration.
TEST(InstalledConfigurationTest, FoundBesideTheProgramsPrefix) {
  EXPECT_EQ(InstalledConfiguration("/opt/lf/bin/lfx"), "/opt/lf/share/lanternfolio/LFX.CFG");
  EXPECT_EQ(InstalledConfiguration("/usr/bin/lfx"), "/usr/share/lanternfolio/LFX.CFG");
  EXPECT_EQ(InstalledConfiguration("/lfx"), "");
  EXPECT_EQ(InstalledConfiguration("lfx"), "");
}

// The built-in defaults are the bundled configuration, remarks aside.
TEST(BuiltInConfigurationTest, EqualsTheBundledFile) {
  // The walk goes line by line through the bundled text, with `at` on the start of the next line.
  // It is led by the built-in lines, so text after the last of them in the file is not compared.
  std::string bundled = Bundled("LFX.CFG");
  std::size_t at = 0;
  for (std::string_view line : kBuiltInConfiguration) {
    std::size_t end = bundled.find('\n', at);
    // Has to be an ASSERT: with too few lines `end` would be npos, and the code below would go on
    // from a meaningless position.
    ASSERT_NE(end, std::string::npos);
    std::string bundled_line = bundled.substr(at, end - at);
    at = end + 1;
    // A remark starts after the first blank, so the comparison stops there. Without a blank, find
    // gives npos and the whole line is compared.
    EXPECT_EQ(bundled_line.substr(0, bundled_line.find(' ')), line);
  }
}

// A whole run of the POSIX form in a scratch directory, its standard output
// and error read back.
class LfxPosixRunTest : public ::testing::Test {
 protected:
  // Runs the program in-process on two temporary streams and replaces out_ and err_, so each call
  // leaves just its own output. An empty `installed` means there is no installed configuration to
  // fall back on. The streams are closed, and thereby deleted, when the function returns, so their
  // text is copied out first.
  int Run(const std::vector<std::string>& words, const std::string& installed = "") {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
    int code = LfxPosixMain(words, installed, out.get(), err.get());
    out_ = Contents(out.get());
    err_ = Contents(err.get());
    return code;
  }
  static std::string Contents(std::FILE* file) {
    std::string text;
    // The stream was just written to, and C requires a repositioning call between writing and
    // reading; this one also goes back to the start.
    std::rewind(file);
    // The character is held in an int so that a byte of 0xFF isn't taken for EOF.
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  // The database and index a DOS-form run writes for the same files.
  std::string DosDatabase(const std::string& config_name) {
    // Expects help.txt and the named configuration in the scratch directory already. The output
    // goes to dos.hyp and dos.hyx, apart from the help.HYP and help.HYX of a POSIX run, so both
    // results can be on disk at once. The two files are joined with "|" to let one comparison
    // cover both.
    LfxSession session("/Shelp.txt /Ddos.hyp /Idos.hyx /PN /ES /C" + config_name + " /BN");
    EXPECT_EQ(RunProgram([&] { return LfxMain(&session.backend); }), 0);
    return scratch_.Read("DOS.HYP") + "|" + scratch_.Read("DOS.HYX");
  }
  ScratchDirectory scratch_;
  std::string out_, err_;
};

// The same source and configuration go through both forms, first from docs and then from copies in
// the scratch directory itself. The copies are written after the POSIX run, so during that run the
// configuration in docs is the only one lying about.
TEST_F(LfxPosixRunTest, WritesWhatTheDosFormWritesBesideTheSource) {
  mkdir("docs", 0755);
  scratch_.Write("docs/help.txt", kSource);
  scratch_.Write("docs/LFX.CFG", kConfig);
  ASSERT_EQ(Run({"docs/help.txt"}), 0) << err_;
  scratch_.Write("help.txt", kSource);
  scratch_.Write("lfx.cfg", kConfig);
  EXPECT_EQ(scratch_.Read("docs/help.HYP") + "|" + scratch_.Read("docs/help.HYX"),
            DosDatabase("lfx.cfg"));
  // The whole of standard error is compared, so an extra line fails the test. Standard output
  // stays empty because no listing was asked for, and the missing LPT1 shows that nothing was
  // printed.
  EXPECT_EQ(err_,
            "lfx: configuration: docs/LFX.CFG (beside the source)\n"
            "lfx: docs/help.txt: 0 errors, 0 warnings; wrote docs/help.HYP and docs/help.HYX\n");
  EXPECT_EQ(out_, "");
  EXPECT_FALSE(scratch_.Exists("LPT1"));
}

// The places are tried in this order: beside the source, the current directory, the installed
// file, the built-in defaults. The test climbs that order from the bottom, adding a file of higher
// rank at each step while the lower ones stay, so every step also shows that the new file wins.
TEST_F(LfxPosixRunTest, ConfigurationSearchSaysWhichItTook) {
  scratch_.Write("help.txt", kSource);
  mkdir("share", 0755);
  scratch_.Write("share/installed.cfg", kConfig);
  const std::string installed = scratch_.Path() + "/share/installed.cfg";
  const std::string absent = scratch_.Path() + "/share/none.cfg";

  // The installed path is given but no file is there, which must lead on to the defaults and not
  // end the run.
  ASSERT_EQ(Run({"help.txt"}, absent), 0) << err_;
  EXPECT_EQ(err_.substr(0, err_.find('\n')),
            "lfx: configuration: the built-in defaults (no LFX.CFG found)");
  // The built-in defaults give what the bundled LFX.CFG gives.
  std::string built_in = scratch_.Read("help.HYP");
  // Stored under a name the search doesn't look for, so it can serve the DOS run without being
  // picked up by the POSIX runs that follow.
  scratch_.Write("bundled.cfg", Bundled("LFX.CFG"));
  EXPECT_EQ(built_in + "|" + scratch_.Read("help.HYX"), DosDatabase("bundled.cfg"));

  ASSERT_EQ(Run({"help.txt"}, installed), 0) << err_;
  EXPECT_EQ(err_.substr(0, err_.find('\n')),
            "lfx: configuration: " + installed + " (the installed default)");

  // The source moves to a directory of its own with no configuration in it, which separates
  // "beside the source" from "in the current directory". For help.txt further down the two places
  // are the same, and the message names both.
  mkdir("src", 0755);
  scratch_.Write("src/help.txt", kSource);
  scratch_.Write("lfx.cfg", kConfig);  // found without regard to case
  ASSERT_EQ(Run({"src/help.txt"}, installed), 0) << err_;
  EXPECT_EQ(err_.substr(0, err_.find('\n')),
            "lfx: configuration: LFX.CFG (in the current directory)");
  ASSERT_EQ(Run({"help.txt"}, installed), 0) << err_;
  EXPECT_EQ(err_.substr(0, err_.find('\n')),
            "lfx: configuration: LFX.CFG (beside the source, in the current directory)");

  // A configuration whose name the host could not be handed whole is not
  // taken: cutting the name would open another file.
  const std::string deep = std::string(61, 'd');  // deep/a.HYP is 67 characters
  // The limit is 67 characters. The directory's 61 plus "/a.HYP" make exactly 67, so the outputs
  // are allowed; 61 plus "/LFX.CFG" make 69, so the configuration is not.
  mkdir(deep.c_str(), 0755);
  scratch_.Write(deep + "/a", kSource);
  scratch_.Write(deep + "/LFX.CFG", kConfig);
  // Otherwise the search would go on to the current directory and find this file, and the defaults
  // would not be reached.
  std::remove("lfx.cfg");
  ASSERT_EQ(Run({deep + "/a"}, absent), 0) << err_;
  EXPECT_EQ(err_.substr(0, err_.find('\n')), "lfx: configuration: the built-in defaults (" + deep +
                                                 "/LFX.CFG has a name over 67 characters)");

  ASSERT_EQ(Run({"-c", "share/installed.cfg", "help.txt"}, absent), 0) << err_;
  EXPECT_EQ(err_.substr(0, err_.find('\n')),
            "lfx: configuration: share/installed.cfg (named by -c)");
}

TEST_F(LfxPosixRunTest, SourceMessagesInTheFormEditorsRead) {
  scratch_.Write("help.txt",
                 ":Welcome\n"
                 "See \\Nowhere\\ and \\Topics\\\n"
                 ":Topics\n"
                 "Odd \\ mark\n"
                 ":Lonely\n"
                 "nobody comes here\n");
  EXPECT_EQ(Run({"help.txt"}), 3);
  EXPECT_EQ(err_,
            "lfx: configuration: the built-in defaults (no LFX.CFG found)\n"
            "help.txt:4:5: warning: Above line contains unbalanced \"\\\" -- all buttons ignored.\n"
            "    4 | Odd \\ mark\n"
            "help.txt:1:2: warning: Frame (Welcome, line 1) never referenced.\n"
            "    1 | :Welcome\n"
            "help.txt:5:2: warning: Frame (Lonely, line 5) never referenced.\n"
            "    5 | :Lonely\n"
            "help.txt:2:6: error: FATAL: frame (Nowhere) referenced in line 2 never defined.\n"
            "    2 | See \\Nowhere\\ and \\Topics\\\n"
            "lfx: help.txt: 1 error, 3 warnings; compilation aborted with exit code 3\n");
}

TEST_F(LfxPosixRunTest, ProblemsOutsideTheSourceNameTheirFile) {
  const struct {
    const char* name;
    std::vector<std::string> words;
    std::string config;  // written as my.cfg unless empty
    int code;
    std::string message;
  } cases[] = {
      {"SourceMissing",
       {"absent.txt"},
       "",
       1,
       "lfx: error: Source text file (absent.txt) not found.\n"},
      {"ConfigMissing",
       {"-c", "my.cfg", "help.txt"},
       "",
       2,
       "lfx: error: Configuration file (my.cfg) not found.\n"},
      {"BadColourLine",
       {"-c", "my.cfg", "help.txt"},
       "BLACK\nPURPLE\n" + kConfig.substr(14),
       4,
       "my.cfg:2: error: Invalid color specification (PURPLE) in line 2 of my.cfg.\n"},
      {"BadBorderLine",
       {"-c", "my.cfg", "help.txt"},
       kConfig.substr(0, kConfig.size() - 3) + "X\n",
       5,
       "my.cfg:9: error: Invalid border specification (X) in my.cfg\n"},
      {"NoBorderLine",
       {"-c", "my.cfg", "help.txt"},
       kConfig.substr(0, kConfig.size() - 3),
       6,
       "my.cfg: error: No default border specified in my.cfg.\n"},
      {"ListingOverTheSource",
       {"--listing=help.txt", "help.txt"},
       "",
       7,
       "lfx: error: The printer file (help.txt) would overwrite the source text file "
       "(help.txt).\n"},
  };
  // The source is written anew for each row, so a row that damaged it could not affect the next
  // one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_.Write("help.txt", kSource);
    if (!c.config.empty()) scratch_.Write("my.cfg", c.config);
    EXPECT_EQ(Run(c.words), c.code);
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_NE(err_.find("compilation aborted with exit code " + std::to_string(c.code)),
              std::string::npos)
        << err_;
    // Matters most for the listing row: opening the listing file for writing would already have
    // emptied the source, so the clash must be found before that.
    EXPECT_EQ(scratch_.Read("help.txt"), kSource) << "the source untouched";
    // Keeps one row's configuration from reaching the next. For rows that wrote none the call
    // fails, which does no harm.
    std::remove("my.cfg");
  }
}

// The source has CR LF line ends, so the absence of any CR shows that they are converted and not
// copied. Line numbers are right-aligned in five columns, and ends_with also proves that nothing
// follows the closing line.
TEST_F(LfxPosixRunTest, ListingGoesToTheNamedFileWithUnixLineEnds) {
  scratch_.Write("help.txt", kSource);
  ASSERT_EQ(Run({"--listing=help.lst", "help.txt"}), 0) << err_;
  std::string listing = scratch_.Read("help.lst");
  EXPECT_EQ(listing.substr(0, listing.find('\n')), "Listing of LFX Source File -- help.txt");
  EXPECT_NE(listing.find("\n    2 Read the \\Topics\\ first\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find('\r'), std::string::npos);
  EXPECT_TRUE(listing.ends_with("*** End of File ***\n"));
  EXPECT_FALSE(scratch_.Exists("LPT1"));
}

// Help asked for goes to standard output with code 0, while the same usage text after a mistake
// goes to standard error behind the message. No help.txt is ever written here, so the unknown
// option has to be reported before the source is looked for.
TEST_F(LfxPosixRunTest, HelpVersionAndUsageErrors) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(out_, kLfxUsage);
  EXPECT_EQ(err_, "");
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out_, "lfx (Lanternfolio) 1.20\n");
  EXPECT_EQ(Run({"--frobnicate", "help.txt"}), kExitUsage);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, std::string("lfx: unknown option '--frobnicate'\n") + kLfxUsage);
  EXPECT_FALSE(scratch_.Exists("help.HYP"));
}

}  // namespace

}  // namespace lf::compiler
