// Text regions and cursor positions within them.
#include "console_fixture.h"

using namespace lf::platform;
using namespace lf::console;

namespace console_test {
namespace {

using RegionTest = ConsoleTest;

TEST_F(RegionTest, StartsAsTheWholeScreen) {
  // Region, cursor and attribute are all moved off their starting values first; otherwise the
  // checks would pass even if InitConsole reset nothing.
  SetTextRegion(5, 5, 10, 10);
  GotoXY(3, 3);
  SetTextAttr(0x1F);
  InitConsole(&backend);  // a new run starts afresh
  TextRegion r = GetTextRegion();
  EXPECT_EQ(r.x1, 1);
  EXPECT_EQ(r.y1, 1);
  EXPECT_EQ(r.x2, 80);
  EXPECT_EQ(r.y2, 25);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  EXPECT_EQ(TextAttr(), 0x07);
}

// A refused region must leave both the earlier region and the cursor at (3, 2), so each row of the
// table checks all six values again.
TEST_F(RegionTest, RefusedRegionsChangeNothing) {
  ASSERT_TRUE(SetTextRegion(10, 5, 20, 8));
  GotoXY(3, 2);
  struct Bad {
    int x1, y1, x2, y2;
  };
  // After the two reversed pairs, four rows overstep one screen edge each by a single cell: 0 on
  // the left and top, 81 on the right, 26 at the bottom.
  const Bad refused[] = {
      {11, 5, 10, 8},  // right of the left edge reversed
      {10, 9, 20, 8},  // bottom above top
      {0, 5, 20, 8},  {10, 0, 20, 8}, {10, 5, 81, 8}, {10, 5, 20, 26}, {-3, -3, 5, 5},
  };
  for (const Bad& b : refused) {
    SCOPED_TRACE(::testing::Message() << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2);
    EXPECT_FALSE(SetTextRegion(b.x1, b.y1, b.x2, b.y2));
    TextRegion r = GetTextRegion();
    EXPECT_EQ(r.x1, 10);
    EXPECT_EQ(r.y1, 5);
    EXPECT_EQ(r.x2, 20);
    EXPECT_EQ(r.y2, 8);
    EXPECT_EQ(WhereX(), 3);
    EXPECT_EQ(WhereY(), 2);
  }
}

TEST_F(RegionTest, AcceptedRegionPutsTheCursorTopLeft) {
  GotoXY(40, 20);
  ASSERT_TRUE(SetTextRegion(80, 25, 80, 25));  // a single cell is a region
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  // Corners are given in screen cells, not relative to the current region, so a one-cell region
  // can be widened to the whole screen again.
  ASSERT_TRUE(SetTextRegion(1, 1, 80, 25));
  ASSERT_TRUE(SetTextRegion(30, 10, 50, 12));
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  Write("x");
  EXPECT_EQ(CellChar(30, 10), 'x');
}

TEST_F(RegionTest, GotoOutsideTheRegionIsIgnored) {
  ASSERT_TRUE(SetTextRegion(10, 5, 20, 8));  // 11 x 4
  GotoXY(11, 4);
  EXPECT_EQ(WhereX(), 11);
  EXPECT_EQ(WhereY(), 4);
  // Holds positions one step past each edge, a negative column, and (80, 25), which is on the
  // screen but not in the region. They are ignored, not clamped: the cursor stays at (11, 4).
  const int outside[][2] = {{0, 1}, {1, 0}, {12, 1}, {1, 5}, {-1, 2}, {80, 25}};
  for (const auto& p : outside) {
    GotoXY(p[0], p[1]);
    EXPECT_EQ(WhereX(), 11);
    EXPECT_EQ(WhereY(), 4);
  }
  GotoXY(2, 3);
  Write("y");
  // Region cell (2, 3) is screen column 10 + 2 - 1 = 11 and row 5 + 3 - 1 = 7.
  EXPECT_EQ(CellChar(11, 7), 'y');
}

// The one cell is the last column of the last row, so each character wraps and scrolls away at
// once, leaving a blank.
TEST_F(RegionTest, SingleCellRegionScrollsOnEveryCharacter) {
  ASSERT_TRUE(SetTextRegion(5, 5, 5, 5));
  Write("abc");
  EXPECT_EQ(CellChar(5, 5), ' ');
  EXPECT_EQ(CellChar(4, 5), ' ');
  EXPECT_EQ(CellChar(6, 5), ' ');
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
}

TEST_F(RegionTest, CursorIsPresentedInScreenCells) {
  // Keeps the arguments of the latest Present for the checks. The base method is still called, and
  // this-> is needed because the parameters hide the fields of the same names.
  struct Seen : MemoryBackend {
    void Present(const std::uint8_t* video, int col, int row, CursorScanLines shape) override {
      MemoryBackend::Present(video, col, row, shape);
      this->col = col;
      this->row = row;
      this->shape = shape;
    }
    int col = 0, row = 0;
    CursorScanLines shape = {};
  } seen;
  InitConsole(&seen);
  InitCursor();
  ASSERT_TRUE(SetTextRegion(10, 5, 20, 8));
  GotoXY(3, 2);
  BlockCursor();
  PresentScreen();
  // Column 10 + 3 - 1 = 12 and row 5 + 2 - 1 = 6, both counted from 1.
  EXPECT_EQ(seen.col, 12);
  EXPECT_EQ(seen.row, 6);
  EXPECT_EQ(seen.shape.start, 0);
  EXPECT_EQ(seen.shape.end, 7);
}

}  // namespace
}  // namespace console_test
