// The navigation loop: the highlighter and its memory per window, following
// a button, backing up, Escape back to the first frame, and the end of a run.
#include "tests/viewer/display_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::viewer;

namespace viewer_test {
namespace {

class NavigateTest : public DisplayTest {
 protected:
  // A first frame with three buttons; Alpha leads on to Deeper.
  void WriteThreeButtons() {
    WriteHypertext("DEMO", {{"Start", {"Go to \\Alpha\\, \\Beta\\", "or \\Gamma\\."}},
                            {"Alpha", {"Alpha, then \\Deeper\\."}},
                            {"Beta", {"Beta."}},
                            {"Gamma", {"Gamma."}},
                            {"Deeper", {"The deepest."}}});
  }
};

TEST_F(NavigateTest, HighlighterWrapsAtBothEnds) {
  WriteThreeButtons();
  const struct {
    const char* what;
    std::vector<std::uint8_t> scan_codes;  // 72 Up, 80 Down, 75 Left, 77 Right
    int choice;
  } cases[] = {
      {"starts on the first button", {}, 0},
      {"down to the third", {80, 80}, 2},
      {"down from the third to the first", {80, 80, 80}, 0},
      {"up from the first to the third", {72}, 2},
      {"right is down", {77}, 1},
      {"left is up", {75, 75}, 1},
      {"up and down cancel", {80, 72}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartUnits(kDefaultHeapSize);
    database.Close();
    index.Close();
    for (std::uint8_t code : c.scan_codes) backend.TypeExtended(code);
    EXPECT_EQ(Run(), kInputExhaustedCode);
    EXPECT_EQ(WindowChoice(1), c.choice);
    // Only the chosen button shows the highlighter.
    const ButtonItem* items = WindowItems(1);
    const TextRegion interior = {WindowDescriptor(1)->X1 + 1, WindowDescriptor(1)->Y1 + 1, 0, 0};
    for (int j = 0; j < 3; ++j) {
      const std::uint8_t attr =
          AttrAt(interior.x1 + items[j].Column, interior.y1 + items[j].Line - 1);
      EXPECT_EQ(attr, j == c.choice ? Attr(kColors.SelectedFore, kColors.SelectedBack)
                                    : Attr(kColors.ButtonFore, kColors.ButtonBack))
          << "button " << j;
    }
  }
}

TEST_F(NavigateTest, BackingUpShowsTheFrameAsItWasLeft) {
  WriteThreeButtons();
  const std::string before = ScreenAfter([&] { Down(); });
  const std::string after = ScreenAfter([&] {
    Down();
    Keys("\r\b");
  });
  EXPECT_EQ(after, before);
  EXPECT_EQ(OpenLevel(), 1);
  EXPECT_EQ(WindowChoice(1), 1);
}

TEST_F(NavigateTest, EachWindowRemembersItsOwnHighlighter) {
  WriteHypertext(
      "DEMO", {{"Start", {"\\Two\\ \\One\\"}}, {"One", {"\\Start\\ \\Two\\"}}, {"Two", {"Two."}}});
  // Start: second button to One; One: second button to Two.
  auto to_two = [&] {
    Right();
    Keys("\r");
    Right();
    Keys("\r");
  };
  ScreenAfter(to_two);
  ASSERT_EQ(OpenLevel(), 3);
  EXPECT_EQ(WindowChoice(1), 1);
  EXPECT_EQ(WindowChoice(2), 1);

  ScreenAfter([&] {
    to_two();
    Keys("\b");
  });
  EXPECT_EQ(OpenLevel(), 2);
  EXPECT_EQ(WindowChoice(2), 1);

  // A frame shown anew starts on its first button, even when it is already
  // on the path: Start, One, Start again.
  ScreenAfter([&] {
    Right();
    Keys("\r\r");
  });
  EXPECT_EQ(OpenLevel(), 3);
  EXPECT_EQ(WindowChoice(1), 1);
  EXPECT_EQ(WindowChoice(3), 0);
  EXPECT_EQ(WindowDescriptor(3)->Title.view(), " Start [Frame 3] ");
}

TEST_F(NavigateTest, EscapeFromLevelFiveReturnsToTheFirstFrame) {
  WriteHypertext("DEMO", {{"Start", {"\\Stay\\ or \\F2\\"}},
                          {"Stay", {"Stay."}},
                          {"F2", {"\\F3\\"}},
                          {"F3", {"\\F4\\"}},
                          {"F4", {"\\F5\\"}},
                          {"F5", {"\\F2\\ again"}}});
  const std::string first = ScreenAfter([&] { Down(); });
  const std::string back = ScreenAfter([&] {
    Down();
    Keys("\r\r\r\r\x1b");
  });
  EXPECT_EQ(back, first);
  EXPECT_EQ(OpenLevel(), 1);
  for (int n = 2; n <= 5; ++n) EXPECT_EQ(WindowDescriptor(static_cast<std::uint8_t>(n)), nullptr);
  EXPECT_EQ(WindowChoice(1), 1);

  // Escape in the first frame ends the run.
  StartUnits(kDefaultHeapSize);
  database.Close();
  index.Close();
  Down();
  Keys("\r\r\r\r\x1b\x1b");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(OpenLevel(), 0);
}

TEST_F(NavigateTest, FrameWithoutButtons) {
  WriteHypertext("DEMO", {{"Lonely", {"A single line."}}});
  const struct {
    const char* what;
    const char* keys;
    int code;  // of RunProgram
    bool instructions;
  } cases[] = {
      {"Backspace ends the run", "\b", 0, false},
      {"Escape ends the run", "\x1b", 0, false},
      {"Enter shows the instructions", "\r", kInputExhaustedCode, true},
      {"a letter shows the instructions", "h", kInputExhaustedCode, true},
      {"the instructions close, then Backspace ends", "\rx\b", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartUnits(kDefaultHeapSize);
    database.Close();
    index.Close();
    Keys(c.keys);
    EXPECT_EQ(Run(), c.code);
    if (c.code == 0) {
      EXPECT_EQ(result, 0);
    }
    EXPECT_EQ(WindowDescriptor(255) != nullptr, c.instructions);
  }
}

TEST_F(NavigateTest, BackspaceFromTheFirstFrameEndsTheRun) {
  WriteThreeButtons();
  Keys("\r\b\b");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(OpenLevel(), 0);
  EXPECT_EQ(WindowDescriptor(1), nullptr);
}

TEST_F(NavigateTest, PathDeeperThanTheFrameWindowsGetsTheDialog) {
  // A frame with a button to itself: every Enter opens it once more.
  WriteHypertext("DEMO", {{"Loop", {"Round \\Loop\\"}}});
  Keys(std::string(kMaxFrameLevel - 1, '\r'));
  Keys("\r");  // the frame would be window 254
  EXPECT_EQ(Run(), kInputExhaustedCode);
  EXPECT_EQ(OpenLevel(), kMaxFrameLevel);
  ASSERT_NE(WindowDescriptor(254), nullptr);
  EXPECT_EQ(WindowDescriptor(254)->Title.view(), " ERROR: Unable to display \"Loop\" ");

  // Cancel: back on the deepest frame, nothing else changed.
  StartUnits(kDefaultHeapSize);
  database.Close();
  index.Close();
  Keys(std::string(kMaxFrameLevel, '\r'));
  Keys("\r");  // "Cancel request"
  EXPECT_EQ(Run(), kInputExhaustedCode);
  EXPECT_EQ(OpenLevel(), kMaxFrameLevel);
  EXPECT_EQ(WindowDescriptor(254), nullptr);
  EXPECT_EQ(WindowDescriptor(255), nullptr);
  EXPECT_NE(Reserve, nullptr);
}

TEST_F(NavigateTest, TellsTheBackendWhichFrameIsOnTop) {
  // A host that keeps an address on the top frame (the web page) hears of
  // every frame the reader reaches, backing up and Escape included.
  WriteThreeButtons();
  Keys("\r\r\b\x1b");  // Alpha, Deeper, back to Alpha, back to Start
  EXPECT_EQ(Run(), kInputExhaustedCode);
  EXPECT_EQ(backend.TopFrames(),
            (std::vector<std::string>{"Start@1", "Alpha@2", "Deeper@3", "Alpha@2", "Start@1"}));
}

}  // namespace
}  // namespace viewer_test
