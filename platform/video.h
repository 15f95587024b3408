// The text video memory: 80 x 25 cells of (character byte, attribute byte).
//
// This is what the window manager addresses directly and what the console
// text layer writes.  The console's backend presents it on the terminal; on
// the memory backend tests read it back.  Monochrome and colour adapters use
// the same array; only the rendering differs.
#pragma once

#include <cstdint>

namespace lf::platform {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kRowStride = kScreenCols * 2;  // bytes per row
inline constexpr int kVideoBytes = kScreenRows * kRowStride;

// The first byte of text page 0.  Cell (x, y), 1-based, lies at byte offset
// (y - 1) * 160 + (x - 1) * 2: its character, then its attribute.
std::uint8_t* VideoMemory();

// Fills the whole screen with blanks in light gray on black.
void VideoClear();

}  // namespace lf::platform
