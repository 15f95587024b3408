// The mouse driver interface over the memory backend's scripted mouse.
#include "console/mouse.h"

#include <vector>

#include "console_fixture.h"

using namespace lf::platform;
using namespace lf::console;

namespace console_test {
namespace {

class MouseTest : public ConsoleTest {
 protected:
  void SetUp() override {
    backend.SetMousePresent(true);
    ConsoleTest::SetUp();
    InitMouse();
  }
  static MouseReport Buttons(std::uint16_t buttons, std::uint16_t x = 0, std::uint16_t y = 0) {
    return MouseReport{buttons, x, y};
  }
};

TEST_F(MouseTest, PresenceComesFromTheBackend) {
  EXPECT_TRUE(MousePresent);
  backend.SetMousePresent(false);
  InitMouse();
  EXPECT_FALSE(MousePresent);
  EXPECT_FALSE(LastPressed);
}

TEST_F(MouseTest, ReadMouseTakesPositionAndButtons) {
  backend.MouseAt(0, Buttons(2, 8 * 79, 8 * 24));
  ReadMouse();
  EXPECT_EQ(ButtonState, 2);
  EXPECT_EQ(MouseX, 632);
  EXPECT_EQ(MouseY, 192);
}

TEST_F(MouseTest, MiddleButtonLeavesTheButtonState) {
  const std::uint16_t middle_involved[] = {4, 5, 6, 7};
  for (std::uint16_t bits : middle_involved) {
    SCOPED_TRACE(bits);
    MemoryBackend fresh;
    fresh.SetMousePresent(true);
    InitConsole(&fresh);
    InitMouse();
    fresh.MouseAt(0, Buttons(1, 16, 0));
    fresh.MouseAt(100, Buttons(bits, 24, 8));
    ReadMouse();
    EXPECT_EQ(ButtonState, 1);
    Delay(100);
    ReadMouse();
    EXPECT_EQ(ButtonState, 1);  // kept
    EXPECT_EQ(MouseX, 24);      // the position is still read
    EXPECT_EQ(MouseY, 8);
    InitConsole(&backend);  // nothing keeps pointing at this loop's backend
  }
}

TEST_F(MouseTest, HeldLeftButtonRepeatsEveryQuarterSecond) {
  backend.MouseAt(0, Buttons(1));
  backend.MouseAt(1000, Buttons(0));
  EXPECT_TRUE(LeftPressed());  // the first press at once
  EXPECT_TRUE(backend.Sleeps().empty());
  int reports = 1;
  while (LeftPressed()) ++reports;
  // Presses at 0, 250, 500, 750; the test at 1000 finds it released.
  EXPECT_EQ(reports, 4);
  EXPECT_EQ(backend.Sleeps(), (std::vector<int>{250, 250, 250, 250}));
  EXPECT_FALSE(LastPressed);
  EXPECT_FALSE(LeftPressed());  // no wait after a test that found nothing
  EXPECT_EQ(backend.Sleeps().size(), 4u);
}

TEST_F(MouseTest, WaitFollowsAPressWhicheverTestComesNext) {
  backend.MouseAt(0, Buttons(2));
  backend.MouseAt(10, Buttons(0));
  EXPECT_FALSE(LeftPressed());
  EXPECT_TRUE(RightPressed());
  EXPECT_TRUE(backend.Sleeps().empty());
  // Released by now, but the test after a reported press waits first.
  EXPECT_FALSE(BothPressed());
  EXPECT_EQ(backend.Sleeps(), std::vector<int>{250});
  EXPECT_FALSE(LeftPressed());
  EXPECT_EQ(backend.Sleeps(), std::vector<int>{250});
}

TEST_F(MouseTest, BothButtonsAreNeitherLeftNorRight) {
  backend.MouseAt(0, Buttons(3));
  EXPECT_FALSE(LeftPressed());
  EXPECT_FALSE(RightPressed());
  EXPECT_TRUE(BothPressed());
  EXPECT_TRUE(LastPressed);
}

TEST_F(MouseTest, APressWaitsForTheTestOfItsButtons) {
  // A right click and a left one that came in at once: the reads of the
  // tests that are not looking for a press do not lose it, and the test
  // that reports it gives the position it was pressed at.
  backend.MouseAt(0, Buttons(2, 80));
  backend.MouseAt(0, Buttons(0, 160));
  backend.MouseAt(0, Buttons(1, 240));
  backend.MouseAt(0, Buttons(0, 320));
  ReadMouse();
  EXPECT_FALSE(LeftPressed());
  EXPECT_TRUE(RightPressed());
  EXPECT_EQ(MouseX, 80);
  EXPECT_FALSE(RightPressed());
  EXPECT_TRUE(LeftPressed());
  EXPECT_EQ(MouseX, 240);
  EXPECT_FALSE(LeftPressed());  // each press once, the buttons are up
  EXPECT_FALSE(BothPressed());
  ReadMouse();
  EXPECT_EQ(MouseX, 320);
}

TEST_F(MouseTest, SpeedGoesToTheDriver) {
  SetMouseSpeed(128, 128);
  EXPECT_EQ(backend.HorizontalRatio(), 128);
  EXPECT_EQ(backend.VerticalRatio(), 128);
}

}  // namespace
}  // namespace console_test
