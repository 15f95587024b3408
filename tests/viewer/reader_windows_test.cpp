// The reader's windows on the memory backend: the find prompt and its list,
// find again, the go-to prompt with Tab and its narrowing list, what links
// here, and the lists' scrolling, pointing and memory.
#include "tests/viewer/display_fixture.h"
#include "viewer/list_rows.h"
#include "viewer/path.h"

using namespace lf::platform;
using namespace lf::window;
using namespace lf::viewer;

namespace viewer_test {
namespace {

class ReaderWindowsTest : public DisplayTest {
 protected:
  // Contents' buttons: Lamps, Wicks, Oil, Glossary.  Index has no referrer.
  void SetUp() override {
    DisplayTest::SetUp();
    WriteHypertext(
        "DEMO",
        {{"Contents",
          {"The parts: \\Lamps\\ and \\Wicks\\.", "Also \\Oil\\, and the \\Glossary\\ of terms.",
           "Every part leads back here.", "Read on."}},
         {"Lamps", {"A lamp burns oil through a wick.", "Back to the \\Contents\\; see \\Oil\\."}},
         {"Wicks", {"A wick draws the oil up.", "Back to the \\Contents\\; see \\Oil\\."}},
         {"Oil", {"Lamp oil is thin.", "Back to the \\Contents\\."}},
         {"Glossary", {"Lamp: a vessel.  Wick: a cord.", "Back to the \\Contents\\."}},
         {"Index", {"Nobody links here."}}});
  }

