// Pass 1: the line reader, definition lines, text lines, the tables and the
// messages each source gives.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/compiler/pass_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::format;
using namespace lf::compiler;

namespace {

using ParserTest = PassTest;
using LineList = std::vector<std::string>;

// Message number 1 as the screen shows it, with its leading stars. It stands alone under the
// echoed source line, because one bad value rejects the whole parameter list.
const std::string kBadParameters =
    "***   Non-numeric or out-of-range parameters specified above -- using defaults.";

// Ends every line with CR LF, the last one too. It serves the sources that are put together in
// loops.
std::string Join(const LineList& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A frame whose first 23 lines hold `buttons` buttons leading to `target`:
// nine on each line, the rest on line 23.
LineList ButtonFrame(const std::string& tag, const std::string& target, int buttons) {
  LineList lines = {":" + tag};
  for (int n = 1; n <= 23; ++n) {
    int on_line = n < 23 ? std::min(9, buttons) : buttons;
    buttons -= on_line;
    std::string line = "line";
    for (int b = 0; b < on_line; ++b) line += " \\" + target + "\\";
    lines.push_back(line);
  }
  return lines;
}

// A source, the route its messages take, whether the listing is on, and the exact lines expected
// on each device. Messages follow the route; the listing goes to the printer whatever the route
// is. With the printer in the route and the listing on, a faulty line is printed once, not once
// for each purpose.
struct MessageCase {
  const char* name;
  std::string source;
  int route;
  bool listing;
  LineList screen;
  LineList printer;  // everything printed: listing and messages
};

// The expected lines keep the order in which the parser speaks: faults of a line as it is read,
// faults of a frame when the next definition or the end closes it, then frames never referenced,
// and last the tags never defined.
std::vector<MessageCase> MessageCases() {
  // Behind two marks, which show nothing, these 80 characters are 4 over the 76 allowed. The echo
  // of the line is cut at 73, which leaves the two marks and 71 letters.
  std::string eighty(80, 'y');
  // Five characters over the limit of 35. The button in that source uses the first 35, so it still
  // finds the truncated tag and no second message follows.
  std::string long_tag(40, 'T');
  std::string long_button(36, 'a');
  LineList big = ButtonFrame("Big", "Big", 201);
  // The bad parameter is there on purpose: it gives this line a message of its own, which fixes
  // the order of the two.
  big.push_back(":Next:x");
  // A button to its own frame counts as a reference and keeps the never-referenced message out of
  // the expected lines. Many sources here do the same.
  big.push_back("\\Next\\");
  return {
      {"ParametersAfterEighthColourMustBeABorder",
       Source({":X:1,2,3,4,5,6,7,8,3", "\\x\\"}),
       erScreen,
       false,
       {"    1 :X:1,2,3,4,5,6,7,8,3", kBadParameters},
       {}},
      {"EmptyParameterField",
       Source({":X:1,,3", "\\x\\"}),
       erScreen,
       false,
       {"    1 :X:1,,3", kBadParameters},
       {}},
      {"ValidParametersSayNothing",
       Source({":X:1,2", "\\x\\", ":Y:1,2,3,4,5,6,7,8,", "\\y\\"}),
       erScreen,
       false,
       {},
       {}},
      {"OddMarks",
       Source({":A", "a\\b\\c\\", "\\A\\"}),
       erScreen,
       false,
       {"    2 a\\b\\c\\", "***   Above line contains unbalanced \"\\\" -- all buttons ignored."},
       {}},
      // Two marks are a pair: a\b\c holds the button b.
      {"TwoMarksAreAButton", Source({":A", "a\\b\\c", ":B", "\\a\\"}), erScreen, false, {}, {}},
      {"EightyCharacterLineIsShownCutAt73",
       Source({"\\\\" + eighty}),
       erScreen,
       false,
       {"    1 \\\\" + eighty.substr(0, 71),
        "***   Too many characters in line (76 maximum allowed) -- truncating."},
       {}},
      {"CommentsOnly",
       Source({". one", ". two"}),
       erScreen,
       false,
       {"***   Warning -- previous frame contained no lines of text."},
       {}},
      {"EmptySource",
       "",
       erScreen,
       false,
       {"***   Warning -- previous frame contained no lines of text."},
       {}},
      {"FrameWithoutTextBetweenFrames",
       Source({":A", ":B", "\\A\\ \\B\\"}),
       erScreen,
       false,
       {"***   Warning -- previous frame contained no lines of text."},
       {}},
      {"ExclamationAloneIsText", Source({":A", "!", "\\A\\"}), erScreen, false, {}, {}},
      {"BlankThenColonIsText", Source({" :Nowhere"}), erScreen, false, {}, {}},
      {"DuplicateTagInOtherCase",
       Source({":Topics", "\\topics\\", ":TOPICS", "x"}),
       erScreen,
       false,
       {"    3 :TOPICS", "***   FATAL: Frame tag (TOPICS) defined more than once."},
       {}},
      {"NeverReferencedAfterComments",
       Source({". c", ". d", ":Start", "text"}),
       erScreen,
       false,
       {"***   Frame (Start, line 3) never referenced."},
       {}},
      {"NeverDefinedReportedOnce",
       Source({"\\Nowhere\\ here", "and \\NOWHERE\\ again"}),
       erScreen,
       false,
       {"***   FATAL: frame (Nowhere) referenced in line 1 never defined."},
       {}},
      {"EndOfPassOrder",
       Source({":B", "x", ":A", "y \\Q\\ \\M\\ \\Z\\", ":M", "m", ":C", "\\P\\ \\Q\\ \\R\\ \\z\\"}),
       erScreen,
       false,
       {"***   Frame (B, line 1) never referenced.", "***   Frame (A, line 3) never referenced.",
        "***   Frame (C, line 7) never referenced.",
        "***   FATAL: frame (Q) referenced in line 4 never defined.",
        "***   FATAL: frame (Z) referenced in line 4 never defined.",
        "***   FATAL: frame (P) referenced in line 8 never defined.",
        "***   FATAL: frame (R) referenced in line 8 never defined."},
       {}},
      {"MissingTag",
       Source({":A", "\\A\\", ":", "lost"}),
       erScreen,
       false,
       {"    3 :", "***   Found defintion character (:) but no frame tag -- line ignored."},
       {}},
      {"TagTooLong",
       Source({":" + long_tag, "\\" + long_tag.substr(0, 35) + "\\"}),
       erScreen,
       false,
       {"    1 :" + long_tag, "***   Frame tag exceeds maximum allowed size (35) -- truncating."},
       {}},
      {"ButtonTooLongStopsTheLine",
       Source({"\\" + long_button + "\\ \\Undefined\\"}),
       erScreen,
       false,
       {"    1 \\" + long_button + "\\ \\Undefined\\",
        "***   FATAL: Too many characters (35 maximum allowed ) between \"\\\"."},
       {}},
      {"ButtonsPastTheTwentyThirdLineAreNotReferences",
       Join({":A", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",       "12",
             "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "\\Ghost\\"}),
       erScreen,
       false,
       {"   25 \\Ghost\\", "***   Maximum of 23 lines allowed per frame -- 24th line ignored.",
        "***   Frame (A, line 1) never referenced."},
       {}},
      {"TooManyButtonsWhenTheFrameCloses",
       Join(big),
       erScreen,
       false,
       {"***   FATAL: Frame (Big) contains more than 200 buttons.", "   25 :Next:x",
        kBadParameters},
       {}},
      // Routes, with the listing off and on.
      {"ScreenListingOff",
       Source({":A:1,x", "text"}),
       erScreen,
       false,
       {"    1 :A:1,x", kBadParameters, "***   Frame (A, line 1) never referenced."},
       {}},
      {"ScreenListingOn",
       Source({":A:1,x", "text"}),
       erScreen,
       true,
       {"    1 :A:1,x", kBadParameters, "***   Frame (A, line 1) never referenced."},
       {"    1 :A:1,x", "    2 text"}},
      {"PrinterListingOff",
       Source({":A:1,x", "text"}),
       erPrinter,
       false,
       {},
       {"    1 :A:1,x", kBadParameters, "***   Frame (A, line 1) never referenced."}},
      {"PrinterListingOn",
       Source({":A:1,x", "text"}),
       erPrinter,
       true,
       {},
       {"    1 :A:1,x", kBadParameters, "    2 text", "***   Frame (A, line 1) never referenced."}},
      {"BothListingOff",
       Source({":A:1,x", "text"}),
       erBoth,
       false,
       {"    1 :A:1,x", kBadParameters, "***   Frame (A, line 1) never referenced."},
       {"    1 :A:1,x", kBadParameters, "***   Frame (A, line 1) never referenced."}},
      {"BothListingOn",
       Source({":A:1,x", "text"}),
       erBoth,
       true,
       {"    1 :A:1,x", kBadParameters, "***   Frame (A, line 1) never referenced."},
       {"    1 :A:1,x", kBadParameters, "    2 text", "***   Frame (A, line 1) never referenced."}},
  };
}

// PassTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class MessageTest : public PassTest, public testing::WithParamInterface<MessageCase> {};

// Check returns 0 even for sources with fatal messages: those only set FatalError, and the pass
// runs on to its end.
TEST_P(MessageTest, ScreenAndPrinterLines) {
  const MessageCase& c = GetParam();
  ASSERT_EQ(Check(c.source, c.route, c.listing), 0);
  EXPECT_EQ(ScreenMessageLines(), c.screen);
  EXPECT_EQ(Lines(Printed()), c.printer);
  // What was collected is what reached the window.
  std::string written;
  // The raw output must equal the message lines and nothing else. That holds only for sources
  // under thirty lines, since a longer one also writes progress dots.
  for (const std::string& line : c.screen) written += line + "\n";
  EXPECT_EQ(backend.Written(), written);
  // FatalError must be set exactly when at least one of the reported messages is fatal, so the
  // flag and the messages cannot drift apart.
  bool fatal = std::any_of(ReportedMessages().begin(), ReportedMessages().end(),
                           [](const ReportedMessage& m) { return m.fatal; });
  EXPECT_EQ(FatalError, fatal);
}

INSTANTIATE_TEST_SUITE_P(Sources, MessageTest, testing::ValuesIn(MessageCases()),
                         [](const testing::TestParamInfo<MessageCase>& info) {
                           return std::string(info.param.name);
                         });

// Values fill the list from the left and the rest keep their defaults: 1,2 changes the two text
// colours only. One bad value drops them all, so 1,2,x gives the defaults and not 1 and 2. Blanks
// before a number, a plus sign and $ for hexadecimal are accepted; a blank after a number is not.
// A comma may end the list, but an empty field inside it is an error.
TEST_F(ParserTest, WindowParameters) {
  struct Case {
    const char* line;
    std::vector<int> colors;  // the eight colours, then the border style
    bool message;
  };
  // In the order of a definition line: background and foreground of text, border, button and
  // selected button, then the border style. They are written out as numbers so that a changed
  // default shows up here.
  const std::vector<int> defaults = {1, 14, 1, 15, 3, 0, 7, 4, 2};
  const Case cases[] = {
      {":X:1,2", {1, 2, 1, 15, 3, 0, 7, 4, 2}, false},
      {":X:1,2,3,4,5,6,7,8,1", {1, 2, 3, 4, 5, 6, 7, 8, 1}, false},
      {":X:1,2,3,4,5,6,7,8,2", {1, 2, 3, 4, 5, 6, 7, 8, 2}, false},
      {":X:9,10,11,12,13,14,15,0,0", {9, 10, 11, 12, 13, 14, 15, 0, 0}, false},
      {":X:1,2,3,4,5,6,7,8,", {1, 2, 3, 4, 5, 6, 7, 8, 2}, false},
      {":X:$F, +3,  $A", {15, 3, 10, 15, 3, 0, 7, 4, 2}, false},
      {":X:0,", {0, 14, 1, 15, 3, 0, 7, 4, 2}, false},
      {":X:1,2,3,4,5,6,7,8,3", defaults, true},
      {":X:1,2,3,4,5,6,7,8,2,0", defaults, true},
      {":X:1,,3", defaults, true},
      {":X:1 ,2", defaults, true},
      {":X:16", defaults, true},
      {":X:-1", defaults, true},
      {":X:1,2,x", defaults, true},
      {":X: 1:2", defaults, true},
      {":X:", defaults, false},
      {":X", defaults, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Clears the messages of the case before, which would otherwise be counted with this one's.
    ResetDiagnostics();
    // The button to X itself leaves the parameter message as the only one this source can give.
    ASSERT_EQ(Check(Source({c.line, "\\X\\"})), 0);
    const FrameEntry& x = Entry(1);
    std::vector<int> got = {x.Colors.TextBack,     x.Colors.TextFore,     x.Colors.BorderBack,
                            x.Colors.BorderFore,   x.Colors.ButtonBack,   x.Colors.ButtonFore,
                            x.Colors.SelectedBack, x.Colors.SelectedFore, x.BorderStyle};
    EXPECT_EQ(got, c.colors);
    EXPECT_EQ(MessageNumbers(), c.message ? std::vector<int>{1} : std::vector<int>{});
  }
}

// The first frame sets every value to 0 and the second gives none. If the parser carried its
// colours over from frame to frame, the second would come out as 0 too.
TEST_F(ParserTest, EveryFrameStartsFromTheDefaults) {
  ASSERT_EQ(Check(Source({":A:0,0,0,0,0,0,0,0,0", "\\b\\", ":B", "\\a\\"})), 0);
  EXPECT_EQ(Entry(1).BorderStyle, 0);
  EXPECT_EQ(Entry(2).Colors.TextFore, kDefaultColors.TextFore);
  EXPECT_EQ(Entry(2).BorderStyle, kDefaultBorder);
}

TEST_F(ParserTest, OrdinalsOfIgnoredLines) {
  LineList lines = {":A", "\\A\\"};
  for (int n = 2; n <= 32; ++n) lines.push_back("line " + std::to_string(n));
  ASSERT_EQ(Check(Join(lines)), 0);
  LineList texts;
  for (const ReportedMessage& m : ReportedMessages()) texts.push_back(m.Text);
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[0], "Maximum of 23 lines allowed per frame -- 24th line ignored.");
  EXPECT_EQ(texts[1], "Maximum of 23 lines allowed per frame -- 25th line ignored.");
  EXPECT_EQ(texts[7], "Maximum of 23 lines allowed per frame -- 31st line ignored.");
  EXPECT_EQ(texts[8], "Maximum of 23 lines allowed per frame -- 32nd line ignored.");
  EXPECT_EQ(ScreenMessageLines()[0], "   25 line 24");
  // Ignored lines are counted for their ordinal but not for the frame's size.
  EXPECT_EQ(Entry(1).LineCount, 23);
}

// The length is what the screen will show. Paired marks take no place, and with an odd number the
// marks go as well, though no button is made. A leading exclamation mark is dropped and the rest
// is taken literally, marks included: the line with !a and a marked b gives 5, not 3.
TEST_F(ParserTest, DisplayLengths) {
  struct Case {
    const char* line;
    int length;
  } const cases[] = {{"a\\b\\c", 3}, {"a\\b\\c\\", 3}, {"!", 0},        {"!a \\b\\", 5},
                     {"\\x\\ y", 3}, {"plain", 5},     {"\\\\\\\\", 0}, {"\\a\\\\b\\", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // ScanTextLine is called here without a pass around it, so tags left pending by one line would
    // still be there for the next.
    ResetParser();
    EXPECT_EQ(ScanTextLine(c.line), c.length);
  }
  ResetParser();
  // Four marks in a row of two buttons: the first pair holds a, the second b, and the two marks
  // that touch do not make an empty button between them.
  ScanTextLine("\\a\\\\b\\");
  ASSERT_EQ(Pending().Count, 2);
  EXPECT_EQ(Pending().slot[1]->Tag, "a");
  EXPECT_EQ(Pending().slot[2]->Tag, "b");
}

// Record 0 is the database header, so Wide starts at 1. Its header, two lines and one record of
// buttons take 1 to 4, and Short starts at 5. RecordCount leaves the frame's own header out, hence
// 3.
TEST_F(ParserTest, FrameSizes) {
  ASSERT_EQ(Check(Source({":Wide", std::string(80, 'w'), "\\short\\", ":Short", "!", "\\wide\\",
                          " :not a frame"})),
            0);
  ASSERT_EQ(table.Count, 2);
  // The 80-character line is cut to the 76 allowed before it is measured.
  EXPECT_EQ(Entry(1).Width, 76);
  EXPECT_EQ(Entry(1).LineCount, 2);
  EXPECT_EQ(Entry(1).ButtonCount, 1);
  EXPECT_EQ(Entry(1).RecordCount, 3);
  EXPECT_EQ(Entry(2).FrameRecord, 5);
  EXPECT_EQ(Entry(2).Width, 19);  // "Short" + 14; the lines are shorter
  EXPECT_EQ(Entry(2).LineCount, 3);
  EXPECT_EQ(Entry(2).DefLine, 4);
}

TEST_F(ParserTest, DuplicateKeepsTheFirstDefinition) {
  ASSERT_EQ(Check(Source({":Topics", "\\topics\\", ":TOPICS", "x", ":Other", "\\TOPICS\\"})), 0);
  EXPECT_TRUE(FatalError);
  ASSERT_EQ(table.Count, 2);
  EXPECT_EQ(Entry(1).Tag, "Topics");
  EXPECT_TRUE(Entry(1).Referenced);
  EXPECT_EQ(Entry(1).RefLine, 6);
  // Topics takes a header, a line and a button record; the duplicate takes a header and a line.
  // Other therefore starts at record 6.
  EXPECT_EQ(Entry(2).FrameRecord, 1 + 3 + 2);  // the duplicate's records stay reserved
}

// A button to an unknown tag creates a pending entry that keeps its first line. The definition
// moves that entry into the table, with the definition's spelling and the old reference line:
// LATER has RefLine 1. Slot 1 is the frame without a tag that the text before any definition
// opens, and it is not reported as unreferenced.
TEST_F(ParserTest, DefinitionTakesThePendingEntryWithItsSpelling) {
  ASSERT_EQ(
      Check(Source({"go \\later\\ or \\other\\", ":LATER", "\\other\\", ":Other", "x \\OTHER\\"})),
      0);
  EXPECT_TRUE(ReportedMessages().empty());
  EXPECT_EQ(Pending().Count, 0);
  ASSERT_EQ(table.Count, 3);
  EXPECT_EQ(Entry(2).Tag, "LATER");
  EXPECT_TRUE(Entry(2).Referenced);
  EXPECT_EQ(Entry(2).RefLine, 1);
  EXPECT_EQ(Entry(2).DefLine, 2);
  EXPECT_EQ(Entry(3).Tag, "Other");
  EXPECT_EQ(Entry(3).RefLine, 5);  // once defined, each reference sets the line
}

TEST_F(ParserTest, ReadSourceLine) {
  scratch.Write("S.TXT", "   \r\n. comment\r\n:Def  \r\ntext\t \r\n. last");
  TextFile file;
  file.Open("S.TXT");
  String line;
  // The caller keeps the count between calls, and it starts at 0 so that the first line read is 1.
  std::int32_t number = 0;
  EXPECT_EQ(ReadSourceLine(file, false, line, number), lkText);
  // A line of blanks comes back as one blank, not as an empty string, and is text like any other.
  EXPECT_EQ(line, " ");
  EXPECT_EQ(number, 1);
  EXPECT_EQ(ReadSourceLine(file, false, line, number), lkDefinition);
  EXPECT_EQ(line, ":Def");
  EXPECT_EQ(number, 3);
  EXPECT_EQ(ReadSourceLine(file, false, line, number), lkText);
  EXPECT_EQ(line, "text");  // the tab became blanks, and trailing blanks go
  EXPECT_EQ(ReadSourceLine(file, false, line, number), lkEnd);  // the last line is a comment
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(line.empty());
  // Reading past the end is harmless: it gives the end again and leaves the count as it was.
  EXPECT_EQ(ReadSourceLine(file, false, line, number), lkEnd);
  EXPECT_EQ(number, 5);
}

// The first printed row holds the line number and 74 characters, the second 148 more under an
// indent of six. Of the 240 characters the last 18 are not printed. A comment line is listed as
// well, with its trailing blanks.
TEST_F(ParserTest, ListingCutsAt74AndShowsCharacters75To222) {
  std::string wide;
  // The running alphabet makes a cut that is off by one character show as a different letter.
  for (int i = 0; i < 240; ++i) wide += static_cast<char>('A' + i % 26);
  ASSERT_EQ(Check(Source({". note  ", wide}), erScreen, true), 0);
  EXPECT_EQ(Lines(Printed()), (LineList{"    1 . note  ", "    2 " + wide.substr(0, 74),
                                        "      " + wide.substr(74, 148)}));
}

// The source has 61 lines, so dots come at 30 and 60. Nearly all are comments, which shows that
// the dot depends on lines read and not on lines kept.
TEST_F(ParserTest, ProgressDotEveryThirtyLines) {
  LineList lines = {":A", "\\A\\"};
  for (int n = 3; n <= 61; ++n) lines.push_back(". comments count as lines");
  ASSERT_EQ(Check(Join(lines)), 0);
  EXPECT_TRUE(ReportedMessages().empty());
  EXPECT_EQ(backend.Written(), "..");
}

// The look-ups must give what a linear search in slot order gives.
TEST_F(ParserTest, FindSlotAgreesWithALinearSearch) {
  // A fixed seed gives the same tags on each run, so a failure can be repeated.
  std::mt19937 random(1234);
  const std::string letters = "abcdeABCDE \x82\x90";  // é and É stay apart
  LineList lines;
  std::vector<std::string> tags;
  for (int n = 0; n < 300; ++n) {
    std::string tag;
    int length = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < length; ++i) tag += letters[random() % letters.size()];
    // The tag is kept as the reader would leave it; one made of blanks only would be a definition
    // without a tag.
    tag = std::string(Trim(tag).view());
    if (tag.empty()) continue;
    tags.push_back(tag);
    lines.push_back(":" + tag);
    lines.push_back("\\" + tag + "\\");
  }
  // The result is not checked, because random short tags repeat and a duplicate is a fatal
  // message. Only the table that results matters here.
  Check(Join(lines));
  // The reference answer: the first slot whose tag is equal once both are upper-cased, or 0 when
  // there is none.
  auto linear = [&](const std::string& tag) {
    for (int slot = 1; slot <= table.Count; ++slot) {
      if (UpperCase(Entry(slot).Tag) == UpperCase(tag).view()) return slot;
    }
    return 0;
  };
  // Most of these probes are free to miss, and some begin or end with a blank, so the answer 0 is
  // compared as well as the hits.
  for (int n = 0; n < 2000; ++n) {
    std::string probe;
    int length = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < length; ++i) probe += letters[random() % letters.size()];
    ASSERT_EQ(FindSlot(table, probe), linear(probe)) << probe;
    ASSERT_EQ(FindFrame(table, probe), linear(probe)) << probe;
  }
  for (const std::string& tag : tags) EXPECT_EQ(FindSlot(table, tag), linear(tag));
  EXPECT_EQ(FindSlot(table, "\x82"), linear("\x82"));
}

// A button's key is made from the words its marks are found in, a
// definition's from its tag: the two must agree whatever the tag's length,
// its characters (the bytes around the letters a to z, CP437's letters) and
// the button's place in its line, before the frame is defined and after.
TEST_F(ParserTest, ButtonsFindTheirFramesWhateverTheirLengthCaseAndPlace) {
  std::mt19937 random(19);
  // The characters next to A, Z, a and z are included because folding by clearing one bit would go
  // wrong on them: it would turn { into [ and the backquote into @. The last two bytes differ by
  // that same bit and must stay apart.
  const std::string alphabet = "azmAZM@[`{~7_\x82\x90\xE1\xC1";  // not UTF-8: read as CP437
  // Changes the case of the plain letters only, so the result differs in its bytes from the tag
  // but must lead to the same frame.
  const auto swapped = [](std::string tag) {
    for (char& c : tag) {
      if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
      } else if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
    }
    return tag;
  };
  std::vector<std::string> tags;
  std::vector<std::string> folded;
  for (int length = 1; length <= 35; ++length) {
    for (int k = 0; k < 3; ++k) {
      std::string tag;
      for (int i = 0; i < length; ++i) tag += alphabet[random() % alphabet.size()];
      std::string key(UpperCase(tag).view());
      // Short tags often repeat once folded, and a second definition would be fatal, so such a tag
      // is left out.
      if (std::find(folded.begin(), folded.end(), key) != folded.end()) continue;
      tags.push_back(tag);
      folded.push_back(key);
    }
  }
  // Each frame leads on to the next tag, not yet defined, and back to the
  // one before it, both spelled in the other case, after 0 to 8 blanks.
  LineList lines = {":Start", "\\" + swapped(tags[0]) + "\\"};
  std::vector<std::string> expected = {folded[0]};
  for (std::size_t n = 0; n < tags.size(); ++n) {
    lines.push_back(":" + tags[n]);
    // The padding moves the marks through nine places. The x in front of the first button shifts
    // it by one more against the second, so both kinds of line start their tags at changing
    // offsets.
    const std::string pad(n % 9, ' ');
    // The last frame leads to Start and the first one back to it, which leaves no tag undefined
    // and no frame unreferenced.
    const std::string next = n + 1 < tags.size() ? swapped(tags[n + 1]) : "start";
    const std::string back = n > 0 ? swapped(tags[n - 1]) : "START";
    lines.push_back("x" + pad + "\\" + next + "\\");
    lines.push_back(pad + "\\" + back + "\\ y");
    // Has to follow the order of the buttons in the source, next before back, since button_targets
    // is compared entry by entry.
    expected.push_back(n + 1 < tags.size() ? folded[n + 1] : "START");
    expected.push_back(n > 0 ? folded[n - 1] : "START");
  }
  ASSERT_EQ(Check(Join(lines)), 0);
  EXPECT_TRUE(ReportedMessages().empty());
  ASSERT_EQ(table.Count, static_cast<int>(tags.size()) + 1);
  EXPECT_EQ(Pending().Count, 0);
  ASSERT_EQ(table.button_targets.size(), expected.size());
  for (std::size_t b = 0; b < expected.size(); ++b) {
    // A null target would mean a button that found no frame; the test stops here before the
    // pointer is used.
    ASSERT_NE(table.button_targets[b], nullptr) << b;
    EXPECT_EQ(UpperCase(table.button_targets[b]->Tag).view(), expected[b]) << b;
  }
  for (std::size_t n = 0; n < tags.size(); ++n) {
    // Slots count from 1 and Start has the first, so the tag at index 0 is in slot 2.
    EXPECT_EQ(FindSlot(table, swapped(tags[n])), static_cast<int>(n) + 2) << tags[n];
    EXPECT_TRUE(Entry(static_cast<int>(n) + 2).Referenced) << tags[n];
  }
}

TEST_F(ParserTest, FullFrameTableEndsWithCodeThree) {
  LineList lines;
  for (int n = 1; n <= 1000; ++n) {
    lines.push_back(":F" + std::to_string(n));
    lines.push_back("\\F" + std::to_string(n) + "\\");
  }
  EXPECT_EQ(Check(Join(lines)), 3);
  EXPECT_EQ(
      ScreenMessageLines(),
      (LineList{" 1999 :F1000", "***   Too many frame tags or buttons -- Program Terminating"}));
}

TEST_F(ParserTest, FullPendingTableEndsWithCodeThree) {
  // References to P0 ... P999, ten to a line, twenty lines to a frame.
  LineList lines;
  for (int n = 0; n < 1000; ++n) {
    if (n % 200 == 0) lines.push_back(":F" + std::to_string(n));
    if (n % 10 == 0) lines.push_back("");
    if (n % 10 != 0) lines.back() += " ";
    lines.back() += "\\P" + std::to_string(n) + "\\";
  }
  EXPECT_EQ(Check(Join(lines)), 3);
  // P999, the 1000th pending tag, stands on line 105.
  EXPECT_EQ(ScreenMessageLines(), (LineList{"  105 " + lines[104],
                                            "***   Too many frame tags or buttons -- Program "
                                            "Terminating"}));
}

TEST_F(ParserTest, NoMemoryForAnEntryIsAFullTable) {
  HeapFailAfter(3);  // the unnamed first frame, A, then B fails
  // An allocation that fails ends the pass just as a full table does, with the same code and the
  // same message.
  EXPECT_EQ(Check(Source({"start", "\\A\\ \\B\\"})), 3);
  HeapFailAfter(0);
  EXPECT_EQ(ScreenMessageLines().back(),
            "***   Too many frame tags or buttons -- Program Terminating");
}

TEST_F(ParserTest, FrameBeyondTheLastAddressableRecordIsFatal) {
  // Frames of 124 records each (23 lines, 200 buttons), each leading to the
  // next: the 530th header would lie at record 65597.
  LineList lines;
  const int frames = 530;
  for (int f = 1; f <= frames; ++f) {
    // A header, 23 lines and 100 records of two buttons each make the 124. The remainder sends the
    // last frame back to F1, so that no frame is left unreferenced.
    LineList frame =
        ButtonFrame("F" + std::to_string(f), "F" + std::to_string(f % frames + 1), 200);
    lines.insert(lines.end(), frame.begin(), frame.end());
  }
  ASSERT_EQ(Check(Join(lines)), 0);
  EXPECT_TRUE(FatalError);
  EXPECT_EQ(
      ScreenMessageLines(),
      (LineList{"12697 :F530",
                "***   FATAL: Frame (F530) starts beyond record 65535 -- database too large."}));
  EXPECT_EQ(Entry(529).FrameRecord, 1 + 528 * 124);
  EXPECT_EQ(Entry(530).FrameRecord, 1 + 529 * 124);
}

TEST_F(ParserTest, SectionsWithoutTagBeyondTheLastAddressableRecordAreFatalAndNotKept) {
  // 40,000 sections of two records each after a first frame: those past
  // record 65535 are refused once, and the list pass 2 would read stops
  // growing at the first fatal message.
  std::string source = Source({":Start", "x"});
  for (int k = 0; k < 40000; ++k) source += ":\r\nline\r\n";
  ASSERT_EQ(Check(source), 0);
  EXPECT_TRUE(FatalError);
  int too_large = 0;
  // Adds 1 for each message with number 14, the one for a frame that starts too far on.
  for (const ReportedMessage& m : ReportedMessages()) too_large += m.number == 14;
  EXPECT_EQ(too_large, 1);
  // Two records for each section allow no more than 32767 of them below the limit, far fewer than
  // the 40,000 in the source.
  EXPECT_LE(table.unnamed.size(), 65535u / 2);
}

// The first run leaves a fatal error, a pending tag and a frame behind. After both resets none of
// it may show, and the look-up of ALONE must give 0 although slot 1 is in use again.
TEST_F(ParserTest, SecondRunStartsClean) {
  ASSERT_EQ(Check(Source({"\\Ghost\\", ":Alone", "x"})), 0);
  ASSERT_TRUE(FatalError);
  ResetDiagnostics();
  ResetParser();
  ASSERT_EQ(Check(Source({":Solo", "\\solo\\"})), 0);
  EXPECT_FALSE(FatalError);
  EXPECT_TRUE(ReportedMessages().empty());
  EXPECT_EQ(table.Count, 1);
  EXPECT_EQ(Pending().Count, 0);
  EXPECT_EQ(FindSlot(table, "ALONE"), 0);
}

}  // namespace
