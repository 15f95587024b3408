// The reader's keys and mouse beyond the instructions' tables: q, a click on
// the button under the pointer, and the wheel.
#include "tests/viewer/display_fixture.h"

using namespace lf::platform;
using namespace lf::window;
using namespace lf::viewer;

namespace viewer_test {
namespace {

class ReaderTest : public DisplayTest {
 protected:
  // Start has two buttons on its first line and one on its second.
  void WriteStart() {
    WriteHypertext("DEMO", {{"Start", {"Go to \\Alpha\\, \\Beta\\", "or \\Gamma\\."}},
                            {"Alpha", {"Alpha, then \\Deeper\\."}},
                            {"Beta", {"Beta."}},
                            {"Gamma", {"Gamma."}},
                            {"Deeper", {"The deepest."}}});
  }

  // The screen cell of button `j` of frame window `level`, as a mouse
  // report's position (8 units a cell, 0-based), once the frame is shown.
  MouseReport On(int level, int j, std::uint16_t buttons = 1) {
    const WDR* w = WindowDescriptor(static_cast<std::uint8_t>(level));
    const ButtonItem& item = WindowItems(static_cast<std::uint8_t>(level))[j];
    const int x = w->X1 + 1 + item.Column;  // 1-based screen column of its first character
    const int y = w->Y1 + item.Line;
    return {.buttons = buttons,
            .x = static_cast<std::uint16_t>((x - 1) * 8),
            .y = static_cast<std::uint16_t>((y - 1) * 8)};
  }
  void Click(int at_ms, MouseReport where) {
    backend.MouseAt(at_ms, where);
    where.buttons = 0;
    backend.MouseAt(at_ms + 50, where);
  }
  std::string TopTitle() { return WindowDescriptor(OpenLevel())->Title.str(); }
};

TEST_F(ReaderTest, QuitEndsTheRunFromAnyDepth) {
  WriteStart();
  const struct {
    const char* what;
    const char* keys;
  } cases[] = {
      {"from the first frame", "q"},
      {"from the second frame", "\rq"},
      {"from three levels deep, a frame without buttons", "\r\rq"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartUnits(kDefaultHeapSize);
    Keys(c.keys);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(OpenLevel(), 0);
    EXPECT_EQ(WindowDescriptor(255), nullptr) << "no instructions on the way";
  }
  // Capital Q is not named: it shows the instructions, as before.
  StartUnits(kDefaultHeapSize);
  Keys("Q");
  EXPECT_EQ(Run(), kInputExhaustedCode);
  EXPECT_NE(WindowDescriptor(255), nullptr);
}

TEST_F(ReaderTest, AClickSelectsTheButtonUnderThePointer) {
  WriteStart();
  backend.SetMousePresent(true);
  ScreenAfter([] {});
  const MouseReport beta = On(1, 1), gamma = On(1, 2);
  MouseReport text = beta;  // the first letter of the line, no button there
  text.x = static_cast<std::uint16_t>((WindowDescriptor(1)->X1 + 1) * 8);

  const struct {
    const char* what;
    MouseReport where;
    const char* title;
  } cases[] = {
      {"the second button of the first line", beta, " Beta [Frame 2] "},
      {"a button of the second line", gamma, " Gamma [Frame 2] "},
      {"the text beside the buttons: the highlighted one", text, " Alpha [Frame 2] "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    backend = MemoryBackend();
    backend.SetMousePresent(true);
    Click(100, c.where);
    ScreenAfter([] {});
    EXPECT_EQ(OpenLevel(), 2);
    EXPECT_EQ(TopTitle(), c.title);
  }

  // Backing up shows the highlighter on the clicked button.
  backend = MemoryBackend();
  backend.SetMousePresent(true);
  Click(100, gamma);
  backend.MouseAt(1000, {.buttons = 2, .x = gamma.x, .y = gamma.y});
  backend.MouseAt(1050, {.x = gamma.x, .y = gamma.y});
  ScreenAfter([] {});
  EXPECT_EQ(OpenLevel(), 1);
  EXPECT_EQ(WindowChoice(1), 2);
}

TEST_F(ReaderTest, AClickOnAButtonOfAWindowBelowIsEnter) {
  WriteStart();
  backend.SetMousePresent(true);
  ScreenAfter([&] { Keys("\r"); });  // Alpha over Start
  const MouseReport start_gamma = On(1, 2);
  ASSERT_EQ(OpenLevel(), 2);
  backend = MemoryBackend();
  backend.SetMousePresent(true);
  Click(100, start_gamma);
  ScreenAfter([&] { Keys("\r"); });
  EXPECT_EQ(OpenLevel(), 3);
  EXPECT_EQ(TopTitle(), " Deeper [Frame 3] ");
}

TEST_F(ReaderTest, TheWheelMovesTheHighlighter) {
  WriteStart();
  const struct {
    const char* what;
    std::vector<std::int16_t> steps;
    int choice;
  } cases[] = {
      {"one step down", {1}, 1},
      {"two steps at once", {2}, 2},
      {"down past the last wraps", {3}, 0},
      {"up from the first wraps", {-1}, 2},
      {"down and up", {1, 1, -1}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    backend = MemoryBackend();
    backend.SetMousePresent(true);
    int t = 100;
    for (std::int16_t step : c.steps) backend.MouseAt(t += 100, {.wheel = step});
    ScreenAfter([] {});
    EXPECT_EQ(OpenLevel(), 1);
    EXPECT_EQ(WindowChoice(1), c.choice);
    EXPECT_EQ(WindowDescriptor(255), nullptr);
  }

  // In a frame without buttons there is nothing to move, and no instructions.
  backend = MemoryBackend();
  backend.SetMousePresent(true);
  backend.MouseAt(100, {.wheel = 1});
  ScreenAfter([&] { Keys("\r\r"); });  // Deeper
  EXPECT_EQ(OpenLevel(), 3);
  EXPECT_EQ(WindowDescriptor(255), nullptr);
}

}  // namespace
}  // namespace viewer_test
