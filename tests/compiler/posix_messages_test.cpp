// The POSIX form's messages that point the way: the column of a message,
// the note at a tag's first definition, the defined tags nearest to one
// never defined, what a window parameter list may hold; file names with
// their control characters escaped; and what a failed compile leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "compiler/posix_form.h"
#include "console/posix_form.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

namespace lf::compiler {

namespace {

// A whole run of the POSIX form in a scratch directory; its standard error
// read back without the line naming the configuration.
class PosixMessagesTest : public ::testing::Test {
 protected:
  // No installed configuration is passed, so a run takes what lies in the scratch directory, what
  // -c names, or the built-in defaults. The exit code is returned and the messages are left in
  // err_, replacing those of the run before. Standard output is captured but not kept.
  int Run(const std::vector<std::string>& words) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
    int code = LfxPosixMain(words, "", out.get(), err.get());
    // Going from writing to reading on one stream needs a repositioning call in between, and
    // reading must start at the beginning.
    std::rewind(err.get());
    err_.clear();
    for (int c; (c = std::fgetc(err.get())) != EOF;) err_ += static_cast<char>(c);
    // The line is removed with its line end, and just when it comes first; output that begins with
    // anything else is left whole.
    if (err_.starts_with("lfx: configuration:")) err_.erase(0, err_.find('\n') + 1);
    return code;
  }
  ScratchDirectory scratch_;
  std::string err_;
};

// CP437 bytes of É and é, as a CP437 source holds them.
const std::string kCapitalEAcute = "\x90";
// One byte in the source, while the expected messages spell the letter itself: the text is
// converted on its way out. The small and the capital letter are kept apart because the accent
// case refers to one and defines the other.
const std::string kSmallEAcute = "\x82";

// Columns count from 1 in the source line as written, marks and blanks included. In ":Menu:1,14,x"
// the x is column 12. With one-digit parameters from column 7 on, the ninth is at 7 + 16 = 23 and
// the tenth at 25. For ":  " and 40 letters the tag starts at column 4 and keeps 35, so the cut is
// at 39. In the long line the two marks take no width: 2 + 76 characters fit, and column 79 is the
// first too many.
TEST_F(PosixMessagesTest, PointAtTheColumnAndWhereElseToLook) {
  // Most sources refer to each of their frames, often from the frame itself, so that no "never
  // referenced" warning joins the message under test. A new case needs the same care, since all
  // messages are compared and not just one.
  const struct {
    const char* name;
    std::string source;
    // A note follows the message it belongs to and has a position of its own, without a source
    // line under it. Tags match without regard to case, which makes b a second B; É and é don't
    // match, so that pair yields only a suggestion.
    std::string messages;  // standard error, the configuration and summary lines aside
  } cases[] = {
      {"UnbalancedMarkAtTheLastBackslash", "Odd \\B\\ and \\ here\n",
       "help.txt:1:13: warning: Above line contains unbalanced \"\\\" -- all buttons ignored.\n"
       "    1 | Odd \\B\\ and \\ here\n"},
      {"ButtonTooLongAtItsText", "See \\" + std::string(36, 'x') + "\\\n",
       "help.txt:1:6: error: FATAL: Too many characters (35 maximum allowed ) between \"\\\".\n"
       "    1 | See \\" +
           std::string(36, 'x') + "\\\n"},
      {"LineTooLongAtTheFirstCharacterPastTheWidth",
       "\\\\" + std::string(80, 'y') + "\n",  // the marks of a button are not shown
       "help.txt:1:79: warning: Too many characters in line (76 maximum allowed) -- truncating.\n"
       "    1 | \\\\" +
           std::string(80, 'y') + "\n"},
      {"TagTooLongWhereItIsCut",
       ":  " + std::string(40, 't') + "\nsee \\" + std::string(35, 't') + "\\\n",
       "help.txt:1:39: warning: Frame tag exceeds maximum allowed size (35) -- truncating.\n"
       "    1 | :  " +
           std::string(40, 't') + "\n"},
      {"DuplicateTagWithANoteAtTheFirst", "see \\B\\\n: B\none\n:b\ntwo\n",
       "help.txt:4:2: error: FATAL: Frame tag (b) defined more than once.\n"
       "    4 | :b\n"
       "help.txt:2:3: note: first defined here\n"},
      {"NeverDefinedSuggestsTheNearestTag",
       ":Menu\nSee \\Boisons\\ and \\Boissons\\ \\Menu\\\n:Boissons\ndrinks\n",
       "help.txt:2:6: error: FATAL: frame (Boisons) referenced in line 2 never defined.\n"
       "    2 | See \\Boisons\\ and \\Boissons\\ \\Menu\\\n"
       "help.txt:3:2: note: did you mean frame (Boissons)?\n"},
      {"NeverDefinedSuggestsATagEqualOnceAccentsAreFolded",
       ":Menu\nSee \\" + kSmallEAcute + "quipe\\ \\" + kCapitalEAcute +
           "quipe\\ \\Menu\\\n:" + kCapitalEAcute + "quipe\nus\n",
       "help.txt:2:6: error: FATAL: frame (équipe) referenced in line 2 never defined.\n"
       "    2 | See \\équipe\\ \\Équipe\\ \\Menu\\\n"
       "help.txt:3:2: note: did you mean frame (Équipe)?\n"},
      {"NeverDefinedWithNothingNearSuggestsNothing", ":Menu\nSee \\Elsewhere\\ \\Menu\\\n",
       "help.txt:2:6: error: FATAL: frame (Elsewhere) referenced in line 2 never defined.\n"
       "    2 | See \\Elsewhere\\ \\Menu\\\n"},
      {"ABadColourSaysWhatIsAllowed", ":Menu:1,14,x\nsee \\Menu\\\n",
       "help.txt:1:12: warning: Non-numeric or out-of-range parameters specified above -- using "
       "defaults.\n"
       "    1 | :Menu:1,14,x\n"
       "help.txt:1:12: note: parameter 3 is the border background, a colour 0 to 15 (decimal, or $ "
       "and hexadecimal); a frame takes up to eight colours separated by commas, then a border "
       "style\n"},
      {"ABadBorderStyleSaysWhatIsAllowed", ":Menu:0,1,2,3,4,5,6,7,3\nsee \\Menu\\\n",
       "help.txt:1:23: warning: Non-numeric or out-of-range parameters specified above -- using "
       "defaults.\n"
       "    1 | :Menu:0,1,2,3,4,5,6,7,3\n"
       "help.txt:1:23: note: parameter 9 is the border style, 0, 1 or 2 (none, single, double); a "
       "frame takes up to eight colours separated by commas, then a border style\n"},
      {"ATenthParameterIsOneTooMany", ":Menu:0,1,2,3,4,5,6,7,2,1\nsee \\Menu\\\n",
       "help.txt:1:25: warning: Non-numeric or out-of-range parameters specified above -- using "
       "defaults.\n"
       "    1 | :Menu:0,1,2,3,4,5,6,7,2,1\n"
       "help.txt:1:25: note: there are at most 9 parameters; a frame takes up to eight colours "
       "separated by commas, then a border style\n"},
      {"NeverReferencedAtItsTag", ":Menu\nsee \\Menu\\\n:  Lonely\nno one\n",
       "help.txt:3:4: warning: Frame (Lonely, line 3) never referenced.\n"
       "    3 | :  Lonely\n"},
      {"EmptyTagAtTheColon", ":Menu\nsee \\Menu\\\n:\ntext\n",
       "help.txt:3:1: warning: Found defintion character (:) but no frame tag -- line ignored.\n"
       "    3 | :\n"},
      {"AMessageWithoutAColumnHasNone", ":Menu\nsee \\Menu\\ \\Next\\\n:Next\n",
       "help.txt:3: warning: Warning -- previous frame contained no lines of text.\n"
       "    3 | :Next\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_.Write("help.txt", c.source);
    // The exit code is left unchecked because the cases mix warnings, which let the compile
    // finish, with fatal errors.
    Run({"help.txt"});
    // The summary starts with "lfx: help.txt: ", while messages about the source start with the
    // bare file name, so the cut falls just before the summary whatever its counts are.
    std::string messages = err_.substr(0, err_.rfind("lfx: help.txt: "));
    EXPECT_EQ(messages, c.messages);
  }
}

// The screens of the DOS form show no column and no note.
TEST_F(PosixMessagesTest, DosScreensShowNoNotes) {
  // The source holds both things that earn a note in the POSIX form: a tag one letter away from a
  // defined one, and a tag defined twice.
  scratch_.Write("help.txt", ":Menu\nSee \\Boisons\\ \\Menu\\\n:Boissons\nx\n:Menu\ny\n");
  scratch_.Write("LFX.CFG", kConfigLines);
  LfxSession session("/Shelp.txt");
  EXPECT_EQ(RunProgram([&] { return LfxMain(&session.backend); }), 3);
  const std::string screen = session.Written();
  // Makes sure that the message itself reached the screen; on an empty screen the two checks for
  // absent notes would pass without proving anything.
  EXPECT_NE(screen.find("FATAL: frame (Boisons) referenced in line 2 never defined."),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("did you mean"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("first defined"), std::string::npos) << screen;
}

// Covers the places a name is shown: before a message's line and column, in the summary, and
// inside the text of an error. A raw escape character would be acted on by a terminal, so none may
// remain. The one warning is for Menu, which nothing refers to.
TEST_F(PosixMessagesTest, FileNamesShowTheirControlCharactersEscaped) {
  const std::string name = "a\x1b[31m\tb.txt";
  scratch_.Write(name, ":Menu\nsee \\Nowhere\\\n");
  EXPECT_EQ(Run({name}), 3);
  EXPECT_NE(err_.find("a\\x1B[31m\\tb.txt:2:6: error: FATAL: frame (Nowhere)"), std::string::npos)
      << err_;
  EXPECT_NE(err_.find("lfx: a\\x1B[31m\\tb.txt: 1 error, 1 warning;"), std::string::npos) << err_;
  EXPECT_EQ(err_.find('\x1b'), std::string::npos) << err_;

  EXPECT_EQ(Run({"gone\x7f\n.txt"}), 1);
  EXPECT_NE(err_.find("lfx: error: Source text file (gone\\x7F\\n.txt) not found.\n"),
            std::string::npos)
      << err_;
  // A UTF-8 name stays readable.
  EXPECT_EQ(Run({"caf\xc3\xa9.txt"}), 1);
  EXPECT_NE(err_.find("lfx: error: Source text file (caf\xc3\xa9.txt) not found.\n"),
            std::string::npos)
      << err_;
}

// Tab, line feed and carriage return get their letter, other control characters \x and two capital
// hexadecimal digits. A backslash already in the name is not doubled, and bytes above 0x7F pass
// through, which keeps UTF-8 intact. The name with a zero byte is built with an explicit length of
// 5, as it would otherwise end after "nul".
TEST(ShownNameTest, EscapesControlCharactersOnly) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"help.txt", "help.txt"},    {"docs\\help.txt", "docs\\help.txt"},
      {"tab\there", "tab\\there"}, {"two\nlines\r", "two\\nlines\\r"},
      {"\x1b[2J", "\\x1B[2J"},     {std::string("nul\0!", 5), "nul\\x00!"},
      {"del\x7f", "del\\x7F"},     {"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const auto& c : cases) EXPECT_EQ(console::ShownName(c.name), c.shown) << c.shown;
}

// A failed compile leaves no database or index where there was none, and
// the previous ones byte for byte where there were.
TEST_F(PosixMessagesTest, AFailedCompileLeavesNothingNew) {
  // Nine lines with plain LF ends, which the cases cut by count: dropping the first 6 characters
  // removes "BLACK" and its line end, to be replaced by PURPLE, and dropping the last 2 removes
  // the border line.
  const std::string good_config = "BLACK\nLIGHTGRAY\nBLACK\nWHITE\nBLUE\nYELLOW\nWHITE\nBLUE\n2\n";
  const struct {
    const char* name;
    std::string source;
    std::string config;  // my.cfg, named by -c; "none" for no such file
    int code;
  } cases[] = {
      {"FatalErrorInTheSource", ":A\nsee \\Nowhere\\\n", "", 3},
      {"ConfigurationMissing", ":A\ntext\n", "none", 2},
      {"InvalidColour", ":A\ntext\n", "PURPLE\n" + good_config.substr(6), 4},
      {"InvalidBorder", ":A\ntext\n", good_config.substr(0, good_config.size() - 2) + "X\n", 5},
      {"NoBorder", ":A\ntext\n", good_config.substr(0, good_config.size() - 2), 6},
  };
  for (const auto& c : cases) {
    // Every failure is tried twice, since creating outputs that weren't there and overwriting ones
    // that were are separate ways to go wrong.
    for (bool previous : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (previous ? ", over previous files" : ", fresh"));
      // All rounds share one scratch directory, so whatever the last round left is cleared before
      // this one sets up its files.
      std::remove("help.HYP");
      std::remove("help.HYX");
      std::remove("my.cfg");
      scratch_.Write("help.txt", c.source);
      if (previous) {
        // Not a real database, just text no compile would write, so any change to the file shows
        // in the comparison below.
        scratch_.Write("help.HYP", "old database");
        scratch_.Write("help.HYX", "old index");
      }
      std::vector<std::string> words = {"help.txt"};
      if (!c.config.empty()) {
        // With "none" the file is left out but -c still names it, which is what brings about exit
        // code 2.
        if (c.config != "none") scratch_.Write("my.cfg", c.config);
        words = {"-c", "my.cfg", "help.txt"};
      }
      EXPECT_EQ(Run(words), c.code) << err_;
      std::vector<std::string> expected = {"help.txt"};
      if (previous) expected = {"help.HYP", "help.HYX", "help.txt"};
      if (!c.config.empty() && c.config != "none") expected.push_back("my.cfg");
      std::sort(expected.begin(), expected.end());
      // Compares the whole directory and not just the two output names, so a temporary file left
      // behind under any name fails the test too.
      EXPECT_EQ(scratch_.Entries(), expected);
      if (previous) {
        EXPECT_EQ(scratch_.Read("help.HYP"), "old database");
        EXPECT_EQ(scratch_.Read("help.HYX"), "old index");
      }
    }
  }
}

}  // namespace

}  // namespace lf::compiler
