// Markdown sources: each construct and the frames it gives, as the
// hypertext source the set is made into (what --emit-source writes).
#include "compiler/markdown.h"

#include <string>
#include <vector>

#include "tests/compiler/pass_fixture.h"

using namespace lf::compiler;

namespace {

// Turns Markdown into hypertext source with MakeMarkdownSource and compares the text, the problems
// and the size refusal with what is expected. The table gives one small document for a construct,
// and a single test loops over it, also compiling what was made to show that the compiler accepts
// it. Further tests cover what one small document cannot: links between files, sections split into
// parts, the limit on frames, and the file names taken as Markdown.
struct MarkdownCase {
  // Shown in the trace of a failure, as the cases share one test.
  const char* name;
  // Handed over under the name doc.md, which becomes the tag of a frame for text that stands
  // before the first heading.
  std::string markdown;
  std::string source;                 // the frames it must give
  // In the order reported; empty when the construct must convert without a problem.
  std::vector<std::string> problems;  // "LINE:COLUMN TEXT"
};

// clang-format off
const MarkdownCase kCases[] = {
    {"EachHeadingLevelIsAFrameListingItsSubsections",
     "# One\n"
     "## Two\n"
     "### Three\n"
     "#### Four\n"
     "##### Five\n"
     "###### Six\n"
     "",
     ":One\n"
     "» \\Two\\\n"
     ":Two\n"
     "» \\Three\\\n"
     ":Three\n"
     "» \\Four\\\n"
     ":Four\n"
     "» \\Five\\\n"
     ":Five\n"
     "» \\Six\\\n"
     ":Six\n"
     "Six\n"
     "",
     {}},
    {"ParagraphsRewrappedAndHardBreaksKept",
     "# H\n"
     "\n"
     "wrapped\n"
     "source lines\n"
     "joined.  Hard  \n"
     "break and\\\n"
     "another.\n"
     "",
     ":H\n"
     "wrapped source lines joined. Hard\n"
     "break and\n"
     "another.\n"
     "",
     {}},
    {"NestedListsIndentFurther",
     "# H\n"
     "\n"
     "- a\n"
     "  - b\n"
     "    - c\n"
     "- d\n"
     "\n"
     "3. x\n"
     "4. y\n"
     "",
     ":H\n"
     "∙ a\n"
     "  ∙ b\n"
     "    ∙ c\n"
     "∙ d\n"
     "\n"
     "3. x\n"
     "4. y\n"
     "",
     {}},
    {"QuotesAreMarked",
     "# H\n"
     "\n"
     "> quote\n"
     "> > nested\n"
     "",
     ":H\n"
     "│ quote\n"
     "│\n"
     "│ │ nested\n"
     "",
     {}},
    {"IndentedAndFencedCodeAsTyped",
     "# H\n"
     "\n"
     "    indented code\n"
     "\n"
     "~~~c\n"
     "fenced	 tab\n"
     "~~~\n"
     "",
     ":H\n"
     "!indented code\n"
     "\n"
     "!fenced   tab\n"
     "",
     {}},
    {"OverlongCodeLineContinuesAfterAMark",
     "# H\n"
     "\n"
     "```\n"
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n"
     "```\n"
     "",
     ":H\n"
     "!xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx»\n"
     "!xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx»\n"
     "!xxxxxxxxxx\n"
     "",
     {}},
    {"LongHeadingCutAndShownWholeAndTagsMadeUnique",
     "# A heading that is far longer than thirty-five characters\n"
     "\n"
     "text\n"
     "\n"
     "# Same\n"
     "\n"
     "# same\n"
     "",
     ":A heading that is far longer than t\n"
     "A heading that is far longer than thirty-five characters\n"
     "\n"
     "text\n"
     "\n"
     "» \\Same\\\n"
     "» \\same (2)\\\n"
     ":Same\n"
     "Same\n"
     ":same (2)\n"
     "same\n"
     "",
     {}},
    {"ReferenceInternalBrokenAndAutoLinks",
     "# H\n"
     "\n"
     "[ref][r] and [x](#h) and [broken](#zz) and <https://x.org>\n"
     "\n"
     "[r]: #h\n"
     "",
     ":H\n"
     "\\ref|H\\ and \\x|H\\ and broken and <https://x.org>\n"
     "",
     {"3:26 Link to a heading that does not exist (#zz) -- shown as text."}},
    {"EntitiesAndBackslashesShownAsTyped",
     "# H\n"
     "\n"
     "A &amp; B &copy; &#8364; \\\\ back\\*slash and `a\\b`\n"
     "",
     ":H\n"
     "!A & B (c) ? \\ back*slash and a\\b\n"
     "",
     {"3:10 Character (U+20AC, line 3, column 10) not in code page 437 -- replaced by \"?\"."}},
    {"TableThatFitsIsDrawn",
     "# H\n"
     "\n"
     "| a | b |\n"
     "|---|:-:|\n"
     "| 1 | [go](#h) |\n"
     "",
     ":H\n"
     "┌───┬────┐\n"
     "│ a │ b  │\n"
     "├───┼────┤\n"
     "│ 1 │ \\go|H\\ │\n"
     "└───┴────┘\n"
     "",
     {}},
    {"TableTooWideIsRows",
     "# H\n"
     "\n"
     "| Name | Description |\n"
     "|---|---|\n"
     "| alpha | a long description of the first thing, long enough that no drawn table fits at all |\n"
     "| beta | short |\n"
     "",
     ":H\n"
     "Name: alpha\n"
     "Description: a long description of the first thing, long enough that no\n"
     "  drawn table fits at all\n"
     "\n"
     "Name: beta\n"
     "Description: short\n"
     "",
     {}},
    {"HtmlCommentsDroppedOtherHtmlShownImagesAndRules",
     "# H\n"
     "\n"
     "<!-- hidden -->\n"
     "<div>shown</div>\n"
     "\n"
     "text <!-- gone --> <b>bold</b>\n"
     "\n"
     "![the alt](p.png)\n"
     "\n"
     "***\n"
     "",
     ":H\n"
     "!<div>shown</div>\n"
     "\n"
     "text <b>bold</b>\n"
     "\n"
     "the alt\n"
     "\n"
     "────────────────────────────────────────────────────────────────────────────\n"
     "",
     {}},
    {"TextBeforeTheFirstHeadingAndInlineMarkup",
     "Before the heading.\n"
     "\n"
     "# H\n"
     "\n"
     "*em* **strong** `code` ~~struck~~ [ext](http://e.org \"t\")\n"
     "",
     ":doc.md\n"
     "Before the heading.\n"
     "\n"
     "» \\H\\\n"
     ":H\n"
     "em strong code struck ext <http://e.org>\n"
     "",
     {}},
    {"UnicodeFoldedAndTheRestCounted",
     "# H\n"
     "\n"
     "“Curly” — dash…  nbsp → ☃ and 中\n"
     "",
     ":H\n"
     "\"Curly\" -- dash...  nbsp → ? and ?\n"
     "",
     {"3:36 Character (U+2603, line 3, column 36) not in code page 437 -- replaced by \"?\". 2 characters in all."}},
};
// clang-format on

class MarkdownTest : public PassTest {};

TEST_F(MarkdownTest, EachConstructGivesItsFrames) {
  for (const MarkdownCase& c : kCases) {
    SCOPED_TRACE(c.name);
    MarkdownSource made = MakeMarkdownSource({{"doc.md", c.markdown}});
    EXPECT_EQ(made.Text, c.source);
    std::vector<std::string> problems;
    for (const MarkdownProblem& p : made.problems) {
      problems.push_back(std::to_string(p.place.Line) + ":" + std::to_string(p.place.Column) + " " +
                         p.Text);
    }
    EXPECT_EQ(problems, c.problems);
    EXPECT_TRUE(made.too_large.empty());
    // The made source compiles without a message but the one a first frame
    // no button leads to may have (the reader starts there).
    ResetDiagnostics();
    // With the reset of the diagnostics above, this gives the case a fresh start. The fixture is
    // set up once for the whole loop, so messages of the case before would otherwise be counted
    // here.
    ResetParser();
    // A failure here ends the whole loop, not just this case.
    ASSERT_EQ(Compile(made.Text), 0);
    for (const ReportedMessage& m : ReportedMessages()) {
      EXPECT_TRUE(m.number == 5 && m.Line == 1) << m.number << " " << m.Text;
    }
    EXPECT_FALSE(FatalError);
  }
}

// Paths are resolved from the directory of the linking file: b.md and ./b.md in docs/a.md both
// mean docs/b.md, and ../docs/a.md leads back from there.
TEST_F(MarkdownTest, CrossFileLinksLeadToTheOtherFilesFrames) {
  MarkdownSource made =
      MakeMarkdownSource({{"docs/a.md",
                           "# A\n\nSee [b's part](b.md#part-two), [b](./b.md) "
                           "and [nothing](b.md#none).\n"},
                          {"docs/b.md", "# B\n\n## Part two\n\n[Back](../docs/a.md#a)\n"}});
  // A link to a file without a fragment goes to that file's first frame, as "\b|B\" shows. Where
  // the text equals the tag no bar is written, as in "\Part two\". The broken link keeps its text
  // and loses its button.
  EXPECT_EQ(made.Text,
            ":A\n"
            "See \\b's part|Part two\\, \\b|B\\ and nothing.\n"
            "\n"
            "\xC2\xBB \\B\\\n"
            ":B\n"
            "\xC2\xBB \\Part two\\\n"
            ":Part two\n"
            "\\Back|A\\\n");
  ASSERT_EQ(made.problems.size(), 1u);
  // `file` is the index into the list passed in, so 0 is docs/a.md, the file that holds the link
  // and not the one it names.
  EXPECT_EQ(made.problems[0].place.file, 0);
  EXPECT_EQ(made.problems[0].Text,
            "Link to a heading that does not exist (b.md#none) -- shown as text.");
}

// More than 23 lines: parts of their own with Previous and Next, every
// line kept.
TEST_F(MarkdownTest, LongSectionContinuesInParts) {
  std::string markdown = "# Long\n\n";
  // Two parts of 23 lines hold at most 46 items, so 50 need a third.
  for (int n = 1; n <= 50; ++n) markdown += "- line " + std::to_string(n) + "\n";
  MarkdownSource made = MakeMarkdownSource({{"long.md", markdown}});
  std::vector<std::string> lines = Lines(made.Text);
  std::vector<std::string> tags;
  for (const std::string& line : lines) {
    // Indexing is valid for a blank line too: element 0 of an empty string is the null character.
    if (line[0] == ':') tags.push_back(line);
  }
  // The first part keeps the plain heading as its tag, so links to the heading arrive at its
  // start. The tags of the others carry the total, which must be known before they can be written.
  EXPECT_EQ(tags, (std::vector<std::string>{":Long", ":Long (2/3)", ":Long (3/3)"}));
  for (int n = 1; n <= 50; ++n) {
    EXPECT_NE(made.Text.find("line " + std::to_string(n) + "\n"), std::string::npos) << n;
  }
  // The buttons are the last line of a part, directly before the next tag. The first part has just
  // Next, the middle one both, the last just Previous.
  EXPECT_NE(made.Text.find("\\Next|Long (2/3)\\\n:Long (2/3)\n"), std::string::npos);
  EXPECT_NE(made.Text.find("\\Previous|Long\\   \\Next|Long (3/3)\\\n:Long (3/3)\n"),
            std::string::npos);
  EXPECT_EQ(lines.back(), "\\Previous|Long (2/3)\\");
  ASSERT_EQ(Compile(made.Text), 0);
  // Not even the message about an unreferenced first frame may appear, because Previous in the
  // second part leads back to it.
  EXPECT_TRUE(ReportedMessages().empty());
}

// A set past 999 frames is refused, naming where it got to: the first
// heading lists the other 999, over parts of its own that count too.
TEST_F(MarkdownTest, SetTooLargeNamesTheFileAndHeading) {
  std::string markdown;
  // One heading to a line, so heading Hn stands on line n.
  for (int n = 1; n <= 1000; ++n) markdown += "# H" + std::to_string(n) + "\n";
  MarkdownSource made = MakeMarkdownSource({{"big.md", markdown}});
  // With 22 entries and a line of buttons to a part, the 999 entries under H1 take 46 parts: 45
  // times 22 is 990, and 9 are left. H2 to H954 add 953 frames, and 46 + 953 = 999, so H955 is the
  // first without room.
  EXPECT_EQ(made.too_large,
            "The Markdown set does not fit one database (999 frames): it reached big.md, heading "
            "\"H955\" (line 955).");
  // A refused set gives no partial source.
  EXPECT_TRUE(made.Text.empty());
}

// Looks at the name alone, so it needs no fixture. Both .md and .markdown count in any mix of
// cases, with or without a directory, but "md" without its dot does not.
TEST(MarkdownName, EndingsInAnyCase) {
  EXPECT_TRUE(IsMarkdownName("a.md"));
  EXPECT_TRUE(IsMarkdownName("docs/READ.MarkDown"));
  EXPECT_FALSE(IsMarkdownName("a.txt"));
  EXPECT_FALSE(IsMarkdownName("md"));
}

}  // namespace
