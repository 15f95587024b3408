// ReadCommand: both key tables, the keys outside them, and the mouse as
// Enter, Backspace, Escape and the sideways arrows, on a scripted backend
// whose clock is virtual (the 250 ms button repeat is read from Sleeps()).
#include "viewer/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/mouse.h"
#include "platform/base/halt.h"
#include "platform/screen/memory/memory_backend.h"
#include "viewer/driver.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::viewer;

namespace {

struct Command {
  std::uint8_t key = 0;
  bool extended = false;
  std::uint8_t command = 255;
};

class ReadCommandTest : public ::testing::Test {
 protected:
  // Starts the units as LFVIEW does, with or without a mouse driver.
  void Start(bool mouse) {
    backend.SetMousePresent(mouse);
    StartViewerUnits(&backend);
  }

  // One ReadCommand; fails the test (instead of hanging) when the script
  // runs out before a command arrives.
  Command Read() {
    Command c;
    int code = RunProgram([&] {
      ReadCommand(c.key, c.extended, c.command);
      return 0;
    });
    EXPECT_EQ(code, 0) << "ReadCommand did not return before the input ran out";
    return c;
  }

  int Waits250() const {
    return static_cast<int>(std::count(backend.Sleeps().begin(), backend.Sleeps().end(), 250));
  }

