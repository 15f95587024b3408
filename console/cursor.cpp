#include "console/cursor.h"

#include "platform/screen/bios.h"

namespace lf::console {

std::uint8_t VideoType = 1;

namespace {

// Start line bit 5 asks the BIOS to switch the cursor off.
constexpr std::uint8_t kHiddenLines = 0x20;

// Cells are 14 scan lines high on a monochrome display and 8 on a colour
// one; the cursor covers the cell's last `lines` scan lines (0: all of
// them).  A display kind other than these two sends 0 and 0, as the
// register block is cleared before each call.
void CursorOfLastLines(int lines) {
  int last = 0;
  switch (VideoType) {
    case 0:
      last = 13;
      break;
    case 1:
      last = 7;
      break;
    default:
      platform::BiosSetCursorShape(0, 0);
      return;
  }
  platform::BiosSetCursorShape(static_cast<std::uint8_t>(lines == 0 ? 0 : last - lines + 1),
                               static_cast<std::uint8_t>(last));
}

}  // namespace

void InitCursor() {
  VideoType = platform::BiosVideoMode() == 7 ? 0 : 1;
}

void HideCursor() {
  platform::BiosSetCursorShape(kHiddenLines, kHiddenLines);
}

// The normal cursor is the cell's last two scan lines, the block all of them.
void NormalCursor() {
  CursorOfLastLines(2);
}

void BlockCursor() {
  CursorOfLastLines(0);
}

}  // namespace lf::console
