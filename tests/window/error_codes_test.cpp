// Every refusal of a window operation: its code, its message at the cursor of
// the current window, and no window changed by it.
#include <array>
#include <cstring>

#include "console/console.h"
#include "platform/base/heap.h"
#include "tests/window/window_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;

namespace {

// One row of the table. The setup has to succeed and leave the error code at 0; the operation then
// makes the one call under test. Plain function pointers are enough because the lambdas in the
// table capture nothing.
struct ErrorCase {
  const char* name;
  void (*setup)();
  void (*operation)();
  std::uint8_t code;
  const char* message;  // nullptr: nothing is written
};

void Nothing() {}
// Window 1 defined and closed.
void Defined() {
  // The interior runs from column 11 to 74, which is 64 cells, so the longest message in the
  // table, 45 characters, fits on one row and can be compared in one piece.
  Define(1, 10, 5, 75, 15, woClear | woSave | woBorder);
}
// Window 1 open and current: messages go into its interior.
void Opened() {
  Defined();
  OpenWindow(1);
}

// Some rows pin down the order of the checks. Number 0 with a nonsense rectangle gives 1 and not
// 4, so the number is looked at before the coordinates. A second definition off the screen gives 4
// and not 3, so the coordinates are looked at before the duplicate.
const ErrorCase kCases[] = {
    {"define 0 with nonsense", Nothing,
     [] { DefineWindow(0, 0, 0, 0, 0, 0, "", 0, "", 0, 9, "", 0, 9, 255, "", 0); }, 1,
     "Attempt to redefine Window 0"},
    {"define 0 with a sound rectangle", Nothing, [] { Define(0, 1, 1, 10, 10, 7); }, 1,
     "Attempt to redefine Window 0"},
    {"define with no heap", [] { HeapFailAfter(1); }, [] { Define(1, 1, 1, 10, 10, 7); }, 2,
     "Memory allocation error when creating WDR"},
    {"define twice", Defined, [] { Define(1, 1, 1, 10, 10, 7); }, 3,
     "Attempt to redefine an already defined window"},
    {"define twice off the screen", Defined, [] { Define(1, 1, 1, 81, 10, 7); }, 4,
     "Illegal window coordinates"},
    {"define X1 > X2", Nothing, [] { Define(1, 11, 1, 10, 10, 7); }, 4,
     "Illegal window coordinates"},
    {"define Y1 > Y2", Nothing, [] { Define(1, 1, 11, 10, 10, 7); }, 4,
     "Illegal window coordinates"},
    {"define column 0", Nothing, [] { Define(1, 0, 1, 10, 10, 7); }, 4,
     "Illegal window coordinates"},
    {"define row 0", Nothing, [] { Define(1, 1, 0, 10, 10, 7); }, 4, "Illegal window coordinates"},
    {"define row 26", Nothing, [] { Define(1, 1, 1, 10, 26, 7); }, 4, "Illegal window coordinates"},
    {"define one cell", Nothing, [] { Define(1, 80, 25, 80, 25, 7); }, 0, nullptr},
    {"define the whole screen", Nothing, [] { Define(255, 1, 1, 80, 25, 7); }, 0, nullptr},
    {"delete 0", Nothing, [] { DeleteWindow(0); }, 5, "Attempt to delete Window 0"},
    {"delete undefined", Nothing, [] { DeleteWindow(1); }, 6,
     "Attempt to delete an undefined window"},
    {"delete open", Opened, [] { DeleteWindow(1); }, 7, "Attempt to delete an open window"},
    {"open 0", Nothing, [] { OpenWindow(0); }, 8, "Attempt to reopen Window 0"},
    {"open undefined", Nothing, [] { OpenWindow(1); }, 9, "Attempt to open an undefined window"},
    {"open open", Opened, [] { OpenWindow(1); }, 10, "Attempt to open an already opened window"},
    {"open with no heap",
     [] {
       // The window is defined before the failure is armed; otherwise the definition would meet it
       // and setup would end with code 2.
       Defined();
       HeapFailAfter(1);
     },
     [] { OpenWindow(1); }, 11, "Memory allocation error when opening window"},
    {"close 0", Nothing, [] { CloseWindow(0); }, 12, "Attempt to close Window 0"},
    {"close undefined", Nothing, [] { CloseWindow(1); }, 13,
     "Attempt to close an undefined window"},
    {"close closed", Defined, [] { CloseWindow(1); }, 14,
     "Attempt to close an already closed window"},
    {"select undefined", Nothing, [] { SelectWindow(1); }, 15,
     "Attempt to select an undefined window"},
    {"select closed", Defined, [] { SelectWindow(1); }, 16, "Attempt to select a closed window"},
};

// What a refused operation must leave alone. The states are copied beside the pointers because
// opening or closing changes State inside the same descriptor, which a comparison of pointers
// would miss.
struct Registry {
  std::array<const WDR*, 256> descriptors;
  std::array<std::uint8_t, 256> states;
  std::uint8_t current;
  bool operator==(const Registry&) const = default;
};

Registry Snapshot() {
  Registry r{};
  for (int n = 0; n < 256; ++n) {
    r.descriptors[n] = WindowDescriptor(static_cast<std::uint8_t>(n));
    // An undefined number gets state 0, the same as a closed window; the null pointer in
    // descriptors tells the two apart.
    r.states[n] = r.descriptors[n] ? r.descriptors[n]->State : 0;
  }
  r.current = CurrentWindowNumber();
  return r;
}

class WindowErrorTest : public WindowTest {};

TEST_F(WindowErrorTest, EachRefusalReportsItsCodeAndMessage) {
  for (const ErrorCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh start for each row, so windows, screen contents and error codes of the row before
    // cannot leak into this one.
    StartUnits();
    c.setup();
    ASSERT_EQ(WindowError(), 0) << "setup failed";
    const TextRegion region = GetTextRegion();
    // The cursor counts from 1 inside the region, while CellChars wants screen cells. With Window
    // 1 open the region starts at 11,6, so cursor 1,1 becomes 11 + 1 - 1 = 11 and 6 + 1 - 1 = 6.
    const int x = region.x1 + WhereX() - 1, y = region.y1 + WhereY() - 1;
    const Registry before = Snapshot();
    const std::vector<std::uint8_t> screen = VideoCells();

    c.operation();
    // Switches off a failure the setup armed, before the results are examined.
    HeapFailAfter(0);

    EXPECT_EQ(WindowError(), c.code);
    EXPECT_EQ(WindowError(), 0) << "the code is returned once";
    if (c.message) {
      EXPECT_EQ(CellChars(x, y, static_cast<int>(std::strlen(c.message))), c.message);
      EXPECT_EQ(WhereX(), 1) << "the message ends with a line end";
      EXPECT_EQ(GetTextRegion().x1, region.x1);
      EXPECT_TRUE(before == Snapshot()) << "a refused operation changed a window";
    } else {
      // Rows without a message are definitions that succeed. They add a descriptor, so the
      // registry is not compared here, just the screen.
      EXPECT_TRUE(screen == VideoCells()) << "defining draws nothing";
    }
  }
}

// Codes whose operations the programs never call still have their messages.
TEST_F(WindowErrorTest, ReportWritesTheQuotedMessageAsOneLine) {
  const struct {
    std::uint8_t code;
    const char* message;
  } kMessages[] = {
      {17, "Attampt to select a hidden window"},
      {22, "Memory allocation error when hiding window"},
      {25, "Attempt to dislay a closed window"},
      {30, "Illegal window coordinates"},
      {34, "Illegal move outside of screen attempted"},
      {35, "Memory allocation error when moving window"},
  };
  for (const auto& m : kMessages) {
    SCOPED_TRACE(m.message);
    StartUnits();
    // The region is the whole screen here, so 5,3 is also the screen cell where the message must
    // begin. The line end then takes the cursor to column 1 of row 4.
    GotoXY(5, 3);
    ReportWindowError(m.code);
    EXPECT_EQ(CellChars(5, 3, static_cast<int>(std::strlen(m.message))), m.message);
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 4);
    // Reporting also stores the code, so WindowError returns it just as after a refused operation.
    EXPECT_EQ(WindowError(), m.code);
  }
}

