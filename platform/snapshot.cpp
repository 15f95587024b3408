/*
 * Reads the text video memory out as strings, the characters converted to UTF-8 or the attributes
 * as two hexadecimal digits a cell, without changing it.
 */
#include "platform/snapshot.h"

#include <string_view>

#include "platform/cp437.h"
#include "platform/video.h"

namespace lf::platform {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

std::string RowText(int row) {
  // Rows count from 1 here, so row 2 starts at byte 160; the caller keeps the row within 1 to 25.
  const std::uint8_t* cell = VideoMemory() + (row - 1) * kRowStride;
  std::string bytes;
  bytes.reserve(kScreenCols);
  for (int col = 0; col < kScreenCols; ++col) bytes += static_cast<char>(cell[col * 2]);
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
  text.reserve(kScreenRows * (kScreenCols * 2 + 1));
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenCols; ++col) {
      std::uint8_t attr = video[row * kRowStride + col * 2 + 1];
      text += kHexDigits[attr >> 4];
      text += kHexDigits[attr & 0x0F];
    }
    text += '\n';
  }
  return text;
}

std::string ScreenRow(int row) {
  // RowText does no range check, so row 0 or 26 must stop here.
  if (row < 1 || row > kScreenRows) return std::string();
  return RowText(row);
}

}  // namespace lf::platform
