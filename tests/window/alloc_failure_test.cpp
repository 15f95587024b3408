// Running out of heap: a window that cannot get its memory is refused with
// code 2 or 11, and everything stays as it was.
#include "console/console.h"
#include "platform/base/heap.h"
#include "tests/window/window_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;

namespace {

class AllocFailureTest : public WindowTest {};

TEST_F(AllocFailureTest, NoDescriptorLeavesTheNumberUndefined) {
  const std::size_t free_before = MemAvail();
  HeapFailAfter(1);
  Define(1, 1, 1, 10, 10, 7, "", "", "", 3);
  EXPECT_EQ(WindowError(), 2);
  EXPECT_EQ(WindowDescriptor(1), nullptr);
  EXPECT_EQ(MemAvail(), free_before);
}

TEST_F(AllocFailureTest, NoItemTableGivesTheDescriptorBack) {
  const std::size_t free_before = MemAvail();
  HeapFailAfter(2);  // the descriptor is granted, its table is not
  Define(1, 1, 1, 10, 10, 7, "", "", "", 3);
  EXPECT_EQ(WindowError(), 2);
  EXPECT_EQ(WindowDescriptor(1), nullptr);
  EXPECT_EQ(MemAvail(), free_before);
  // Still counted as the first definition: the screen size is read again.
  SetTextRegion(1, 1, 40, 12);
  Define(1, 1, 1, 50, 10, 7);
  EXPECT_EQ(WindowError(), 4);
}

TEST_F(AllocFailureTest, NoSaveAreaLeavesScreenWindowAndConsoleAlone) {
  FillScreenPattern();
  Define(1, 5, 5, 60, 20, woBorder | woClear | woSave);
  Define(2, 10, 10, 70, 22, woBorder | woClear | woSave);
  OpenWindow(1);
  GotoXY(4, 3);
  SetTextAttr(0x3C);
  const std::vector<std::uint8_t> screen = VideoCells();
  const TextRegion region = GetTextRegion();

  HeapFailAfter(1);
  OpenWindow(2);
  HeapFailAfter(0);
  EXPECT_EQ(WindowError(), 11);

  // The message went into Window 1 at its cursor; nothing else changed.
  EXPECT_EQ(CellChars(region.x1 + 3, region.y1 + 2, 43),
            "Memory allocation error when opening window");
  for (int y = 1; y <= 25; ++y) {
    if (y == region.y1 + 2) continue;
    for (int i = 0; i < 160; ++i) {
      ASSERT_EQ(VideoCells()[(y - 1) * 160 + i], screen[(y - 1) * 160 + i]) << "row " << y;
    }
  }
  EXPECT_EQ(CurrentWindowNumber(), 1);
  const TextRegion after = GetTextRegion();
  EXPECT_TRUE(after.x1 == region.x1 && after.y1 == region.y1 && after.x2 == region.x2 &&
              after.y2 == region.y2);
  EXPECT_EQ(WhereX(), 1) << "only the message's line end moved the cursor";
  EXPECT_EQ(WhereY(), 4);
  EXPECT_EQ(TextAttr(), 0x3C);
  EXPECT_EQ(WindowDescriptor(2)->State, 0);
  EXPECT_EQ(WindowDescriptor(2)->SaveBuffer, nullptr);

  OpenWindow(2);
  EXPECT_EQ(WindowError(), 0) << "with memory back, the window opens";
}

// A heap too small for a full-screen save still serves small windows.
TEST_F(AllocFailureTest, ShrunkHeapRefusesOnlyTheLargeSave) {
  StartUnits(3 * sizeof(WDR) + 1024);
  Define(1, 1, 1, 80, 25, woSave | woBorder | woClear);
  ASSERT_EQ(WindowError(), 0);
  OpenWindow(1);
  EXPECT_EQ(WindowError(), 11);
  EXPECT_EQ(CurrentWindowNumber(), 0);
  Define(2, 10, 10, 20, 15, woSave | woBorder | woClear);
  OpenWindow(2);
  EXPECT_EQ(WindowError(), 0);
  EXPECT_EQ(CurrentWindowNumber(), 2);
}

// Fails each allocation of a whole window life in turn: every run must end
// with the heap as it started and no window left behind.
TEST_F(AllocFailureTest, EveryAllocationFailureIsCleanedUp) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    StartUnits();
    const std::size_t free_before = MemAvail();
    HeapFailAfter(n);
    bool failed = false;
    auto step = [&failed] { failed = WindowError() != 0 || failed; };
    Define(1, 5, 5, 60, 20, woBorder | woClear | woSave, "", "", "", 10);
    step();
    OpenWindow(1);
    step();
    Define(2, 10, 10, 70, 22, woBorder | woClear | woSave, "", "", "", 5);
    step();
    OpenWindow(2);
    step();
    CloseWindow(2);
    step();
    CloseWindow(1);
    step();
    DeleteWindow(2);
    step();
    DeleteWindow(1);
    step();
    HeapFailAfter(0);
    EXPECT_EQ(MemAvail(), free_before);
    EXPECT_EQ(CurrentWindowNumber(), 0);
    EXPECT_EQ(WindowDescriptor(1), nullptr);
    EXPECT_EQ(WindowDescriptor(2), nullptr);
    if (!failed) break;
    ASSERT_LT(n, 20) << "an allocation keeps failing";
  }
}

}  // namespace
