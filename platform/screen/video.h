// The text video memory: 80 x 25 cells of (character byte, attribute byte).
//
// This is what the window manager addresses directly and what the console
// text layer writes.  The console's backend presents it on the terminal; on
// the memory backend tests read it back.  Monochrome and colour adapters use
// the same array; only the rendering differs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lf::platform {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kCellBytes = 2;                         // the character, then its attribute
inline constexpr int kRowStride = kScreenCols * kCellBytes;  // bytes per row
inline constexpr int kVideoBytes = kScreenRows * kRowStride;

// The byte offset of cell (x, y), 1-based, in the video memory: 160 bytes a
// row, 2 a cell.
constexpr int CellOffset(int x, int y) {
  return (y - 1) * kRowStride + (x - 1) * kCellBytes;
}

// A rectangle of screen cells, 1-based, both corners included.
struct CellRect {
  int x1, y1, x2, y2;

  constexpr int Width() const { return x2 - x1 + 1; }
  constexpr int Height() const { return y2 - y1 + 1; }
  // True when it is not empty and lies within `cols` x `rows` cells.
  constexpr bool Within(int cols, int rows) const {
    return x1 >= 1 && x1 <= x2 && x2 <= cols && y1 >= 1 && y1 <= y2 && y2 <= rows;
  }
  // True when the video memory holds it: nothing outside the 80 x 25 cells
  // is ever addressed through a rectangle that passes this.
  constexpr bool OnScreen() const { return Within(kScreenCols, kScreenRows); }
  // The bytes of its cells, row by row: the size of a saved area.
  constexpr std::size_t Bytes() const {
    return static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()) * kCellBytes;
  }
};

// The first byte of text page 0; cell (x, y) lies at CellOffset(x, y).
std::uint8_t* VideoMemory();

// Fills the whole screen with blanks in light gray on black.
void VideoClear();

}  // namespace lf::platform
