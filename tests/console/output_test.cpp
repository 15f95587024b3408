// Text output: wrapping at the region's right edge, scrolling of the region,
// the bell, and the plain-line copy of what was written.
#include <string>
#include <vector>

#include "console_fixture.h"

using namespace lf::platform;
using namespace lf::console;

namespace console_test {
namespace {

using OutputTest = ConsoleTest;

// A 5 x 3 region at columns 10 to 14, rows 5 to 7, walled in by 'X' cells so
// a write that leaks out of it shows.
void SmallRegion() {
  SetTextAttr(0x07);
  for (int y = 4; y <= 8; ++y) {
    GotoXY(9, y);
    Write("XXXXXXX");
  }
  ASSERT_TRUE(SetTextRegion(10, 5, 14, 7));
  ClearRegion();
}

struct WriteCase {
  const char* name;
  std::vector<std::string> writes;  // "\n" alone means WriteLn()
  std::vector<std::string> rows;    // the region's rows afterwards
  int x, y;                         // the cursor afterwards
};

TEST_F(OutputTest, WrapAndScrollStayInsideTheRegion) {
  const WriteCase cases[] = {
      {"fits", {"abc"}, {"abc  ", "     ", "     "}, 4, 1},
      {"last column wraps at once", {"abcde"}, {"abcde", "     ", "     "}, 1, 2},
      {"goes on in the next row", {"abcdefg"}, {"abcde", "fg   ", "     "}, 3, 2},
      {"line end", {"ab", "\n", "c"}, {"ab   ", "c    ", "     "}, 2, 2},
      {"line end on the last row scrolls",
       {"1", "\n", "2", "\n", "3", "\n", "4"},
       {"2    ", "3    ", "4    "},
       2,
       3},
      // Writing the bottom-right cell scrolls the region, as callers that
      // leave it unwritten rely on.
      {"bottom-right cell scrolls", {"aaaaabbbbbccccc"}, {"bbbbb", "ccccc", "     "}, 1, 3},
      {"long text scrolls repeatedly",
       {"aaaaabbbbbcccccdddddeeeeef"},
       {"ddddd", "eeeee", "f    "},
       2,
       3},
      {"WriteLn on a full row adds one row",
       {"abcde", "\n", "x"},
       {"abcde", "     ", "x    "},
       2,
       3},
      {"carriage return and line feed are glyphs", {"a\r\nb"}, {"a\r\nb ", "     ", "     "}, 5, 1},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    InitConsole(&backend);
    SmallRegion();
    for (const std::string& w : c.writes) {
      if (w == "\n") {
        WriteLn();
      } else {
        Write(w);
      }
    }
    EXPECT_EQ(Cells(10, 5, 14, 7), c.rows);
    EXPECT_EQ(WhereX(), c.x);
    EXPECT_EQ(WhereY(), c.y);
    // Nothing around the region was touched.
    EXPECT_EQ(Cells(9, 4, 15, 4), std::vector<std::string>{"XXXXXXX"});
    EXPECT_EQ(Cells(9, 8, 15, 8), std::vector<std::string>{"XXXXXXX"});
    for (int y = 5; y <= 7; ++y) {
      EXPECT_EQ(CellChar(9, y), 'X');
      EXPECT_EQ(CellChar(15, y), 'X');
    }
  }
}

TEST_F(OutputTest, ScrolledInRowTakesTheCurrentAttribute) {
  SmallRegion();
  SetTextAttr(0x1E);
  Write("aaaaa");
  SetTextAttr(0x4F);
  Write("bbbbbccccc");  // the last cell scrolls a fresh row in
  EXPECT_EQ(Cells(10, 5, 14, 7), (std::vector<std::string>{"bbbbb", "ccccc", "     "}));
  EXPECT_EQ(CellAttr(10, 5), 0x4F);  // moved up with its own attribute
  for (int x = 10; x <= 14; ++x) EXPECT_EQ(CellAttr(x, 7), 0x4F);
}

TEST_F(OutputTest, WholeScreenScrollsAtTheBottom) {
  GotoXY(1, 25);
  Write("last row");
  GotoXY(1, 1);
  Write("first row");
  GotoXY(1, 25);
  WriteLn("bottom");
  EXPECT_EQ(Cells(1, 24, 8, 24), std::vector<std::string>{"bottomow"});
  EXPECT_EQ(Cells(1, 1, 9, 1), std::vector<std::string>{"         "});
  EXPECT_EQ(WhereY(), 25);
  EXPECT_EQ(WhereX(), 1);
}

TEST_F(OutputTest, BellRingsAndIsNotShown) {
  SmallRegion();
  Write("a\ab\a");
  EXPECT_EQ(backend.Bells(), 2);
  EXPECT_EQ(Cells(10, 5, 14, 5), std::vector<std::string>{"ab   "});
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(backend.Written().find('\a'), std::string::npos);
}

TEST_F(OutputTest, WrittenTextReachesTheBackendAsLines) {
  Write("Source => ");
  Write("x");
  WriteLn();
  WriteLn("second");
  // Text placed on another row by position starts a line of its own, so the
  // plain-line output does not run rows together; a wrap does not.
  GotoXY(70, 10);
  Write("0123456789ABC");
  GotoXY(1, 20);
  Write("end");
  EXPECT_EQ(backend.Written(), "Source => x\nsecond\n0123456789ABC\nend");
}

TEST_F(OutputTest, ClearFillsTheRegionInTheCurrentAttribute) {
  SmallRegion();
  Write("abcdefg");
  SetTextAttr(0x2A);
  ClearRegion();
  EXPECT_EQ(Cells(10, 5, 14, 7), (std::vector<std::string>{"     ", "     ", "     "}));
  for (int y = 5; y <= 7; ++y) {
    for (int x = 10; x <= 14; ++x) EXPECT_EQ(CellAttr(x, y), 0x2A);
  }
  EXPECT_EQ(CellAttr(9, 5), 0x07);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
}

TEST_F(OutputTest, WritingDoesNotPresent) {
  for (int i = 0; i < 50; ++i) WriteLn("a line");
  ClearRegion();
  GotoXY(5, 5);
  EXPECT_EQ(backend.Presents(), 0);
  PresentScreen();
  EXPECT_EQ(backend.Presents(), 1);
}

}  // namespace
}  // namespace console_test
