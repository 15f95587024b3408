// The text cursor's shape: hidden, normal (underline) and block, with the
// scan lines chosen by the display kind found at start-up.
#pragma once

#include <cstdint>

namespace lf::console {

// 0 monochrome, 1 colour; set by InitCursor from the BIOS video mode.
extern std::uint8_t VideoType;

void InitCursor();
void HideCursor();
void NormalCursor();
void BlockCursor();

}  // namespace lf::console
