// The current text attribute and its foreground and background setters.
#include "console_fixture.h"

using namespace lf::platform;
using namespace lf::console;

namespace console_test {
namespace {

using AttributeTest = ConsoleTest;

TEST_F(AttributeTest, TextColorKeepsTheBackgroundAndSetsBlinkFromSixteenOn) {
  struct Case {
    std::uint8_t before;
    int color;
    std::uint8_t after;
  };
  const Case cases[] = {
      {0x07, 14, 0x0E}, {0x1F, 4, 0x14},
      {0x70, 15, 0x7F}, {0x9F, 2, 0x12},  // a colour below 16 clears the blink bit
      {0x10, 16, 0x90},                   // 16 is black with blink
      {0x20, 30, 0xAE},                   // yellow (30 & 15) with blink
      {0x4A, 31, 0xCF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.before) << " color " << c.color);
    SetTextAttr(c.before);
    TextColor(c.color);
    EXPECT_EQ(TextAttr(), c.after);
  }
}

TEST_F(AttributeTest, TextBackgroundKeepsForegroundAndBlink) {
  struct Case {
    std::uint8_t before;
    int color;
    std::uint8_t after;
  };
  const Case cases[] = {
      {0x07, 1, 0x17},  {0x8E, 4, 0xCE},  // blink stays
      {0x7F, 0, 0x0F},  {0x0F, 9, 0x1F},  // only the low three bits: 9 is blue
      {0x0F, 15, 0x7F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.before) << " color " << c.color);
    SetTextAttr(c.before);
    TextBackground(c.color);
    EXPECT_EQ(TextAttr(), c.after);
  }
}

TEST_F(AttributeTest, WritesUseTheAttributeInForceAtTheTime) {
  TextColor(15);
  TextBackground(1);
  Write("a");
  TextColor(4);
  Write("b");
  EXPECT_EQ(CellAttr(1, 1), 0x1F);
  EXPECT_EQ(CellAttr(2, 1), 0x14);
  EXPECT_EQ(CellAttr(3, 1), 0x07);  // untouched since start-up
}

}  // namespace
}  // namespace console_test
