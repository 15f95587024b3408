// Video memory access: the adapter checks, word copies and saved screen
// rectangles in their row-by-row layout.
#include "window/screen.h"

#include <vector>

#include "platform/base/heap.h"
#include "platform/screen/bios.h"
#include "platform/screen/video.h"
#include "tests/window/window_fixture.h"

using namespace lf::platform;
using namespace lf::window;

namespace {

class ScreenTest : public WindowTest {};

// The count is in bytes, but whole words are copied: 5 gives two words, 4 bytes, and 1 gives none.
// The 200-byte buffers are longer than the largest count, so bytes written past the end would
// show.
TEST_F(ScreenTest, CopiesCountDivTwoWords) {
  const struct {
    std::uint16_t count;
    int copied;
  } kCases[] = {{0, 0}, {1, 0}, {2, 2}, {5, 4}, {160, 160}};
  for (const auto& c : kCases) {
    std::vector<std::uint8_t> source(200, 0xAA), to(200, 0), from(200, 0);
    MoveToScreen(source.data(), to.data(), c.count);
    MoveFromScreen(source.data(), from.data(), c.count);
    for (int i = 0; i < 200; ++i) {
      const std::uint8_t want = i < c.copied ? 0xAA : 0;
      ASSERT_EQ(to[i], want) << "count " << c.count << " byte " << i;
      ASSERT_EQ(from[i], want) << "count " << c.count << " byte " << i;
    }
  }
}

TEST_F(ScreenTest, SavedAreaHoldsTheCellsRowByRow) {
  FillScreenPattern();
  const std::vector<std::uint8_t> original = VideoCells();
  const std::size_t free_before = MemAvail();
  std::uint8_t* buffer = nullptr;
  SaveScreenArea(3, 2, 9, 5, buffer);
  ASSERT_NE(buffer, nullptr);
  // Columns 3 to 9 and rows 2 to 5 are 7 by 4 cells of two bytes, 56 bytes.
  EXPECT_EQ(free_before - MemAvail(), 7u * 4u * 2u);
  for (int y = 2; y <= 5; ++y) {
    for (int x = 3; x <= 9; ++x) {
      // Rows are packed without gaps, 14 bytes each. Cell 4,3 is at 1 * 14 + 1 * 2 = 16 in the
      // buffer and at 2 * 160 + 3 * 2 = 326 on the screen.
      const int at = (y - 2) * 7 * 2 + (x - 3) * 2;
      ASSERT_EQ(buffer[at], original[(y - 1) * 160 + (x - 1) * 2]) << x << "," << y;
      ASSERT_EQ(buffer[at + 1], original[(y - 1) * 160 + (x - 1) * 2 + 1]) << x << "," << y;
    }
  }

  // Blanks the screen so that the cells brought back can be told from cells that were never
  // touched.
  VideoClear();
  RestoreScreenArea(3, 2, 9, 5, buffer);
  // Restoring uses the buffer up: the memory returns to the heap and the caller's pointer becomes
  // null.
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(MemAvail(), free_before);
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      const bool inside = x >= 3 && x <= 9 && y >= 2 && y <= 5;
      const int i = (y - 1) * 160 + (x - 1) * 2;
      const std::uint8_t want_char = inside ? original[i] : ' ';
      const std::uint8_t want_attr = inside ? original[i + 1] : 0x07;
      ASSERT_EQ(VideoCells()[i], want_char) << x << "," << y;
      ASSERT_EQ(VideoCells()[i + 1], want_attr) << x << "," << y;
    }
  }
}

TEST_F(ScreenTest, WholeScreenTakesFourThousandBytes) {
  const std::size_t free_before = MemAvail();
  std::uint8_t* buffer = nullptr;
  SaveScreenArea(1, 1, 80, 25, buffer);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(free_before - MemAvail(), 4000u);
  RestoreScreenArea(1, 1, 80, 25, buffer);
  EXPECT_EQ(MemAvail(), free_before);
}

TEST_F(ScreenTest, FailedSaveYieldsNil) {
  // Starts as some non-null value, so the null seen after the failed save must have been stored by
  // SaveScreenArea.
  std::uint8_t* buffer = reinterpret_cast<std::uint8_t*>(&buffer);
  HeapFailAfter(1);
  SaveScreenArea(1, 1, 80, 25, buffer);
  EXPECT_EQ(buffer, nullptr);
  const std::vector<std::uint8_t> screen = VideoCells();
  RestoreScreenArea(1, 1, 80, 25, buffer);  // nothing saved: nothing happens
  EXPECT_TRUE(screen == VideoCells());
}

TEST_F(ScreenTest, AdapterFollowsTheVideoMode) {
  SetBiosVideoMode(7);
  EXPECT_TRUE(IsMonochrome());
  SetBiosVideoMode(3);
  EXPECT_FALSE(IsMonochrome());
  EXPECT_TRUE(HasEgaBios());
  for (int mode : {3, 7}) {
    SetBiosVideoMode(mode);
    // Set to true first, so that the false seen afterwards must come from InitVideo. VideoBase has
    // to be the same address in both modes.
    CheckSnow = true;
    InitVideo();
    EXPECT_FALSE(CheckSnow) << "mode " << mode;
    EXPECT_EQ(VideoBase, VideoMemory());
  }
}

}  // namespace
