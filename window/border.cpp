// Window borders with their titles and footers, written straight into video
// memory: one move per border line, one cell per side cell.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/screen/video.h"
#include "window/screen.h"

namespace lf::window {

namespace {

// A cell word lands in memory as character byte, then attribute byte.
struct Cell {
  std::uint8_t ch;
  std::uint8_t attr;
};
static_assert(sizeof(Cell) == 2);

// The border character of position n (1 to 8): a short string repeats its
// last character for the positions past its end.
std::uint8_t BorderChar(std::string_view border, int n) {
  const int last = static_cast<int>(border.size());
  return static_cast<std::uint8_t>(border[std::min(n, last) - 1]);
}

// The cell where a text of `length` characters starts on a line of `width`
// cells.
//
// Left alignment starts at cell 2, right alignment ends at cell width - 1,
// centring puts an odd surplus cell on the right.  A centred or right-aligned
// text too long for the line would start left of cell 2 (or, computed as a
// byte, far past the line and vanish): it starts at cell 2 instead and is cut
// before the right corner, as left-aligned texts are, so a long frame title
// in a narrow window still shows its beginning.  Unknown alignments count as
// left.
int TextStart(int width, int length, std::uint8_t align) {
  int start = 2;
  if (align == 1) start = (width - length) / 2 + 1;  // truncates toward zero
  if (align == 2) start = width - length;
  return std::max(start, 2);
}

// One border line of `width` cells: the text from its start cell, filler
// between the corners, then the corners (when width = 1 the right corner
// wins).
void BuildLine(Cell* line, int width, std::string_view text, std::uint8_t align,
               std::uint8_t filler, std::uint8_t left, std::uint8_t right, std::uint8_t border_attr,
               std::uint8_t text_attr) {
  const int length = static_cast<int>(text.size());
  const int start = TextStart(width, length, align);
  int next = 0;  // the text's characters are taken in order from its first
  for (int k = 2; k <= width - 1; ++k) {
    if (k >= start && k <= start + length - 1) {
      line[k - 1] = {static_cast<std::uint8_t>(text[next++]), text_attr};
    } else {
      line[k - 1] = {filler, border_attr};
    }
  }
  line[0] = {left, border_attr};
  line[width - 1] = {right, border_attr};
}

std::uint8_t* CellAddress(int x, int y) {
  return VideoBase + platform::CellOffset(x, y);
}

}  // namespace

void DrawWindowBorder(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
                      std::string_view Border, std::string_view Title, std::string_view Footer,
                      std::uint8_t TitleAlign, std::uint8_t FooterAlign, std::uint8_t BorderAttr,
                      std::uint8_t TitleAttr, std::uint8_t FooterAttr) {
  // Only rectangles the video memory holds are drawn.
  const platform::CellRect area{X1, Y1, X2, Y2};
  if (!area.OnScreen()) return;
  if (Border.empty()) Border = " ";
  const int w = area.Width();
  const auto row_bytes = static_cast<std::uint16_t>(w * platform::kCellBytes);
  Cell line[platform::kScreenCols];

  BuildLine(line, w, Title, TitleAlign, BorderChar(Border, 2), BorderChar(Border, 1),
            BorderChar(Border, 3), BorderAttr, TitleAttr);
  MoveToScreen(reinterpret_cast<const std::uint8_t*>(line), CellAddress(X1, Y1), row_bytes);

  // A window of one row shows only this line.
  BuildLine(line, w, Footer, FooterAlign, BorderChar(Border, 6), BorderChar(Border, 7),
            BorderChar(Border, 5), BorderAttr, FooterAttr);
  MoveToScreen(reinterpret_cast<const std::uint8_t*>(line), CellAddress(X1, Y2), row_bytes);

  // In a window of one column the right side replaces the left.
  const Cell left = {BorderChar(Border, 8), BorderAttr};
  const Cell right = {BorderChar(Border, 4), BorderAttr};
  for (int y = Y1 + 1; y <= Y2 - 1; ++y) {
    MoveToScreen(reinterpret_cast<const std::uint8_t*>(&left), CellAddress(X1, y), 2);
    MoveToScreen(reinterpret_cast<const std::uint8_t*>(&right), CellAddress(X2, y), 2);
  }
}

}  // namespace lf::window
