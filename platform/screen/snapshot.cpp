/*
 * Reads the video memory afresh on each call, rows and columns counted from 1, and turns its
 * character bytes into UTF-8 or its attribute bytes into hex digits.
 */
#include "platform/screen/snapshot.h"

#include <string_view>

#include "platform/base/cp437.h"
#include "platform/screen/video.h"

namespace lf::platform {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

std::string RowText(int row) {
  std::string bytes;
  bytes.reserve(kScreenCols);
  for (int col = 1; col <= kScreenCols; ++col) {
    bytes += static_cast<char>(VideoMemory()[CellOffset(col, row)]);
  }
  return Cp437ToUtf8(bytes);
}

}  // namespace

std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    text += RowText(row);
    text += '\n';
  }
  return text;
}

std::string ScreenAttributes() {
  const std::uint8_t* video = VideoMemory();
  std::string text;
  text.reserve(kScreenRows * (kScreenCols * 2 + 1));  // two hex digits a cell, then '\n'
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      // The attribute is the byte right after the cell's character code.
      std::uint8_t attr = video[CellOffset(col, row) + 1];
      // For 0x1F the shift gives 1 and the mask 15, so "1F" is appended.
      text += kHexDigits[attr >> 4];
      text += kHexDigits[attr & 0x0F];
    }
    text += '\n';
  }
  return text;
}

std::string ScreenRow(int row) {
  // RowText checks no range itself; row 0 or 26 yields an empty string here.
  if (row < 1 || row > kScreenRows) return std::string();
  return RowText(row);
}

}  // namespace lf::platform
