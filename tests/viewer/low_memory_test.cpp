// The low-memory dialog on a shrunk heap: its lines, the back-up entries and
// their markers, the menu and the three ways out.
#include "tests/viewer/display_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::viewer;

namespace viewer_test {
namespace {

class LowMemoryTest : public DisplayTest {
 protected:
  // F1 to F25, each leading on to the next; F5 also leads to F21.
  void WriteChain() {
    std::vector<Frame> frames;
    for (int i = 1; i <= 25; ++i) {
      const std::string next = "F" + std::to_string(i + 1);
      Frame f{"F" + std::to_string(i), {i < 25 ? "On to \\" + next + "\\" : "The last."}};
      if (i == 5) f.lines.push_back("or \\F21\\");
      frames.push_back(f);
    }
    WriteHypertext("DEMO", frames);
  }

  // Walks the chain to `level` frames and asks for the next one there, on a
  // heap that holds the path but not the next frame; then `then`.
  void DialogAtLevel(
      int level, const std::function<void()>& then = [] {}) {
    auto path = [&] { Keys(std::string(level - 1, '\r')); };
    const std::size_t heap = HeapShortAfter(path);
    ScreenAfter(
        [&] {
          path();
          Keys("\r");
          then();
        },
        heap);
  }

  // Start, Alpha, Beta, Gamma, Delta, Gamma, Delta; Delta asks for Beta.
  // Beta is on the path (level 3), Delta is the current frame and also at
  // level 5, Alpha holds a button to Beta in another letter case.
  void WriteMarks() {
    WriteHypertext("DEMO", {{"Start", {"\\Alpha\\"}},
                            {"Alpha", {"Read \\bEtA\\"}},
                            {"Beta", {"\\Gamma\\"}},
                            {"Gamma", {"\\Delta\\"}},
                            {"Delta", {"\\beta\\ or \\Gamma\\"}}});
  }
  void MarksPath() {
    Keys("\r\r\r\r");
    Right();
    Keys("\r\r");
  }
  void MarksDialog(const std::function<void()>& then = [] {}) {
    const std::size_t heap = HeapShortAfter([&] { MarksPath(); });
    ScreenAfter(
        [&] {
          MarksPath();
          Keys("\r");
          then();
        },
        heap);
  }

