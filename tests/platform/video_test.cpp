// Where a cell lies in the video memory, and which rectangles it holds:
// every reader and writer of the cells relies on these two.
#include "platform/screen/video.h"

#include <gtest/gtest.h>

using namespace lf::platform;

namespace {

TEST(VideoTest, CellOffsetsRunRowByRow) {
  EXPECT_EQ(CellOffset(1, 1), 0);
  EXPECT_EQ(CellOffset(2, 1), 2);
  EXPECT_EQ(CellOffset(1, 2), 160);
  EXPECT_EQ(CellOffset(kScreenCols, kScreenRows), kVideoBytes - kCellBytes);
}

TEST(VideoTest, OnlyRectanglesOnTheScreenPass) {
  const struct {
    CellRect rect;
    bool on_screen;
  } cases[] = {
      {.rect = {1, 1, 80, 25}, .on_screen = true},    // the whole screen
      {.rect = {80, 25, 80, 25}, .on_screen = true},  // the last cell alone
      {.rect = {0, 1, 10, 10}, .on_screen = false},   // left of column 1
      {.rect = {1, 0, 10, 10}, .on_screen = false},   // above row 1
      {.rect = {1, 1, 81, 10}, .on_screen = false},   // right of column 80
      {.rect = {1, 1, 10, 26}, .on_screen = false},   // below row 25
      {.rect = {5, 1, 4, 10}, .on_screen = false},    // right edge left of the left one
      {.rect = {1, 5, 10, 4}, .on_screen = false},    // bottom above the top
  };
  for (const auto& c : cases) {
    const CellRect& r = c.rect;
    SCOPED_TRACE(testing::Message() << r.x1 << "," << r.y1 << " to " << r.x2 << "," << r.y2);
    EXPECT_EQ(r.OnScreen(), c.on_screen);
  }
  EXPECT_FALSE((CellRect{1, 1, 41, 12}.Within(40, 12)));
  EXPECT_TRUE((CellRect{1, 1, 40, 12}.Within(40, 12)));
}

TEST(VideoTest, ASavedAreaHoldsTwoBytesACell) {
  EXPECT_EQ((CellRect{1, 1, 80, 25}.Bytes()), static_cast<std::size_t>(kVideoBytes));
  EXPECT_EQ((CellRect{3, 2, 9, 5}.Bytes()), 7u * 4u * 2u);
  EXPECT_EQ((CellRect{10, 10, 10, 10}.Bytes()), 2u);
}

}  // namespace
