// What a terminal is sent to show the video memory: the least that turns the
// screen it shows into the new one.
//
// Only the cells that changed go out.  Every cell keeps its own colours and
// styles, but a change of rendition goes out once per run of cells alike,
// as one sequence where the terminal speaks ANSI's (only what changed, or a
// reset and the whole rendition when a style has to go off).  A run of
// blanks is erased in its own background where the terminal's description
// says an erase fills with the current one; its last cell is written all the
// same, so that a terminal that keeps rows only as far as they were written
// (tmux, in what it captures) holds every cell of the row in its colours.
// The cursor goes the shortest way: the cells between written again, columns
// to the right, a carriage return and line feed, or an address; where the
// terminal holds a wrap after the last column, a row written to its end
// runs on into the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/terminal/terminal_style.h"
#include "platform/screen/terminal/terminal_type.h"

namespace lf::platform {

class TerminalPainter {
 public:
  explicit TerminalPainter(TerminalCapabilities capabilities);

  // Appends to out what turns the screen from `shown` (the 80 x 25 cells the
  // terminal shows; nullptr when that is not known) into `video`.
  void Paint(const std::uint8_t* shown, const std::uint8_t* video, std::string& out);
  // Appends what puts the cursor on (row, col), counted from 0.
  void MoveCursor(int row, int col, std::string& out);
  // Appends what sets the rendition of the cells written next.
  void SetRendition(const CellStyle& style, std::string& out);
  // Text written with the current rendition at the cursor, within one row.
  void Write(std::string_view text, std::string& out);
  // The terminal's cursor and rendition are no longer known (it was
  // cleared, resized or written by someone else).
  void Forget();

  const TerminalCapabilities& Capabilities() const { return caps_; }

 private:
  // The cursor stands after the last column (a wrap may be pending).
  static constexpr int kPastEnd = 80;

  bool Erasable(std::uint8_t code, const CellStyle& style) const;
  void WriteCell(int row, int col, const std::uint8_t* cells, std::string& out);
  // The cells from `from` up to `to` (not included) of a row, as written
  // with the current rendition; empty when one of them has another.
  std::string WriteThrough(const std::uint8_t* cells, int from, int to) const;
  std::string Address(int row, int col) const;
  std::string Right(int columns) const;
  void BottomRightCell(const std::uint8_t* cells, std::string& out);

  TerminalCapabilities caps_;
  std::array<std::string, 256> glyph_;  // UTF-8, one column wide
  bool rendition_known_ = false;
  CellStyle rendition_;
  int row_ = -1;  // the cursor; -1 when unknown
  int col_ = -1;
};

}  // namespace lf::platform
