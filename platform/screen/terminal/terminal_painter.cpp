#include "platform/screen/terminal/terminal_painter.h"

#include <cwchar>
#include <string_view>
#include <utility>

#include "platform/base/cp437.h"
#include "platform/screen/row_diff.h"
#include "platform/screen/video.h"

namespace lf::platform {

namespace {

// A run of blanks shorter than this is cheaper written than erased: the
// erase and the move past it cost about as much.
constexpr int kShortestErase = 9;

std::string Csi(int number, char final_byte) {
  return "\033[" + (number == 1 ? std::string() : std::to_string(number)) + final_byte;
}

}  // namespace

TerminalPainter::TerminalPainter(TerminalCapabilities capabilities)
    : caps_(std::move(capabilities)) {
  // A glyph the terminal's character widths do not give one column would
  // shift the rest of its row.
  for (int code = 0; code < 256; ++code) {
    const char32_t wc = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    const char byte = static_cast<char>(code);
    glyph_[code] = ::wcwidth(static_cast<wchar_t>(wc)) == 1
                       ? Cp437ToUtf8(std::string_view(&byte, 1))
                       : std::string("?");
  }
}

void TerminalPainter::Forget() {
  rendition_known_ = false;
  row_ = -1;
  col_ = -1;
}

bool TerminalPainter::Erasable(std::uint8_t code, const CellStyle& style) const {
  // An erase carries the background colour and nothing else: not reverse
  // video, and no colour at all on a terminal without them.
  return caps_.erases_in_background && !caps_.erase_run.empty() &&
         caps_.depth != ColorDepth::kNone && !style.reverse && !style.underline &&
         glyph_[code] == " ";
}

std::string TerminalPainter::Address(int row, int col) const {
  if (!caps_.ansi_moves) return ExpandCapability(caps_.move_to, row, col);
  if (row == 0 && col == 0) return "\033[H";
  return "\033[" + std::to_string(row + 1) + (col == 0 ? "" : ";" + std::to_string(col + 1)) + "H";
}

std::string TerminalPainter::Right(int columns) const {
  if (caps_.ansi_moves) return Csi(columns, 'C');
  if (caps_.move_right.empty()) return {};
  return ExpandCapability(caps_.move_right, columns);
}

std::string TerminalPainter::WriteThrough(const std::uint8_t* cells, int from, int to) const {
  std::string text;
  for (int col = from; col < to; ++col) {
    const std::uint8_t* cell = cells + col * 2;
    if (!rendition_known_ || StyleForCell(cell[0], cell[1], caps_.depth) != rendition_) return {};
    text += glyph_[cell[0]];
  }
  return text;
}

void TerminalPainter::MoveCursor(int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  std::string best = Address(row, col);
  if (row == row_ && col_ >= 0 && col_ < kPastEnd && col > col_) {
    std::string right = Right(col - col_);
    if (!right.empty() && right.size() < best.size()) best = std::move(right);
  }
  if (row_ >= 0 && (row == row_ || row == row_ + 1)) {
    // A carriage return also ends a wrap pending after the last column; the
    // line feed never scrolls, as it is never sent from the bottom row.
    std::string start = row == row_ ? "\r" : "\r\n";
    if (col > 0) {
      std::string right = Right(col);
      start = right.empty() ? std::string() : start + right;
    }
    if (!start.empty() && start.size() < best.size()) best = std::move(start);
  }
  out += best;
  row_ = row;
  col_ = col;
}

void TerminalPainter::SetRendition(const CellStyle& style, std::string& out) {
  if (rendition_known_ && style == rendition_) return;
  const bool colours = caps_.depth != ColorDepth::kNone;
  // A style goes off only with all of them.
  const bool reset = !rendition_known_ || (rendition_.bold && !style.bold) ||
                     (rendition_.reverse && !style.reverse) ||
                     (rendition_.underline && !style.underline);
  const bool all = reset || !rendition_known_;
  const bool new_bold = style.bold && (reset || !rendition_.bold);
  const bool new_reverse = style.reverse && (reset || !rendition_.reverse);
  const bool new_underline = style.underline && (reset || !rendition_.underline);
  const bool new_foreground = colours && (all || style.foreground != rendition_.foreground);
  const bool new_background = colours && (all || style.background != rendition_.background);
  if (caps_.ansi_renditions) {
    std::string params = reset ? "0" : "";
    auto add = [&params](int number) {
      if (!params.empty()) params += ';';
      params += std::to_string(number);
    };
    if (new_bold) add(1);
    if (new_reverse) add(7);
    if (new_underline) add(4);
    if (new_foreground) add(SgrColour(style.foreground, 30));
    if (new_background) add(SgrColour(style.background, 40));
    if (params == "0") params.clear();
    out += "\033[" + params + "m";
  } else {
    if (reset) out += caps_.normal;
    if (new_bold) out += caps_.bold;
    if (new_reverse) out += caps_.reverse;
    if (new_underline) out += caps_.underline;
    if (new_foreground) out += caps_.foreground[style.foreground & 15];
    if (new_background) out += caps_.background[style.background & 15];
  }
  rendition_ = style;
  rendition_known_ = true;
}

void TerminalPainter::Write(std::string_view text, std::string& out) {
  out += text;
  // Every glyph is one column: its UTF-8 bytes but the continuing ones.
  int columns = 0;
  for (char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (col_ >= 0) col_ = std::min(col_ + columns, kPastEnd);
}

void TerminalPainter::WriteCell(int row, int col, const std::uint8_t* cells, std::string& out) {
  const std::uint8_t* cell = cells + col * 2;
  if (caps_.wrap_waits && col_ == kPastEnd && row == row_ + 1 && col == 0) {
    // The glyph itself takes the cursor there.
    row_ = row;
    col_ = 0;
  }
  if (row_ == row && col_ >= 0 && col_ < col) {
    // A few cells between, already in the rendition, cost less written
    // again than a move over them.
    std::string between = WriteThrough(cells, col_, col);
    if (!between.empty() && between.size() <= Right(col - col_).size()) Write(between, out);
  }
  MoveCursor(row, col, out);
  SetRendition(StyleForCell(cell[0], cell[1], caps_.depth), out);
  out += glyph_[cell[0]];
  col_ = col + 1;
  if (col_ == kScreenCols) {
    // Past the last column the cursor waits for a wrap, or on a terminal
    // that wraps at once already stands at the next row's start.
    if (caps_.last_cell_scrolls) {
      ++row_;
      col_ = 0;
    } else {
      col_ = kPastEnd;
    }
  }
}

void TerminalPainter::BottomRightCell(const std::uint8_t* cells, std::string& out) {
  // Writing the bottom-right cell would scroll the screen: its glyph goes in
  // one column early and is pushed into place by inserting a blank before
  // it, where its neighbour is written again.  Without an insert the cell
  // is left as it is.
  if (caps_.insert_blank.empty()) return;
  const int row = kScreenRows - 1, col = kScreenCols - 2;
  const std::uint8_t* neighbour = cells + col * 2;
  const std::uint8_t* last = neighbour + 2;
  MoveCursor(row, col, out);
  SetRendition(StyleForCell(last[0], last[1], caps_.depth), out);
  out += glyph_[last[0]];
  col_ = col + 1;
  MoveCursor(row, col, out);
  out += caps_.insert_blank;
  SetRendition(StyleForCell(neighbour[0], neighbour[1], caps_.depth), out);
  out += glyph_[neighbour[0]];
  col_ = col + 1;
}

void TerminalPainter::Paint(const std::uint8_t* shown, const std::uint8_t* video,
                            std::string& out) {
  ForEachChangedRow(shown, video, [&](int row) {
    const std::uint8_t* now = video + row * kRowStride;
    const std::uint8_t* was = shown != nullptr ? shown + row * kRowStride : nullptr;
    auto same = [&](int col) {
      return was != nullptr && now[col * 2] == was[col * 2] && now[col * 2 + 1] == was[col * 2 + 1];
    };
    for (int col = 0; col < kScreenCols;) {
      if (same(col)) {
        ++col;
        continue;
      }
      const std::uint8_t* cell = now + col * 2;
      const CellStyle style = StyleForCell(cell[0], cell[1], caps_.depth);
      if (Erasable(cell[0], style)) {
        // The blanks alike from here, short of the row's last cell.
        int end = col + 1;
        while (end < kScreenCols - 1 && Erasable(now[end * 2], style) &&
               StyleForCell(now[end * 2], now[end * 2 + 1], caps_.depth) == style) {
          ++end;
        }
        if (end - col >= kShortestErase) {
          MoveCursor(row, col, out);
          SetRendition(style, out);
          out +=
              caps_.ansi_moves ? Csi(end - col, 'X') : ExpandCapability(caps_.erase_run, end - col);
          col = end;
          continue;
        }
      }
      if (row == kScreenRows - 1 && col == kScreenCols - 1 && caps_.last_cell_scrolls) {
        BottomRightCell(now, out);
      } else {
        WriteCell(row, col, now, out);
      }
      ++col;
    }
  });
}

}  // namespace lf::platform
