#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include "platform/screen/terminal/terminal_style.h"

#include <ncursesw/curses.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/screen/video.h"

namespace lf::platform {

namespace {

// CGA colour numbers 0 to 7 (black, blue, green, cyan, red, magenta, brown,
// light gray) as curses numbers them.
constexpr int kCgaToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The sixteen text colours ranked from dark to light, for the monochrome
// rendering: black, blue, green, cyan, red, magenta, brown, light gray, dark
// gray, light blue, light green, light cyan, light red, light magenta,
// yellow, white.
constexpr int kLightness[16] = {0, 1, 4, 5, 2, 3, 4, 9, 5, 6, 10, 11, 7, 8, 12, 13};

}  // namespace

CellStyle StyleForAttribute(std::uint8_t attr, ColorDepth depth) {
  CellStyle style;
  int fg = attr & 0x0F;
  int bg = attr >> 4;  // the blink bit gives the eight light backgrounds
  switch (depth) {
    case ColorDepth::kSixteen:
      style.foreground = kCgaToCurses[fg & 7] + (fg & 8);
      style.background = kCgaToCurses[bg & 7] + (bg & 8);
      style.pair = style.foreground + 16 * style.background;
      break;
    case ColorDepth::kEight:
      style.foreground = kCgaToCurses[fg & 7];
      style.background = kCgaToCurses[bg & 7];
      style.pair = style.foreground + 8 * style.background;
      style.bold = (fg & 8) != 0;
      break;
    case ColorDepth::kNone:
      style.reverse = kLightness[bg] > kLightness[fg];
      style.bold = (fg & 8) != 0 && !style.reverse;
      style.underline = (fg & 7) != 0 && (fg & 7) != 7;
      break;
  }
  return style;
}

CellStyle StyleForCell(std::uint8_t code, std::uint8_t attr, ColorDepth depth) {
  CellStyle style = StyleForAttribute(attr, depth);
  bool blank = code == ' ' || code == 0 || code == 0xFF;
  if (blank || (code >= 0xB0 && code <= 0xDF)) style.underline = false;
  return style;
}

int RowsInUse(const std::uint8_t* video, int cursor_row) {
  int rows = std::clamp(cursor_row, 0, kScreenRows);
  for (int row = kScreenRows; row > rows; --row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const std::uint8_t* cell = video + CellOffset(col, row);
      std::uint8_t ch = cell[0], attr = cell[1];
      if ((ch != ' ' && ch != 0) || (attr & 0x70) != 0) return row;
    }
  }
  return rows;
}

std::string ScreenAsAnsiText(const std::uint8_t* video, ColorDepth depth, int rows) {
  std::string out;
  for (int row = 0; row < std::min(rows, kScreenRows); ++row) {
    int shown_key = -1;
    for (int col = 1; col <= kScreenCols; ++col) {
      const std::uint8_t* cell = video + CellOffset(col, row + 1);
      CellStyle style = StyleForCell(cell[0], cell[1], depth);
      // The attribute, and whether a blank or a line-drawing glyph left out
      // its underline.
      int key = cell[1] | (style.underline ? 0x100 : 0);
      if (key != shown_key) {
        shown_key = key;
        out += "\033[0";
        if (style.bold) out += ";1";
        if (style.reverse) out += ";7";
        if (style.underline) out += ";4";
        if (depth != ColorDepth::kNone) {
          // Curses colour numbers are the ANSI ones; 8 to 15 the bright set.
          auto sgr = [](int color, int dark, int bright) {
            return std::to_string(color < 8 ? dark + color : bright + color - 8);
          };
          out += ";" + sgr(style.foreground, 30, 90) + ";" + sgr(style.background, 40, 100);
        }
        out += 'm';
      }
      out += Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(cell), 1));
    }
    // Plain attributes again before the line end, so no colour runs on
    // into the next line.
    out += "\033[0m\r\n";
  }
  return out;
}

int CursorVisibility(CursorScanLines shape) {
  if (shape.start & 0x20) return 0;
  if (shape.start == 0) return 2;
  return 1;
}

std::vector<std::string> TooSmallMessage(int cols, int rows) {
  std::string text = "Lanternfolio needs a terminal of at least 80 x 25 characters; this one is " +
                     std::to_string(cols) + " x " + std::to_string(rows) + ". Please enlarge it.";
  std::vector<std::string> lines;
  if (cols < 1 || rows < 1) return lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    // A word wider than the terminal is cut.
    while (word.size() > static_cast<std::size_t>(cols)) {
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(word.substr(0, cols));
      word.erase(0, cols);
    }
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= static_cast<std::size_t>(cols)) {
      line += ' ' + word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(rows);
  return lines;
}

}  // namespace lf::platform
