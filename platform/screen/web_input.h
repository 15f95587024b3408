// Browser input as the DOS keyboard and mouse driver would have given it.
//
// The page hands over what the browser reports: a key press by its
// KeyboardEvent key name ("Enter", "ArrowUp", "é"), the pointer by the cell
// under it and the buttons held, and the wheel by its steps.  WebInput turns
// them into the bytes a DOS program read from the keyboard (a CP437
// character, or 0 followed by the PC scan code) and into the mouse driver's
// state (buttons as bits, positions 8 units per cell).  It is pure: nothing
// here knows the browser, so the web backend's input is tested natively.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/screen/backend.h"
#include "platform/screen/mouse_reports.h"

namespace lf::platform {

class WebInput {
 public:
  // A key pressed without Ctrl, Alt or Meta (those belong to the browser:
  // copy, find in page, reload).  Answers whether the key was taken; a key
  // the keyboard of a PC had no byte for (Shift alone, a dead key, F11) is
  // left to the browser.
  bool Key(std::string_view key, bool shift);
  // The pointer over cell (col, row), 0-based, with these buttons held
  // (1 left, 2 right, 4 middle, as the browser and the DOS driver both
  // count them).  Cells off the screen are clamped to its edge.
  void Pointer(int col, int row, std::uint16_t buttons);
  // Wheel steps: negative away from the reader (up), positive towards.
  void Wheel(int steps);

  bool HasKey() const { return !keys_.empty(); }
  std::uint8_t PopKey();
  // Pointer or wheel reports that Mouse has not taken yet.
  bool MouseWaiting() const { return mouse_.Waiting(); }
  // A button held: the program repeats its command while it is, so a wait
  // for input must not outlast its timeout.
  bool ButtonsHeld() const { return mouse_.Latest().buttons != 0; }
  // The mouse state after what has arrived, read as a terminal's reports
  // are (mouse_reports.h): every press once, in order, both buttons as both.
  MouseReport Mouse() { return mouse_.Read(); }

 private:
  std::deque<std::uint8_t> keys_;
  MouseReports mouse_;
};

}  // namespace lf::platform