  static std::string Title(int level) {
    return WindowDescriptor(static_cast<std::uint8_t>(level))->Title.str();
  }
  static std::string Footer(int level) {
    return WindowDescriptor(static_cast<std::uint8_t>(level))->Footer.str();
  }
  // The text of row `row` (1-based) of window `level`'s text region.
  static std::string RowText(int level, int row) {
    const WDR* w = WindowDescriptor(static_cast<std::uint8_t>(level));
    return CellsAt(w->X1 + 1, w->Y1 + row, w->X2 - w->X1 - 1);
  }
};

TEST_F(ReaderWindowsTest, FindListsTheFramesFromAfterTheCurrentOne) {
  ScreenAfter([&] { Keys("/oil"); });
  ASSERT_EQ(OpenLevel(), 2);
  EXPECT_EQ(Title(2), " Find [Frame 2] ");
  EXPECT_EQ(Footer(2), " Enter find \xB3 Backspace erase \xB3 Esc cancel ");
  ExpectGolden("viewer/find_prompt.txt", ScreenText());

  // The prompt goes, the list opens in its place.
  ScreenAfter([&] { Keys("/oil\r"); });
  ASSERT_EQ(OpenLevel(), 2);
  ASSERT_NE(PathList(2), nullptr);
  EXPECT_EQ(Title(2), " 4 frames hold \"oil\" [Frame 2] ");
  EXPECT_EQ(PathList(2)->Count, 4);
  ExpectGolden("viewer/find_list.txt", ScreenText());
  // Each row's match is marked in the buttons' colours, on the highlighted
  // first row as on the others: Lamps' "oil" at column 14 of its line,
  // Wicks' at 18.
  const WDR* w = WindowDescriptor(2);
  const int line_start = w->X1 + 2 + PathList(2)->tag_width + 2;
  const struct {
    int row, column;
    std::uint8_t around;
  } marks[] = {{1, 14, Attr(kColors.SelectedFore, kColors.SelectedBack)},
               {2, 18, Attr(kColors.TextFore, kColors.TextBack)}};
  for (const auto& m : marks) {
    const int x = line_start + m.column - 1, y = w->Y1 + m.row;
    EXPECT_EQ(CellsAt(x, y, 3), "oil") << "row " << m.row;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(AttrAt(x + i, y), Attr(kColors.ButtonFore, kColors.ButtonBack)) << "row " << m.row;
    }
    EXPECT_EQ(AttrAt(x - 1, y), m.around) << "row " << m.row;
    EXPECT_EQ(AttrAt(x + 3, y), m.around) << "row " << m.row;
  }
}

TEST_F(ReaderWindowsTest, OpeningARowAndBackingUpThroughTheList) {
  const std::string before = ScreenAfter([] {});
  // Up from the first row wraps to the last: Contents itself, whose "Oil"
  // is its third button.
  ScreenAfter([&] {
    Keys("/oil\r");
    Up();
    Keys("\r");
  });
  ASSERT_EQ(OpenLevel(), 3);
  EXPECT_EQ(Title(3), " Contents [Frame 3] ");
  EXPECT_EQ(WindowChoice(3), 2) << "the highlighter on the first button at or after the match";

  ScreenAfter([&] {
    Keys("/oil\r");
    Up();
    Keys("\r\b");
  });
  ASSERT_EQ(OpenLevel(), 2);
  EXPECT_EQ(PathList(2)->Choice, 3) << "the list as it was left";

  const std::string after = ScreenAfter([&] {
    Keys("/oil\r");
    Up();
    Keys("\r\b\b");
  });
  EXPECT_EQ(OpenLevel(), 1);
  EXPECT_EQ(after, before);
}

TEST_F(ReaderWindowsTest, FindWithoutAMatchSaysSo) {
  ScreenAfter([&] { Keys("/candle\r"); });
  ASSERT_EQ(OpenLevel(), 2);
  EXPECT_EQ(Title(2), " Find [Frame 2] ");
  EXPECT_EQ(Footer(2), " Backspace back ");
  EXPECT_EQ(RowText(2, 1).substr(0, 22), " No frame holds candle");
  ScreenAfter([&] { Keys("/candle\r\b"); });
  EXPECT_EQ(OpenLevel(), 1);
}

TEST_F(ReaderWindowsTest, TheFindPromptsKeys) {
  const struct {
    const char* what;
    const char* keys;
    int level;
    bool list;
    int bells;
  } cases[] = {
      {"Esc cancels", "/oi\x1b", 1, false, 0},
      {"Backspace erases, then closes the empty prompt", "/o\b\b", 1, false, 0},
      {"Enter on an empty line rings", "/\r", 2, false, 1},
      {"an erased letter is gone", "/oik\bl\r", 2, true, 0},
      {"a Tab is no key of the prompt", "/\t", 2, false, 1},
      {"q is typed, not quit", "/q", 2, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    backend = MemoryBackend();
    ScreenAfter([&] { Keys(c.keys); });
    EXPECT_EQ(OpenLevel(), c.level);
    if (c.level == 2) {
      EXPECT_EQ(PathList(2) != nullptr, c.list);
    }
    EXPECT_EQ(backend.Bells(), c.bells);
  }
  ScreenAfter([&] { Keys("/oik\bl\r"); });
  EXPECT_EQ(Title(2), " 4 frames hold \"oil\" [Frame 2] ");
}

TEST_F(ReaderWindowsTest, FindAgainOpensTheNextFrameAndWraps) {
  // A find, its list closed, then n four times: Lamps, Wicks, Oil, and round
  // past the last frame to Contents.
  ScreenAfter([&] { Keys("/oil\r\bnnnn"); });
  ASSERT_EQ(OpenLevel(), 5);
  EXPECT_EQ(Title(2), " Lamps [Frame 2] ");
  EXPECT_EQ(Title(3), " Wicks [Frame 3] ");
  EXPECT_EQ(Title(4), " Oil [Frame 4] ");
  EXPECT_EQ(Title(5), " Contents [Frame 5] ");
  EXPECT_EQ(WindowChoice(5), 2) << "on its Oil button";
  for (int level = 2; level <= 5; ++level) EXPECT_EQ(PathList(level), nullptr);

  // Only the current frame holds it: the bell, nothing opened.
  backend = MemoryBackend();
  ScreenAfter([&] { Keys("gglossary\r/vessel\r\bn"); });
  EXPECT_EQ(OpenLevel(), 2);
  EXPECT_EQ(Title(2), " Glossary [Frame 2] ");
  EXPECT_EQ(backend.Bells(), 1);

  // Nothing found yet: n asks, as / does.
  ScreenAfter([&] { Keys("n"); });
  EXPECT_EQ(OpenLevel(), 2);
  EXPECT_EQ(Title(2), " Find [Frame 2] ");
}

TEST_F(ReaderWindowsTest, GoToCompletesAndNarrows) {
  ScreenAfter([&] { Keys("g"); });
  ASSERT_EQ(OpenLevel(), 2);
  EXPECT_EQ(Title(2), " Go to [Frame 2] ");
  EXPECT_EQ(Footer(2), " Tab complete \xB3 Enter go \xB3 Esc cancel ");
  ExpectGolden("viewer/go_to_prompt.txt", ScreenText());

  const struct {
    const char* what;
    const char* keys;
    const char* line;   // the prompt's line
    const char* first;  // the first tag listed
    int bells;
  } cases[] = {
      {"all the tags, sorted", "", "", "Contents", 0},
      {"narrowed by a letter", "l", "l", "Lamps", 0},
      {"Tab completes the one tag", "w\t", "Wicks", "Wicks", 0},
      {"Tab with nothing to add rings", "w\t\t", "Wicks", "Wicks", 1},
      {"Tab with no tag to complete rings", "x\t", "x", "", 1},
      {"letters in any case", "GLO\t", "Glossary", "Glossary", 0},
      {"an unknown tag rings and stays", "lamp\r", "lamp", "Lamps", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    backend = MemoryBackend();
    ScreenAfter([&] { Keys(std::string("g") + c.keys); });
    ASSERT_EQ(OpenLevel(), 2);
    EXPECT_EQ(Title(2), " Go to [Frame 2] ");
    EXPECT_EQ(TrimRight(RowText(2, 1)).str(), TrimRight(std::string(" ") + c.line).str());
    EXPECT_EQ(TrimRight(RowText(2, 3)).str(), TrimRight(std::string(" ") + c.first).str());
    EXPECT_EQ(backend.Bells(), c.bells);
  }

  // Enter opens the frame beside the one the prompt was opened from; the
  // prompt itself is not on the path.
  ScreenAfter([&] { Keys("gw\t\r"); });
  ASSERT_EQ(OpenLevel(), 2);
  EXPECT_EQ(Title(2), " Wicks [Frame 2] ");
  ScreenAfter([&] { Keys("gindex\r\b"); });
  EXPECT_EQ(OpenLevel(), 1);
  ScreenAfter([&] { Keys("gzz\x1b"); });
  EXPECT_EQ(OpenLevel(), 1);
}

TEST_F(ReaderWindowsTest, WhatLinksHere) {
  // Contents, then Oil (its third button), then r.
  auto to_oil = [&] {
    Right();
    Right();
    Keys("\r");
  };
  ScreenAfter([&] {
    to_oil();
    Keys("r");
  });
  ASSERT_EQ(OpenLevel(), 3);
  EXPECT_EQ(Title(3), " 3 frames link to Oil [Frame 3] ");
  ExpectGolden("viewer/links_list.txt", ScreenText());

  // Lamps' row opens Lamps on its button to Oil; backing up leads back
  // through the list to Oil.
  ScreenAfter([&] {
    to_oil();
    Keys("r");
    Down();
    Keys("\r");
  });
  ASSERT_EQ(OpenLevel(), 4);
  EXPECT_EQ(Title(4), " Lamps [Frame 4] ");
  EXPECT_EQ(WindowChoice(4), 1);
  ScreenAfter([&] {
    to_oil();
    Keys("r");
    Down();
    Keys("\r\b\b");
  });
  EXPECT_EQ(OpenLevel(), 2);
  EXPECT_EQ(Title(2), " Oil [Frame 2] ");

  ScreenAfter([&] { Keys("gindex\rr"); });
  ASSERT_EQ(OpenLevel(), 3);
  EXPECT_EQ(Title(3), " Links [Frame 3] ");
  EXPECT_EQ(RowText(3, 1).substr(0, 24), " No frame links to Index");
}

TEST_F(ReaderWindowsTest, WhatTheWindowsHoldInTheHeap) {
  ScreenAfter([] {});
  const std::size_t at_start = MemAvail();
  // A find's prompt and list give back all they took.
  ScreenAfter([&] { Keys("/oil\r\b"); });
  EXPECT_EQ(MemAvail(), at_start);
  // The reverse links stay once built, and are not built again.
  ScreenAfter([&] { Keys("r\b"); });
  const std::size_t links = at_start - MemAvail();
  EXPECT_GT(links, 0u);
  ScreenAfter([&] { Keys("r\br\b"); });
  EXPECT_EQ(at_start - MemAvail(), links);
  // So does the index list the go-to prompt loads, as for a named first
  // frame; the prompt's own tags go with it.
  ScreenAfter([&] { Keys("g\x1b"); });
  const std::size_t index = at_start - MemAvail();
  EXPECT_EQ(index, 6 * ((sizeof(IndexNode) + kHeapGranule - 1) / kHeapGranule * kHeapGranule));
  ScreenAfter([&] { Keys("g\x1bg\x1b"); });
  EXPECT_EQ(at_start - MemAvail(), index);
}

TEST_F(ReaderWindowsTest, AListScrollsWithTheKeysAndTheWheel) {
  std::vector<Frame> frames;
  for (int n = 1; n <= 20; ++n) {
    frames.push_back({"Part " + std::to_string(n), {"The word is here."}});
  }
  WriteHypertext("DEMO", frames);
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::int16_t> wheel;
    int choice, top;
  } cases[] = {
      {"fifteen rows of twenty", [] {}, {}, 0, 0},
      {"PgDn: a page on", [&] { backend.TypeExtended(81); }, {}, 15, 1},
      {"End and PgUp",
       [&] {
         backend.TypeExtended(79);
         backend.TypeExtended(73);
       },
       {},
       4,
       4},
      {"Up from the first wraps to the last", [&] { Up(); }, {}, 19, 5},
      {"the wheel scrolls the rows", [] {}, {3}, 3, 3},
      {"not past the last row", [] {}, {9}, 5, 5},
      {"and back", [] {}, {9, -2}, 5, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    backend = MemoryBackend();
    backend.SetMousePresent(true);
    int t = 100;
    for (std::int16_t step : c.wheel) backend.MouseAt(t += 100, {.wheel = step});
    ScreenAfter([&] {
      Keys("/word\r");
      c.keys();
    });
    ASSERT_NE(PathList(2), nullptr);
    EXPECT_EQ(PathList(2)->rows, 15);
    EXPECT_EQ(PathList(2)->Choice, c.choice);
    EXPECT_EQ(PathList(2)->top, c.top);
    // The first row shown is the Top-th frame after the first.
    EXPECT_EQ(TrimRight(RowText(2, 1).substr(0, 9)).str(), " Part " + std::to_string(c.top + 2));
  }
}

TEST_F(ReaderWindowsTest, AClickOnARowOpensIt) {
  backend.SetMousePresent(true);
  ScreenAfter([&] { Keys("/oil\r"); });
  const WDR* w = WindowDescriptor(2);
  const MouseReport third_row = {.buttons = 1,
                                 .x = static_cast<std::uint16_t>((w->X1 + 4) * 8),
                                 .y = static_cast<std::uint16_t>((w->Y1 + 2) * 8)};
  backend = MemoryBackend();
  backend.SetMousePresent(true);
  backend.MouseAt(100, third_row);
  backend.MouseAt(150, {.x = third_row.x, .y = third_row.y});
  ScreenAfter([&] { Keys("/oil\r"); });
  ASSERT_EQ(OpenLevel(), 3);
  EXPECT_EQ(Title(3), " Oil [Frame 3] ");
  EXPECT_EQ(PathList(2)->Choice, 2);
}

TEST_F(ReaderWindowsTest, OtherKeysInAListShowTheInstructionsAndQuitEnds) {
  ScreenAfter([&] { Keys("/oil\rH"); });
  EXPECT_NE(WindowDescriptor(255), nullptr);
  ScreenAfter([&] { Keys("/candle\rH"); });
  EXPECT_NE(WindowDescriptor(255), nullptr);
  StartUnits(kDefaultHeapSize);
  Keys("/oil\r");
  Down();
  Keys("\rrq");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(OpenLevel(), 0);
}

TEST_F(ReaderWindowsTest, APromptOrAListThatCannotBeHeldGetsTheDialog) {
  const std::size_t short_heap = HeapShortAfter([] {});
  const struct {
    const char* keys;
    const char* title;
  } cases[] = {
      {"/", " ERROR: Unable to display \"Find:\" "},
      {"g", " ERROR: Unable to display \"Go to:\" "},
      {"r", " ERROR: Unable to display \"Links to: Contents\" "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ScreenAfter([&] { Keys(c.keys); }, short_heap);
    ASSERT_NE(WindowDescriptor(254), nullptr);
    EXPECT_EQ(WindowDescriptor(254)->Title.str(), c.title);
    // Cancel: back on the first frame as it was.
    ScreenAfter([&] { Keys(std::string(c.keys) + "\r"); }, short_heap);
    EXPECT_EQ(OpenLevel(), 1);
    EXPECT_EQ(WindowDescriptor(254), nullptr);
    EXPECT_EQ(ViewerError, 0);
  }
}

TEST(ComposeRowTest, TheMarkStaysInSight) {
  // A row 30 wide: a tag column of 6, two blanks, 22 characters of the line.
  const std::string line = "Every lamp of the house burns a thin oil, the wick trimmed.";
  const struct {
    const char* what;
    int column, length;
    const char* text;
    int mark_start;
  } cases[] = {
      {"a mark that fits", 7, 4, "Lamps   Every lamp of the hous", 14},
      {"a mark past the row's end: the line from further right, the mark in the middle", 37, 3,
       "Lamps   ns a thin oil, the wic", 17},
      {"a mark near the line's end: the line's last characters", 51, 8,
       "Lamps   oil, the wick trimmed.", 21},
  };
  for (const auto& c : cases) {
    const ListEntry entry = {1, 1, static_cast<std::uint8_t>(c.column),
                             static_cast<std::uint8_t>(c.length)};
    const ListRow row = ComposeRow("Lamps", line, entry, 6, 30);
    EXPECT_EQ(row.text.str(), c.text) << c.what;
    EXPECT_EQ(row.mark_start, c.mark_start) << c.what;
    EXPECT_EQ(row.text.view().substr(row.mark_start, row.mark_length),
              std::string_view(line).substr(c.column - 1, c.length))
        << c.what;
  }
}

}  // namespace
}  // namespace viewer_test
