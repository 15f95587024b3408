// How the cells look on a terminal: the colours and styles of an
// attribute, the last screen as text, the cursor's visibility, the
// too-small message.  Pure functions, so they are tested without a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/bios.h"

namespace lf::platform {

// How many colours the terminal can show.
enum class ColorDepth { kNone, kEight, kSixteen };

// How one attribute byte is drawn.  `foreground` and `background` are curses
// colour numbers, `pair` the colour pair that holds them (0 without colours).
// Without colours the attribute is told by its lightness and hue: reverse
// where the background is the lighter colour, bold for a bright foreground,
// underlined for a coloured one (neither black, gray nor white), so that
// buttons in colour stand apart from text in white or gray.
struct CellStyle {
  int foreground = 0;
  int background = 0;
  int pair = 0;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool operator==(const CellStyle&) const = default;
};
CellStyle StyleForAttribute(std::uint8_t attr, ColorDepth depth);
// The style of a cell: its attribute's, except that a blank or a
// line-drawing glyph (shades, box lines and blocks, codes 176 to 223) is
// never underlined: rows of a window in a coloured text would be lined
// through, and the underline would run into a border's lines.
CellStyle StyleForCell(std::uint8_t code, std::uint8_t attr, ColorDepth depth);

// The first `rows` rows of the cells as text for a terminal: lines of UTF-8
// glyphs with SGR colour codes, each ended by plain attributes and CR LF.
// This is how the last screen is left on a terminal whose curses screen
// vanishes at the end.
std::string ScreenAsAnsiText(const std::uint8_t* video, ColorDepth depth, int rows = 25);

// The rows of the last screen worth leaving behind: up to the last row that
// shows anything (a glyph or a coloured background), and at least up to the
// cursor's row, so the shell's prompt follows what the program wrote without
// scrolling its first rows away on a terminal of exactly 25 rows.
int RowsInUse(const std::uint8_t* video, int cursor_row);

// curs_set's visibility for the BIOS cursor shape: 0 hidden (start line bit
// 5), 2 block (start line 0), 1 the underline otherwise.
int CursorVisibility(CursorScanLines shape);

// The too-small message for a terminal of cols x rows, cut into lines of at
// most cols characters at blanks (no more lines than rows).
std::vector<std::string> TooSmallMessage(int cols, int rows);

}  // namespace lf::platform
