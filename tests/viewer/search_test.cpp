// The logic under the reader's find and go to: text compared without regard
// to case, the frames met in the reader's order from after the current one
// round to it, the button a found frame opens on, and Tab's completion.
#include "viewer/search.h"

#include <string>
#include <vector>

#include "tests/viewer/display_fixture.h"

using namespace lf::format;
using namespace lf::platform;
using namespace lf::window;
using namespace lf::viewer;

namespace viewer_test {
namespace {

TEST(FindInLineTest, ComparesLettersWithoutRegardToCase) {
  const struct {
    const char* line;
    const char* text;
    int column;
  } cases[] = {
      {"Lamp oil is thin.", "oil", 6},
      {"Lamp oil is thin.", "OIL", 6},
      {"LAMP OIL", "lamp oil", 1},
      {"Lamp oil is thin.", "thin.", 13},  // at the very end of the line
      {"Lamp oil", "oils", 0},             // runs past the end
      {"Lamp oil", "", 0},                 // nothing to find
      {"", "a", 0},
      {"oil, then oil", "oil", 1},  // the first place
      {"a-b", "A-B", 1},            // only letters fold
      // CP437 letters with both cases: é and É, ä and Ä, ñ and Ñ, ç and Ç.
      {"Caf\x82 au lait", "CAF\x90", 1},
      {"M\x84rchen",
       "M\x8E"
       "RCHEN",
       1},
      {"Ma\xA4"
       "ana",
       "MA\xA5"
       "ANA",
       1},
      {"Gar\x87on", "GAR\x80ON", 1},
      // Letters without a capital in CP437 match only themselves.
      {"p\x83te", "PATE", 0},
      {"p\x83te", "P\x83TE", 1},
      {"Stra\xE1"
       "e",
       "STRA\xE1"
       "E",
       1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindInLine(c.line, c.text), c.column) << '"' << c.line << "\" / \"" << c.text << '"';
  }
}

class FindFramesTest : public DisplayTest {
 protected:
  // Alpha to Last, with buttons between the texts; Last's last line holds
  // the only "ember".
  void SetUp() override {
    DisplayTest::SetUp();
    WriteHypertext("DEMO", {{"Alpha", {"The lamp and its \\Wick\\ burn oil.", "Back to \\Beta\\."}},
                            {"Beta", {"No light here.", "See \\Wick\\ or \\Last\\."}},
                            {"Wick", {"A wick draws OIL up.", "\\Alpha\\"}},
                            {"Empty", {}},
                            {"Last", {"Oil lamps", "glow.", "An ember."}}});
    database.OpenRead("DEMO.HYP");
  }

  // Alpha at 1 (2 lines, 2 buttons), Beta at 5, Wick at 9, Empty at 13, Last at 14.
  std::uint16_t RecordOf(const std::string& tag) {
    const char* tags[] = {"Alpha", "Beta", "Wick", "Empty", "Last"};
    const std::uint16_t records[] = {1, 5, 9, 13, 14};
    for (int i = 0; i < 5; ++i) {
      if (tag == tags[i]) return records[i];
    }
    ADD_FAILURE() << tag;
    return 0;
  }