  std::uint8_t MenuAttr() const {
    return Attr(held_header.Colors.ButtonFore, held_header.Colors.ButtonBack);
  }
  std::uint8_t HighlightAttr() const {
    return Attr(held_header.Colors.SelectedFore, held_header.Colors.SelectedBack);
  }
  // The dialog's interior cells from (x, y) hold `expected`.
  static void ExpectCells(int x, int y, const std::string& expected) {
    EXPECT_EQ(DialogCells(x, y, static_cast<int>(expected.size())), expected) << "row " << y;
  }
  // Interior (x, y) of the dialog window on the screen.
  static std::uint8_t DialogAttr(int x, int y) { return AttrAt(x + 1, y + 1); }
  static std::string DialogCells(int x, int y, int n) { return CellsAt(x + 1, y + 1, n); }
};

TEST_F(LowMemoryTest, DialogAtLevelOneListsNoEntries) {
  WriteChain();
  DialogAtLevel(1);
  ASSERT_NE(WindowDescriptor(254), nullptr);
  EXPECT_EQ(OpenLevel(), 1);
  ExpectGolden("viewer/low_memory_level_1.txt", ScreenText());
  // The legend on rows 6 and 7; item 1 highlighted.
  ExpectCells(11, 6, "\x02 Requested Frame");
  ExpectCells(11, 7, "\x0F Co");
  EXPECT_EQ(DialogAttr(13, 5), HighlightAttr());
  EXPECT_EQ(DialogAttr(36, 5), MenuAttr());
  EXPECT_EQ(Reserve, nullptr);  // released while the dialog is shown
}

TEST_F(LowMemoryTest, DialogAtLevelTwoShowsTheCurrentFrameCentred) {
  WriteHypertext(
      "DEMO",
      {{"Start", {"\\TenLetters\\"}}, {"TenLetters", {"\\Wanted\\"}}, {"Wanted", {"Here."}}});
  const std::size_t heap = HeapShortAfter([&] { Keys("\r"); });
  ScreenAfter([&] { Keys("\r\r"); }, heap);
  ExpectGolden("viewer/low_memory_level_2.txt", ScreenText());
  ExpectCells(19, 23, "Currently Viewing \"TenLetters\" [Frame 2]");
  EXPECT_EQ(WindowDescriptor(254)->Title.view(), " ERROR: Unable to display \"Wanted\" ");
}

TEST_F(LowMemoryTest, DialogAtLevelFifteenListsThirteenPlainEntries) {
  WriteChain();
  DialogAtLevel(15);
  ExpectGolden("viewer/low_memory_level_15.txt", ScreenText());
  ExpectCells(11, 6, "  Back Up To [Frame  14] F14");
  ExpectCells(11, 18, "  Back Up To [Frame   2] F2 ");
}

TEST_F(LowMemoryTest, DialogAtLevelTwentyKeepsMarkedFramesDeeperDown) {
  WriteChain();
  DialogAtLevel(20);
  ExpectGolden("viewer/low_memory_level_20.txt", ScreenText());
  ExpectCells(11, 6, "  Back Up To [Frame  19] F19");
  ExpectCells(11, 11, "  Back Up To [Frame  14] F14");
  ExpectCells(11, 12, "\x0F Back Up To [Frame   5] F5 ");
  ExpectCells(1, 13, "          \x02 Reques");
}

TEST_F(LowMemoryTest, MarkersForTheRequestedTheDuplicateAndTheReferringFrames) {
  WriteMarks();
  MarksDialog();
  ASSERT_EQ(OpenLevel(), 7);
  ExpectGolden("viewer/low_memory_marks.txt", ScreenText());
  const char* entries[] = {
      "  Back Up To [Frame   6] Gamma",    "\xF0 Back Up To [Frame   5] Delta",
      "  Back Up To [Frame   4] Gamma",    "\x02 Back Up To [Frame   3] Beta",
      "\x0F Back Up To [Frame   2] Alpha",
  };
  for (int e = 0; e < 5; ++e) ExpectCells(11, 6 + e, entries[e]);
}

// The same path with named buttons: a button is marked by the frame it leads
// to, not by the text it shows.  Alpha leads to Beta by "Read on"; Gamma's
// button shows "Beta" but leads to Delta.
TEST_F(LowMemoryTest, NamedButtonsAreMarkedByTheFrameTheyLeadTo) {
  WriteHypertext("DEMO", {{"Start", {"\\Alpha\\"}},
                          {"Alpha", {"\\Read on|Beta\\"}},
                          {"Beta", {"\\On|Gamma\\"}},
                          {"Gamma", {"\\Beta|Delta\\"}},
                          {"Delta", {"\\Back|Beta\\ or \\To Gamma|Gamma\\"}}});
  MarksDialog();
  ASSERT_EQ(OpenLevel(), 7);
  EXPECT_NE(ScreenText().find("Unable to display \"Beta\""), std::string::npos);
  const char* entries[] = {
      "  Back Up To [Frame   6] Gamma",    "\xF0 Back Up To [Frame   5] Delta",
      "  Back Up To [Frame   4] Gamma",    "\x02 Back Up To [Frame   3] Beta",
      "\x0F Back Up To [Frame   2] Alpha",
  };
  for (int e = 0; e < 5; ++e) ExpectCells(11, 6 + e, entries[e]);
}

TEST_F(LowMemoryTest, BackingUpToTheRequestedFrameOnThePath) {
  WriteMarks();
  // Items: Cancel, Return, then the entries; Beta's entry is item 6.
  MarksDialog([&] {
    for (int i = 0; i < 5; ++i) Down();
    Keys("\r");
  });
  EXPECT_EQ(OpenLevel(), 3);
  EXPECT_EQ(WindowTag(3).view(), "Beta");
  for (int n = 4; n <= 7; ++n) EXPECT_EQ(WindowDescriptor(static_cast<std::uint8_t>(n)), nullptr);
  EXPECT_EQ(WindowDescriptor(254), nullptr);
  EXPECT_NE(Reserve, nullptr);
  // The frame is current again, its highlighter on the button that was
  // selected from it.
  EXPECT_EQ(CurrentWindowNumber(), 3);
  const WDR* beta = WindowDescriptor(3);
  EXPECT_EQ(AttrAt(beta->X1 + 2, beta->Y1 + 1), HighlightAttr());
}

TEST_F(LowMemoryTest, MenuWrapsAtBothEnds) {
  WriteMarks();
  const struct {
    const char* what;
    std::vector<std::uint8_t> scan_codes;
    int level;  // after Enter
  } cases[] = {
      {"Up from Cancel request is the last entry", {72}, 2},
      {"Left is Up", {75}, 2},
      {"Down from the last item is Cancel request", {72, 80}, 7},
      {"Right is Down: Return to the first screen", {77}, 1},
      {"Enter at once cancels", {}, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MarksDialog([&] {
      for (std::uint8_t code : c.scan_codes) backend.TypeExtended(code);
    });
    MarksDialog([&] {
      for (std::uint8_t code : c.scan_codes) backend.TypeExtended(code);
      Keys("\r");
    });
    EXPECT_EQ(OpenLevel(), c.level);
    EXPECT_EQ(WindowDescriptor(254), nullptr);
  }
}

TEST_F(LowMemoryTest, UpFromCancelRequestHighlightsTheLastItem) {
  WriteMarks();
  MarksDialog([&] { Up(); });
  EXPECT_EQ(DialogAttr(11, 10), HighlightAttr()) << "the last entry, Alpha's";
  EXPECT_EQ(DialogAttr(13, 5), MenuAttr());

  WriteChain();
  DialogAtLevel(2, [&] { Up(); });
  EXPECT_EQ(DialogAttr(36, 5), HighlightAttr()) << "Return to the first screen";
  EXPECT_EQ(DialogAttr(13, 5), MenuAttr());
  DialogAtLevel(2, [&] {
    Up();
    Keys("\r");
  });
  EXPECT_EQ(OpenLevel(), 1);
}

TEST_F(LowMemoryTest, ReturnToTheFirstScreenFromLevelSix) {
  WriteChain();
  const std::size_t heap = HeapShortAfter([&] { Keys("\r\r\r\r\r"); });
  ScreenAfter(
      [&] {
        Keys("\r\r\r\r\r\r");  // the sixth asks for F7
        Down();
        Keys("\r");
      },
      heap);
  EXPECT_EQ(OpenLevel(), 1);
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(WindowDescriptor(static_cast<std::uint8_t>(n)), nullptr);
  EXPECT_EQ(CurrentWindowNumber(), 1);
}

TEST_F(LowMemoryTest, CancelLeavesTheScreenAsItWas) {
  WriteChain();
  const std::size_t heap = HeapShortAfter([&] { Keys("\r\r"); });
  const std::string before = ScreenAfter([&] { Keys("\r\r"); }, heap);
  const std::string after = ScreenAfter([&] { Keys("\r\r\r\r"); }, heap);
  EXPECT_EQ(after, before);
  EXPECT_EQ(OpenLevel(), 3);
  EXPECT_NE(Reserve, nullptr);
}

TEST_F(LowMemoryTest, OtherCommandsRingTheBell) {
  WriteChain();
  DialogAtLevel(3, [&] { Keys("\b\x1bxH 5\t"); });
  EXPECT_EQ(backend.Bells(), 7);
  ASSERT_NE(WindowDescriptor(254), nullptr);
  EXPECT_EQ(DialogAttr(13, 5), HighlightAttr());
}

TEST_F(LowMemoryTest, SelectingAgainAfterBackingUpShowsTheDialogAgain) {
  WriteChain();
  // At level 4 the heap is short; choosing "Cancel request" and asking again
  // gives the dialog again, since nothing was freed.
  DialogAtLevel(4, [&] { Keys("\r\r"); });
  EXPECT_EQ(OpenLevel(), 4);
  EXPECT_NE(WindowDescriptor(254), nullptr);
}

}  // namespace
}  // namespace viewer_test
