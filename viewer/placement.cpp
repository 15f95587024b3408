#include "viewer/placement.h"

#include "console/console.h"
#include "format/records.h"

namespace lf::viewer {

void PlaceFrameWindow(std::uint8_t W, std::uint8_t L, std::string_view tag, std::uint8_t& X1,
                      std::uint8_t& Y1) {
  const console::TextRegion current = console::GetTextRegion();
  const int cursor_col = current.x1 + console::WhereX() - 1;
  const int cursor_row = current.y1 + console::WhereY() - 1;

  if (L == format::kMaxFrameLines) {
    Y1 = 1;
  } else {
    const int below = current.y2 + 1;  // the current window's bottom border row
    const int above = current.y1 - 1;  // its top border row
    const int height = L + kFrameBorderRows;
    const int max_y = platform::kScreenRows - height + 1;  // lowest top row that still fits
    const int c = cursor_row + 1;                          // the row just under the selected button
    int y;
    if (max_y >= below) {
      y = below;
    } else if (height <= above) {
      y = above - height + 1;
    } else if (max_y > c) {
      y = max_y;
    } else if (height < c) {
      y = 1;
    } else if (c < kMiddleRow) {
      y = max_y;
    } else {
      y = 1;
    }
    Y1 = static_cast<std::uint8_t>(y);
  }

  if (W == format::kMaxLineWidth) {
    X1 = 1;
  } else {
    const int right = current.x2 + 1;  // the current window's right border column
    const int left = current.x1 - 1;   // its left border column
    const int width = W + kFrameBorderCols;
    const int max_x = platform::kScreenCols - width + 1;  // rightmost left column that still fits
    const int length = static_cast<int>(tag.size());
    const int start = cursor_col - length;  // first column of the selected button
    const int last = cursor_col - 1;        // its last column
    const int mid = start + length / 2;
    int x;
    if (max_x >= right) {
      x = right;
    } else if (width <= left) {
      x = left - width + 1;
    } else if (max_x > last) {
      x = max_x;
    } else if (width < start) {
      x = 1;
    } else if (mid < kMiddleCol) {
      x = max_x;
    } else {
      x = 1;
    }
    X1 = static_cast<std::uint8_t>(x);
  }
}

void CentreFrameWindow(std::uint8_t W, std::uint8_t L, std::uint8_t& X1, std::uint8_t& Y1) {
  X1 = static_cast<std::uint8_t>((platform::kScreenCols - (W + kFrameBorderCols)) / 2 + 1);
  Y1 = static_cast<std::uint8_t>((platform::kScreenRows - (L + kFrameBorderRows)) / 2 + 1);
}

}  // namespace lf::viewer
