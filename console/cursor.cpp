#include "console/cursor.h"

#include "platform/screen/bios.h"

namespace lf::console {

std::uint8_t VideoType = 1;

namespace {

// Start line bit 5 asks the BIOS to switch the cursor off.
constexpr std::uint8_t kHiddenLines = 0x20;

}  // namespace

void InitCursor() {
  VideoType = platform::BiosVideoMode() == 7 ? 0 : 1;
}

void HideCursor() {
  platform::BiosSetCursorShape(kHiddenLines, kHiddenLines);
}

// Cells are 14 scan lines high on a monochrome display and 8 on a colour one;
// the normal cursor is their last two lines, the block all of them.  A
// display kind other than these two sends 0 and 0, as the register block is
// cleared before each call.
void NormalCursor() {
  switch (VideoType) {
    case 0:
      platform::BiosSetCursorShape(12, 13);
      break;
    case 1:
      platform::BiosSetCursorShape(6, 7);
      break;
    default:
      platform::BiosSetCursorShape(0, 0);
      break;
  }
}

void BlockCursor() {
  switch (VideoType) {
    case 0:
      platform::BiosSetCursorShape(0, 13);
      break;
    case 1:
      platform::BiosSetCursorShape(0, 7);
      break;
    default:
      platform::BiosSetCursorShape(0, 0);
      break;
  }
}

}  // namespace lf::console
