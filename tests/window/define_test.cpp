// Defining and deleting windows: what the descriptor keeps, the item table,
// the caller's data, and the screen size taken at the first definition.
#include <string>

#include "console/console.h"
#include "platform/base/check.h"
#include "platform/base/heap.h"
#include "tests/window/window_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;

namespace {

class DefineTest : public WindowTest {};

TEST_F(DefineTest, DescriptorKeepsTheArgumentsCutToTheirFields) {
  const std::string title(100, 'T'), footer(90, 'F'), tag(40, 'g');
  DefineWindow(7, 2, 3, 40, 20, 0x1F, "ABCDEFGHIJ", 0x1E, title, 0x1A, 1, footer, 0x1B, 2, 15, tag,
               4);
  ASSERT_EQ(WindowError(), 0);
  const WDR* w = WindowDescriptor(7);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->X1, 2);
  EXPECT_EQ(w->Y1, 3);
  EXPECT_EQ(w->X2, 40);
  EXPECT_EQ(w->Y2, 20);
  EXPECT_EQ(w->Attr, 0x1F);
  EXPECT_EQ(w->Border, "ABCDEFGH");
  EXPECT_EQ(w->Title, std::string(80, 'T'));
  EXPECT_EQ(w->Footer, std::string(80, 'F'));
  EXPECT_EQ(w->TitleAlign, 1);
  EXPECT_EQ(w->FooterAlign, 2);
  EXPECT_EQ(w->BorderAttr, 0x1E);
  EXPECT_EQ(w->TitleAttr, 0x1A);
  EXPECT_EQ(w->FooterAttr, 0x1B);
  EXPECT_EQ(w->Options, 15);
  EXPECT_EQ(w->State, 0);
  EXPECT_EQ(w->CursorX, 1);
  EXPECT_EQ(w->CursorY, 1);
  EXPECT_EQ(w->SaveBuffer, nullptr);
  EXPECT_EQ(WindowTag(7), std::string(35, 'g'));
  EXPECT_EQ(WindowItemCount(7), 4);
}

TEST_F(DefineTest, ItemTableHoldsItemCountRecordsForTheCaller) {
  Define(3, 1, 1, 10, 10, 7, "", "", "", 255);
  ASSERT_EQ(WindowError(), 0);
  ButtonItem* items = WindowItems(3);
  ASSERT_NE(items, nullptr);
  for (int i = 0; i < 255; ++i) {  // every record is writable (checked by ASan)
    items[i].Target = "Topics";
    items[i].TargetRecord = static_cast<std::uint16_t>(i);
  }
  EXPECT_EQ(WindowItems(3)[254].TargetRecord, 254);
  EXPECT_EQ(WindowItemCount(3), 255);

  Define(4, 1, 1, 10, 10, 7);
  EXPECT_EQ(WindowItemCount(4), 0);
  EXPECT_EQ(WindowItems(4), nullptr) << "an empty table takes no memory";
}

TEST_F(DefineTest, ChoiceIsKeptForTheCaller) {
  Define(9, 1, 1, 10, 10, 7);
  SetWindowChoice(9, 17);
  EXPECT_EQ(WindowChoice(9), 17);
  SetWindowChoice(9, 0);
  EXPECT_EQ(WindowChoice(9), 0);
}

TEST_F(DefineTest, DeleteGivesBackEverythingAndFreesTheNumber) {
  const std::size_t free_before = MemAvail();
  Define(5, 10, 5, 70, 20, woBorder | woClear | woSave, "", "", "", 20);
  OpenWindow(5);
  CloseWindow(5);
  DeleteWindow(5);
  EXPECT_EQ(WindowError(), 0);
  EXPECT_EQ(WindowDescriptor(5), nullptr);
  EXPECT_EQ(MemAvail(), free_before);
  Define(5, 1, 1, 2, 2, 0);
  EXPECT_EQ(WindowError(), 0) << "the number can be defined again";
}

TEST_F(DefineTest, MakeAttrCombinesForegroundAndBackground) {
  const struct {
    std::uint8_t fore, back, attr;
  } kCases[] = {{0, 7, 112}, {15, 1, 31}, {7, 0, 7}, {15, 15, 255}, {1, 16, 1}};
  for (const auto& c : kCases) {
    EXPECT_EQ(MakeAttr(c.fore, c.back), c.attr) << int{c.fore} << " on " << int{c.back};
  }
}

// While only Window 0 exists the screen size comes from the console's region.
TEST_F(DefineTest, FirstDefinitionTakesTheScreenSizeFromTheRegion) {
  SetTextRegion(1, 1, 40, 12);
  Define(1, 1, 1, 41, 5, 0);
  EXPECT_EQ(WindowError(), 4) << "column 41 is off a 40-column screen";
  EXPECT_EQ(WindowDescriptor(0)->X2, 40) << "the refresh stays although the definition failed";
  EXPECT_EQ(WindowDescriptor(0)->Y2, 12);
  Define(1, 1, 1, 40, 12, 0);
  EXPECT_EQ(WindowError(), 0);

  // With a window defined the size is not read again.
  SetTextRegion(1, 1, 80, 25);
  Define(2, 1, 1, 41, 5, 0);
  EXPECT_EQ(WindowError(), 4);
  EXPECT_EQ(WindowDescriptor(0)->X2, 40);

  // Once the last one is deleted, the next definition reads it again.
  DeleteWindow(1);
  Define(2, 1, 1, 80, 25, 0);
  EXPECT_EQ(WindowError(), 0);
  EXPECT_EQ(WindowDescriptor(0)->X2, 80);
  EXPECT_EQ(WindowDescriptor(0)->Y2, 25);
}

TEST_F(DefineTest, StartUpForgetsEveryEarlierWindow) {
  Define(1, 1, 1, 10, 10, 7);
  OpenWindow(1);
  Define(200, 5, 5, 10, 10, 7);
  CloseWindow(9);  // leaves code 13 behind
  StartUnits();
  EXPECT_EQ(WindowError(), 0);
  EXPECT_EQ(CurrentWindowNumber(), 0);
  for (int n = 1; n < 256; ++n) {
    ASSERT_EQ(WindowDescriptor(static_cast<std::uint8_t>(n)), nullptr) << n;
  }
  const WDR* w0 = WindowDescriptor(0);
  ASSERT_NE(w0, nullptr);
  EXPECT_EQ(w0->State, wsOpen);
  EXPECT_EQ(w0->X2, 80);
  EXPECT_EQ(w0->Y2, 25);
  Define(1, 1, 1, 10, 10, 7);
  EXPECT_EQ(WindowError(), 0);
}

#if LF_CHECKS
// The queries are asked of defined windows only (the callers ask of the
// windows they defined): another number is a fault, caught where it is asked.
TEST_F(DefineTest, QueryingAWindowNeverDefinedIsAnInternalCheck) {
  Define(3, 1, 1, 10, 10, 7);
  ASSERT_EQ(WindowError(), 0);
  EXPECT_EQ(WindowItemCount(3), 0);
  DeleteWindow(3);
  EXPECT_DEATH(WindowItemCount(3), "internal check failed");
  EXPECT_DEATH(WindowItems(4), "internal check failed");
  EXPECT_DEATH(WindowTag(200), "internal check failed");
  EXPECT_DEATH(SetWindowChoice(4, 1), "internal check failed");
  EXPECT_DEATH(WindowChoice(255), "internal check failed");
}
#endif

}  // namespace
