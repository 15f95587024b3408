// The two reading rules of every source: a valid UTF-8 source with
// multi-byte characters reads as their CP437 codes, one column each, and
// tabs in text and literal lines advance to the next multiple of 8 columns.
#include <string>
#include <vector>

#include "tests/compiler/pass_fixture.h"

namespace {

using LineList = std::vector<std::string>;

class ReadingRulesTest : public PassTest {
 protected:
  // The text lines pass 2 wrote for an unnamed first frame.
  LineList TextLines() const {
    LineList lines;
    std::vector<std::string> records = Records(Database(), kDatabaseRecordSize);
    for (std::size_t r = 2; r < records.size(); ++r) {
      const std::string& record = records[r];
      lines.push_back(record.substr(1, static_cast<std::uint8_t>(record[0])));
    }
    return lines;
  }
  static LineList MessageTexts() {
    LineList texts;
    for (const ReportedMessage& m : ReportedMessages()) texts.push_back(m.Text);
    return texts;
  }
};

std::string Unmapped(const char* code, int line, int column) {
  return std::string("Character (") + code + ", line " + std::to_string(line) + ", column " +
         std::to_string(column) + ") not in code page 437 -- replaced by \"?\".";
}

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kTooLong = "Too many characters in line (76 maximum allowed) -- truncating.";

struct RuleCase {
  const char* name;
  std::string source;
  LineList lines;     // the text lines written, CP437
  LineList messages;  // every message of pass 1
};

// clang-format off
const RuleCase kCases[] = {
    {"AccentedBoxGreekAndSymbolsMapped", Source({"café ─┼ αß ° ü½"}),
     {"caf\x82 \xC4\xC5 \xE0\xE1 \xF8 \x81\xAB"}, {}},
    {"UnmappableBecomesQuestionMark", Source({"ok", "x€y 😀"}),
     {"ok", "x?y ?"}, {Unmapped("U+20AC", 2, 2) + " 2 characters in all."}},
    {"OneWarningForTheWholeSourceNamingTheFirst", Source({"a😀", "ok", "中文 😀"}),
     {"a?", "ok", "?? ?"}, {Unmapped("U+1F600", 1, 2) + " 4 characters in all."}},
    {"PlainEquivalentsWithoutAWarning",
     Source({"‘q’ “w” – — x… ﬁ © a­b ⇒ Łódź"}),
     {"'q' \"w\" - -- x... fi (c) ab => L\xA2" "dz"}, {}},
    {"SeventySixAccentedLettersFit", Source({Repeat("é", 76)}), {std::string(76, '\x82')}, {}},
    {"SeventySeventhCharacterIsTooMany", Source({Repeat("é", 77)}),
     {std::string(76, '\x82')}, {kTooLong}},
    {"InvalidByteAnywhereReadsAllAsCp437", Source({"é", "x\x82"}),
     {"\xC3\xA9", "x\x82"}, {}},
    {"OverlongFormIsInvalid", Source({"é \xC0\xAF"}), {"\xC3\xA9 \xC0\xAF"}, {}},
    {"BytesAfterCtrlZAreNotText", Source({"é"}) + "\x1a\xFF", {"\x82"}, {}},
    {"PlainAsciiUnchanged", Source({"abc ~"}), {"abc ~"}, {}},
    {"TabAdvancesToTheNextMultipleOfEight", Source({"a\tb", "12345678\tx", "1234567\ty"}),
     {"a       b", "12345678        x", "1234567 y"}, {}},
    {"TabInALiteralLine", Source({"!\tx\\"}), {"       x\\"}, {}},
    {"TabsTrailingAreTrailingBlanks", Source({"a\t\t", "\t"}), {"a", " "}, {}},
    {"TabCountsInTheUnmappedColumn", Source({"\t€é"}), {"        ?\x82"},
     {Unmapped("U+20AC", 1, 9)}},
    {"TabsInACp437Source", Source({"\x82\tb"}), {"\x82       b"}, {}},
};
// clang-format on

TEST_F(ReadingRulesTest, Utf8AndTabCases) {
  for (const RuleCase& c : kCases) {
    ResetDiagnostics();
    ASSERT_EQ(Compile(c.source), 0) << c.name;
    EXPECT_EQ(TextLines(), c.lines) << c.name;
    EXPECT_EQ(MessageTexts(), c.messages) << c.name;
  }
}

TEST_F(ReadingRulesTest, UnmappedCharacterIsAWarningWithItsLineShown) {
  ASSERT_EQ(Check(Source({":A:1,2", "\\A\\ €"})), 0);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{15});
  EXPECT_FALSE(FatalError);
  EXPECT_EQ(ScreenMessageLines(), (LineList{"    2 \\A\\ ?", "***   " + Unmapped("U+20AC", 2, 5)}));
}

TEST_F(ReadingRulesTest, DefinitionLinesKeepTheirTabsAndMapTheirTag) {
  ASSERT_EQ(Compile(Source({":Café", "\\Café\\ \tx"})), 0);
  EXPECT_EQ(Entry(1).Tag, "Caf\x82");
  EXPECT_TRUE(Entry(1).Referenced);
  ASSERT_EQ(Check(Source({":A\t", "\\A\t\\"})), 0);
  EXPECT_EQ(Entry(1).Tag, "A\t");  // the tag ends at the blank, not at the tab
}

// The listing shows the source as its author's editor does, in its own
// bytes; a message printed under it reads in the same encoding.
TEST_F(ReadingRulesTest, ListingKeepsTheSourceBytes) {
  std::string line = "\t" + Repeat("é", 80) + "€";
  ASSERT_EQ(Check(Source({line}), erPrinter, true), 0);
  EXPECT_EQ(Lines(Printed()),
            (LineList{"    1 \t" + Repeat("é", 73), "      " + Repeat("é", 7) + "€",
                      "***   " + kTooLong, "***   " + Unmapped("U+20AC", 1, 89)}));
}

TEST_F(ReadingRulesTest, EchoedLineOnThePrinterIsUtf8ForAUtf8Source) {
  ASSERT_EQ(Check(Source({"é€"}), erPrinter, false), 0);
  EXPECT_EQ(Lines(Printed()), (LineList{"    1 é?", "***   " + Unmapped("U+20AC", 1, 2)}));
}

TEST_F(ReadingRulesTest, Cp437ListingIsUntouched) {
  ASSERT_EQ(Check(Source({"\x82\t\xC4"}), erPrinter, true), 0);
  EXPECT_EQ(Lines(Printed()), LineList{"    1 \x82\t\xC4"});
}

// A line holds up to 255 characters, however many bytes they take; a
// longer one is cut there, and the next line read as usual.
TEST_F(ReadingRulesTest, LongUtf8LineIsCutAtTheTwoHundredFiftyFifthCharacter) {
  std::string source = Source({"!" + Repeat("é", 300), "second"});
  scratch.Write("LONG.TXT", source);
  TextFile file;
  file.Open("LONG.TXT");
  ASSERT_TRUE(file.ReadsAsUtf8());
  EXPECT_EQ(file.ReadRawLine(), "!" + Repeat("é", 254));
  EXPECT_EQ(file.ReadLine(), "second");
}

}  // namespace