TEST_F(WindowErrorTest, SuccessAndUnknownCodesWriteNothing) {
  const std::vector<std::uint8_t> screen = VideoCells();
  // 36 is one past 35, the highest code with a message in these tests. A code without a message is
  // still stored for WindowError, but not even a line end is written, so the cursor stays at 1,1.
  for (std::uint8_t code : {0, 36, 255}) {
    ReportWindowError(code);
    EXPECT_EQ(WindowError(), code);
  }
  EXPECT_TRUE(screen == VideoCells());
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
}

// The line end after a message on the region's last row scrolls the region.
TEST_F(WindowErrorTest, MessageOnTheLastRowScrollsTheWindow) {
  Define(1, 10, 5, 60, 9, woBorder | woClear);
  OpenWindow(1);  // interior rows 6 to 8
  GotoXY(1, 3);
  CloseWindow(2);
  EXPECT_EQ(WindowError(), 13);
  // The message was written on row 8, the last interior row, and its line end moved it up to row
  // 7. Row 8 is then blank over the whole interior, columns 11 to 59, which is 49 cells.
  EXPECT_EQ(CellChars(11, 7, 36), "Attempt to close an undefined window");
  EXPECT_EQ(CellChars(11, 8, 49), std::string(49, ' '));
  EXPECT_EQ(CellChars(10, 9, 3), "766") << "the border stays";
  EXPECT_EQ(WhereY(), 3);
}

}  // namespace