  // The matches as "Tag line:column", in the order they are met.
  std::vector<std::string> Found(const std::string& current, const std::string& text) {
    std::vector<std::string> found;
    RecordBuffer buffer{};
    FindFrames(database, RecordOf(current), text, buffer,
               [&](const FrameMatch& m, const FrameHeader& header, const RecordBuffer&) {
                 EXPECT_EQ(m.record, RecordOf(header.Tag.str()));
                 found.push_back(header.Tag.str() + " " + std::to_string(m.Line) + ":" +
                                 std::to_string(m.Column));
                 return true;
               });
    return found;
  }
};

TEST_F(FindFramesTest, MeetsTheFramesFromAfterTheCurrentOneRoundToIt) {
  using V = std::vector<std::string>;
  const struct {
    const char* what;
    const char* current;
    const char* text;
    V found;
  } cases[] = {
      {"from the first frame on", "Alpha", "lamp", V{"Last 1:5", "Alpha 1:5"}},
      {"wrapping round past the last frame", "Wick", "oil",
       V{"Last 1:1", "Alpha 1:28", "Wick 1:14"}},
      {"the current frame comes last", "Alpha", "oil", V{"Wick 1:14", "Last 1:1", "Alpha 1:28"}},
      {"from the last frame", "Last", "oil", V{"Alpha 1:28", "Wick 1:14", "Last 1:1"}},
      {"a match in the last line of the last frame", "Alpha", "ember", V{"Last 3:4"}},
      {"the same from the last frame itself", "Last", "EMBER.", V{"Last 3:4"}},
      {"a button as it is shown, without its backslashes", "Alpha", "its wick burn",
       V{"Alpha 1:14"}},
      {"a match starting in a button", "Beta", "wick or last", V{"Beta 2:5"}},
      {"a match inside a button", "Alpha", "ick", V{"Beta 2:6", "Wick 1:4", "Alpha 1:19"}},
      {"only the first match of a frame", "Beta", "a",
       V{"Wick 1:1", "Last 1:6", "Alpha 1:6", "Beta 2:14"}},
      {"lines are searched one by one", "Alpha", "lamps glow", V{}},
      {"nothing", "Beta", "candle", V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(Found(c.current, c.text), c.found) << c.what;
}

TEST_F(FindFramesTest, StopsWhenAsked) {
  RecordBuffer buffer{};
  int seen = 0;
  FindFrames(database, 1, "oil", buffer,
             [&](const FrameMatch&, const FrameHeader&, const RecordBuffer&) {
               ++seen;
               return false;
             });
  EXPECT_EQ(seen, 1);
}

TEST(ButtonAtOrAfterTest, TheFirstButtonReachingThePlaceOfTheMatch) {
  // Line 1: "See Oil and Wicks."  Line 3: "Back to Contents."
  ButtonItem items[3] = {};
  items[0].Target = "Oil", items[0].Line = 1, items[0].Column = 5;
  items[1].Target = "Wicks", items[1].Line = 1, items[1].Column = 13;
  items[2].Target = "Contents", items[2].Line = 3, items[2].Column = 9;
  const struct {
    const char* what;
    int line, column, button;
  } cases[] = {
      {"before every button", 1, 1, 0},       {"at a button's first letter", 1, 5, 0},
      {"inside a button", 1, 7, 0},           {"between two buttons", 1, 9, 1},
      {"inside the second", 1, 16, 1},        {"after the last button of the line", 1, 18, 2},
      {"on a line without buttons", 2, 1, 2}, {"after every button", 3, 17, 0},
      {"below every button", 4, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ButtonAtOrAfter(items, 3, c.line, c.column), c.button) << c.what;
  }
  EXPECT_EQ(ButtonAtOrAfter(items, 0, 1, 1), 0) << "a frame without buttons";
}

TEST(TagOrderTest, TagsBeginAndSortWithoutRegardToCase) {
  EXPECT_TRUE(TagBegins("Lamps", "la"));
  EXPECT_TRUE(TagBegins("Lamps", "LAMPS"));
  EXPECT_TRUE(TagBegins("Lamps", ""));
  EXPECT_FALSE(TagBegins("Lamps", "lamps "));
  EXPECT_FALSE(TagBegins("Lamps", "amp"));
  // As the index lookup compares tags: a to z only.
  EXPECT_FALSE(TagBegins("Caf\x82", "CAF\x90"));

  EXPECT_TRUE(TagBefore("lamp oil", "Lamps"));  // a blank before S
  EXPECT_TRUE(TagBefore("Lamp", "lamp oil"));   // a beginning before what goes on
  EXPECT_FALSE(TagBefore("LAMP", "lamp"));
  EXPECT_FALSE(TagBefore("lamp", "LAMP"));
  EXPECT_TRUE(TagBefore("Zebra", "\x82t\x82"));  // by the codes' order
}

TEST(CompleteTagTest, GrowsToTheBeginningAllCandidatesShare) {
  using V = std::vector<std::string>;
  const struct {
    const char* typed;
    V candidates;  // the tags beginning with it, in the list's order
    const char* completed;
  } cases[] = {
      {"la", V{"lamp oil", "Lamps", "Lantern"}, "la"},  // nothing more is shared
      {"lam", V{"lamp oil", "Lamps"}, "lamp"},          // spelled as the first
      {"LAM", V{"lamp oil", "Lamps"}, "lamp"},
      {"w", V{"Wicks"}, "Wicks"},      // the one candidate whole
      {"wicks", V{"Wicks"}, "wicks"},  // nothing to add
      {"", V{"Oil", "Oil lamp"}, "Oil"},
      {"", V{"Contents", "Glossary"}, ""},
      {"x", V{}, "x"},                         // no candidate at all
      {"ab", V{"abc\x82", "ABC\x90"}, "abc"},  // é and É are not the same letter in a tag
  };
  for (const auto& c : cases) {
    const auto completed =
        CompleteTag(c.typed, static_cast<std::uint32_t>(c.candidates.size()),
                    [&](std::uint32_t i) -> std::string_view { return c.candidates[i]; });
    EXPECT_EQ(completed.str(), c.completed) << '"' << c.typed << '"';
  }
}

}  // namespace
}  // namespace viewer_test