  MemoryBackend backend;
};

struct KeyCase {
  std::uint8_t key;
  std::uint8_t command;
};

TEST_F(ReadCommandTest, EveryExtendedKeyOfTheTable) {
  const KeyCase cases[] = {
      {59, cmdF1},
      {60, cmdF2},
      {61, cmdF3},
      {62, cmdF4},
      {63, cmdF5},
      {64, cmdF6},
      {65, cmdF7},
      {66, cmdF8},
      {67, cmdF9},
      {68, cmdF10},
      {71, cmdHome},
      {72, cmdUp},
      {73, cmdPageUp},
      {75, cmdLeft},
      {77, cmdRight},
      {79, cmdEnd},
      {80, cmdDown},
      {81, cmdPageDown},
      {82, cmdInsert},
      {83, cmdDelete},
      // Outside the table: Alt-A, Shift-F1, F11, Ctrl-Left, the keypad 5.
      {30, cmdNone},
      {84, cmdNone},
      {133, cmdNone},
      {115, cmdNone},
      {76, cmdNone},
  };
  Start(false);
  for (const KeyCase& c : cases) backend.TypeExtended(c.key);
  for (const KeyCase& c : cases) {
    Command got = Read();
    EXPECT_EQ(got.key, c.key);
    EXPECT_TRUE(got.extended) << "scan code " << int(c.key);
    EXPECT_EQ(got.command, c.command) << "scan code " << int(c.key);
  }
}

TEST_F(ReadCommandTest, OrdinaryCharactersAndTheirRanges) {
  const KeyCase cases[] = {
      {8, cmdBackspace},
      {9, cmdTab},
      {13, cmdEnter},
      {27, cmdEscape},
      {32, cmdSpace},
      {'0', cmdDigit},
      {'5', cmdDigit},
      {'9', cmdDigit},
      {33, cmdChar},
      {'/', cmdChar},
      {':', cmdChar},
      {'H', cmdChar},
      {'h', cmdChar},
      {127, cmdChar},
      {128, cmdChar},
      {255, cmdChar},
      // Control characters outside the table end the wait with no command.
      {1, cmdNone},
      {7, cmdNone},
      {10, cmdNone},
      {12, cmdNone},
      {14, cmdNone},
      {26, cmdNone},
      {28, cmdNone},
      {31, cmdNone},
  };
  Start(false);
  for (const KeyCase& c : cases) backend.TypeKeys(std::string(1, static_cast<char>(c.key)));
  for (const KeyCase& c : cases) {
    Command got = Read();
    EXPECT_EQ(got.key, c.key);
    EXPECT_FALSE(got.extended) << "character " << int(c.key);
    EXPECT_EQ(got.command, c.command) << "character " << int(c.key);
  }
}

TEST_F(ReadCommandTest, WithoutAMouseDriverTheButtonsAreNeverRead) {
  Start(false);
  backend.MouseAt(0, {1, 80, 80});
  backend.MouseAt(100, {0, 160, 80});
  Command c;
  int code = RunProgram([&] {
    ReadCommand(c.key, c.extended, c.command);
    return 0;
  });
  EXPECT_EQ(code, kInputExhaustedCode);
  EXPECT_EQ(backend.HorizontalRatio(), 8) << "the speed is set only for a present mouse";
}

TEST_F(ReadCommandTest, StartUpSlowsAPresentMouse) {
  Start(true);
  EXPECT_EQ(backend.HorizontalRatio(), 128);
  EXPECT_EQ(backend.VerticalRatio(), 128);
}

TEST_F(ReadCommandTest, LeftClickIsEnter) {
  backend.MouseAt(0, {0, 80, 80});
  backend.MouseAt(10, {1, 80, 80});
  backend.MouseAt(60, {0, 80, 80});
  Start(true);
  Command c = Read();
  EXPECT_EQ(c.command, cmdEnter);
  EXPECT_EQ(c.key, 13);
  EXPECT_FALSE(c.extended);
}

TEST_F(ReadCommandTest, RightClickIsBackspaceAndBothButtonsAreEscape) {
  backend.MouseAt(10, {2, 80, 80});
  backend.MouseAt(60, {0, 80, 80});
  backend.MouseAt(1000, {3, 80, 80});
  backend.MouseAt(1060, {0, 80, 80});
  Start(true);
  Command right = Read();
  EXPECT_EQ(right.command, cmdBackspace);
  EXPECT_EQ(right.key, 8);
  EXPECT_FALSE(right.extended);
  Command both = Read();
  EXPECT_EQ(both.command, cmdEscape);
  EXPECT_EQ(both.key, 27);
  EXPECT_FALSE(both.extended);
  EXPECT_GE(backend.Now(), 1000);
}

TEST_F(ReadCommandTest, ClicksThatCameInAtOnceAreEachOneCommand) {
  // Over a slow line a click's press and release arrive together, and so
  // do both buttons pressed and let go: every press is one command, in
  // order, and both buttons are Escape, whichever went down first.
  const struct {
    const char* name;
    int at_ms;  // 0: before the wait's first read of the position
    std::vector<std::uint16_t> buttons;
    std::vector<std::uint8_t> commands;
  } cases[] = {
      {"left click", 10, {1, 0}, {cmdEnter}},
      {"left click before the wait", 0, {1, 0}, {cmdEnter}},
      {"right click", 10, {2, 0}, {cmdBackspace}},
      {"both, the left let go first", 10, {1, 3, 2, 0}, {cmdEscape}},
      {"both, the right pressed first", 10, {2, 3, 1, 0}, {cmdEscape}},
      {"both, pressed first and let go later", 10, {1, 3}, {cmdEscape}},
      {"two left clicks", 10, {1, 0, 1, 0}, {cmdEnter, cmdEnter}},
      {"left then right", 10, {1, 0, 2, 0}, {cmdEnter, cmdBackspace}},
      {"right then left", 10, {2, 0, 1, 0}, {cmdBackspace, cmdEnter}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backend = MemoryBackend();
    for (std::uint16_t b : c.buttons) backend.MouseAt(c.at_ms, {b, 80, 80});
    if (c.buttons.back() != 0) backend.MouseAt(c.at_ms + 100, {0, 80, 80});
    Start(true);
    std::vector<std::uint8_t> commands;
    for (std::size_t i = 0; i < c.commands.size(); ++i) commands.push_back(Read().command);
    EXPECT_EQ(commands, c.commands);
    std::uint8_t key, command;
    bool extended;
    EXPECT_EQ(RunProgram([&] {
                ReadCommand(key, extended, command);
                return 0;
              }),
              kInputExhaustedCode)
        << "no command beyond the presses";
  }
}

TEST_F(ReadCommandTest, MiddleButtonAndVerticalMovementGiveNothing) {
  backend.MouseAt(0, {0, 80, 80});
  backend.MouseAt(10, {4, 80, 80});    // middle alone
  backend.MouseAt(100, {5, 80, 80});   // middle with left
  backend.MouseAt(200, {0, 80, 160});  // ten rows down
  backend.MouseAt(300, {0, 80, 0});    // to the top row
  backend.MouseAt(2000, {0, 88, 0});   // one column to the right
  Start(true);
  Command c = Read();
  EXPECT_EQ(c.command, cmdRight) << "nothing before the sideways movement may end the wait";
  EXPECT_GE(backend.Now(), 2000);
}

TEST_F(ReadCommandTest, SidewaysMovementByOneColumnIsAnArrow) {
  backend.MouseAt(0, {0, 80, 80});
  backend.MouseAt(100, {0, 88, 80});
  backend.MouseAt(500, {0, 80, 80});
  Start(true);
  Command right = Read();
  EXPECT_EQ(right.command, cmdRight);
  EXPECT_EQ(right.key, 'M');
  EXPECT_TRUE(right.extended);
  // The next wait measures against the position read when it starts.
  Command left = Read();
  EXPECT_EQ(left.command, cmdLeft);
  EXPECT_EQ(left.key, 'K');
  EXPECT_TRUE(left.extended);
}

TEST_F(ReadCommandTest, AKeyIsTakenBeforeMouseMovement) {
  backend.MouseAt(0, {0, 80, 80});
  backend.MouseAt(1, {0, 160, 80});
  backend.MouseAt(2, {1, 160, 80});
  backend.TypeKeys("h");
  Start(true);
  Command c = Read();
  EXPECT_EQ(c.command, cmdChar);
  EXPECT_EQ(c.key, 'h');
  EXPECT_FALSE(c.extended);
}

TEST_F(ReadCommandTest, HoldingTheLeftButtonRepeatsEveryQuarterSecond) {
  backend.MouseAt(0, {1, 80, 80});
  backend.MouseAt(1000, {0, 80, 80});
  Start(true);
  std::vector<int> times;
  for (int i = 0; i < 4; ++i) {
    Command c = Read();
    ASSERT_EQ(c.command, cmdEnter) << "press " << i;
    times.push_back(backend.Now());
  }
  EXPECT_LT(times[0], 50) << "the first press is reported at once";
  for (int i = 1; i < 4; ++i) {
    EXPECT_GE(times[i] - times[i - 1], 250);
    EXPECT_LT(times[i] - times[i - 1], 300);
  }
  EXPECT_EQ(Waits250(), 3);
  // A key typed while the button is still held is taken first.
  backend.TypeKeys("x");
  Command after = Read();
  EXPECT_EQ(after.command, cmdChar);
}

TEST_F(ReadCommandTest, AClickTellsWhereThePointerStood) {
  backend.MouseAt(0, {0, 80, 80});
  backend.MouseAt(10, {1, 8 * 41, 8 * 12});  // column 42, row 13
  backend.MouseAt(60, {0, 8 * 41, 8 * 12});
  backend.TypeKeys("\r");
  Start(true);
  Command enter_key = Read();
  EXPECT_EQ(enter_key.command, cmdEnter);
  EXPECT_EQ(command_source, srcKeyboard);
  Command click = Read();
  EXPECT_EQ(click.command, cmdEnter);
  EXPECT_EQ(command_source, srcMouseButton);
  EXPECT_EQ(pointer_column, 42);
  EXPECT_EQ(pointer_row, 13);
}

TEST_F(ReadCommandTest, EachWheelStepIsAnArrowUpOrDown) {
  backend.MouseAt(0, {0, 80, 80});
  backend.MouseAt(10, {.x = 80, .y = 80, .wheel = 2});
  backend.MouseAt(500, {.x = 80, .y = 80, .wheel = -1});
  // Steps turned while a button is held are not lost to the button tests.
  backend.MouseAt(1000, {.buttons = 1, .x = 80, .y = 80, .wheel = 1});
  backend.MouseAt(1100, {.x = 80, .y = 80});
  Start(true);
  const std::uint8_t expected[] = {cmdDown, cmdDown, cmdUp, cmdEnter, cmdDown};
  for (std::uint8_t command : expected) {
    Command c = Read();
    EXPECT_EQ(c.command, command);
    if (command == cmdEnter) continue;
    EXPECT_EQ(command_source, srcMouseWheel);
    EXPECT_EQ(c.key, command == cmdUp ? 72 : 80);
    EXPECT_TRUE(c.extended);
  }
}

}  // namespace
