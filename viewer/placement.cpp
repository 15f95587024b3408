#include "viewer/placement.h"

#include "console/console.h"
#include "format/records.h"

namespace lf::viewer {

namespace {

// Where the selected button lies along one axis of the screen.
struct ButtonSpan {
  int first;  // its first column (row)
  int last;   // its last
  int mid;    // its middle
};

// The placement rule, the same across and down: the new window's first
// column (row), for a window of `size` cells with its borders.  It goes
// beside the current window when it fits after it (`after` is the current
// window's far border), else before it (`before`, its near border); else it
// keeps clear of the selected button: to the screen's far edge when that
// leaves the button uncovered, to the near edge when the window fits before
// the button, and otherwise to the edge away from the half the button is in.
std::uint8_t PlaceOnAxis(int size, int screen, int before, int after, ButtonSpan button,
                         int middle) {
  const int far = screen - size + 1;  // the last first cell that still fits
  int at;
  if (far >= after) {
    at = after;
  } else if (size <= before) {
    at = before - size + 1;
  } else if (far > button.last) {
    at = far;
  } else if (size < button.first) {
    at = 1;
  } else if (button.mid < middle) {
    at = far;
  } else {
    at = 1;
  }
  return static_cast<std::uint8_t>(at);
}

}  // namespace

void PlaceFrameWindow(std::uint8_t w, std::uint8_t l, std::string_view tag, std::uint8_t& X1,
                      std::uint8_t& Y1) {
  const console::TextRegion current = console::GetTextRegion();
  const int cursor_col = current.x1 + console::WhereX() - 1;
  const int cursor_row = current.y1 + console::WhereY() - 1;

  if (l == format::kMaxFrameLines) {
    Y1 = 1;
  } else {
    // Down the screen the selected button is one row: the one just under it.
    const int c = cursor_row + 1;
    Y1 = PlaceOnAxis(l + kFrameBorderRows, platform::kScreenRows, current.y1 - 1, current.y2 + 1,
                     {.first = c, .last = c, .mid = c}, kMiddleRow);
  }

  if (w == format::kMaxLineWidth) {
    X1 = 1;
  } else {
    const int length = static_cast<int>(tag.size());
    const int start = cursor_col - length;  // first column of the selected button
    X1 = PlaceOnAxis(w + kFrameBorderCols, platform::kScreenCols, current.x1 - 1, current.x2 + 1,
                     {.first = start, .last = cursor_col - 1, .mid = start + length / 2},
                     kMiddleCol);
  }
}

void CentreFrameWindow(std::uint8_t w, std::uint8_t l, std::uint8_t& X1, std::uint8_t& Y1) {
  X1 = static_cast<std::uint8_t>((platform::kScreenCols - (w + kFrameBorderCols)) / 2 + 1);
  Y1 = static_cast<std::uint8_t>((platform::kScreenRows - (l + kFrameBorderRows)) / 2 + 1);
}

}  // namespace lf::viewer
