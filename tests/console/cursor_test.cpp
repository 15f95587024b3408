// The cursor shapes and the display kind they are chosen by.
#include "console/cursor.h"

#include <gtest/gtest.h>

#include "platform/screen/bios.h"

using namespace lf::platform;
using namespace lf::console;

namespace {

struct ShapeCase {
  int mode;
  std::uint8_t video_type;
  CursorScanLines hidden, normal, block;
};

// Each row runs the three shape calls under one video mode and compares start and end separately.
// Modes 3 and 2 expect equal results, so the shape follows the derived display kind and not the
// mode number itself.
TEST(CursorTest, ScanLinesFollowTheVideoMode) {
  const ShapeCase cases[] = {
      {7, 0, {0x20, 0x20}, {12, 13}, {0, 13}},  // monochrome
      {3, 1, {0x20, 0x20}, {6, 7}, {0, 7}},     // colour
      {2, 1, {0x20, 0x20}, {6, 7}, {0, 7}},     // monochrome-compatible mode on colour
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    SetBiosVideoMode(c.mode);
    // InitCursor derives VideoType from the BIOS mode, so the mode has to be set before it.
    InitCursor();
    EXPECT_EQ(VideoType, c.video_type);
    HideCursor();
    EXPECT_EQ(BiosCursorShape().start, c.hidden.start);
    EXPECT_EQ(BiosCursorShape().end, c.hidden.end);
    NormalCursor();
    EXPECT_EQ(BiosCursorShape().start, c.normal.start);
    EXPECT_EQ(BiosCursorShape().end, c.normal.end);
    BlockCursor();
    EXPECT_EQ(BiosCursorShape().start, c.block.start);
    EXPECT_EQ(BiosCursorShape().end, c.block.end);
  }
}

TEST(CursorTest, AnUnknownDisplayKindSendsZeroScanLines) {
  SetBiosVideoMode(3);
  InitCursor();
  // Changing the variable after InitCursor takes effect at the next shape call: with 2, neither
  // 12-13 nor 6-7 is chosen.
  VideoType = 2;
  NormalCursor();
  EXPECT_EQ(BiosCursorShape().start, 0);
  EXPECT_EQ(BiosCursorShape().end, 0);
  HideCursor();
  EXPECT_EQ(BiosCursorShape().start, 0x20);
  BlockCursor();
  EXPECT_EQ(BiosCursorShape().start, 0);
  EXPECT_EQ(BiosCursorShape().end, 0);
  // Mode 3 is still set, so this puts the kind back to 1.
  InitCursor();
  EXPECT_EQ(VideoType, 1);
}

}  // namespace
