// The viewer's commands: every key press and mouse action reduced to a code.
#pragma once

#include <cstdint>

namespace lf::viewer {

enum : std::uint8_t {
  cmdNone = 0,  // a key outside both tables: no caller acts on it
  cmdF1 = 1,
  cmdF2,
  cmdF3,
  cmdF4,
  cmdF5,
  cmdF6,
  cmdF7,
  cmdF8,
  cmdF9,
  cmdF10,
  cmdEnter = 11,
  cmdTab = 12,
  cmdBackspace = 13,
  cmdUp = 14,
  cmdDown = 15,
  cmdRight = 16,
  cmdLeft = 17,
  cmdDelete = 18,
  cmdInsert = 19,
  cmdHome = 20,
  cmdEnd = 21,
  cmdChar = 22,
  cmdDigit = 23,
  cmdSpace = 24,
  cmdPageUp = 25,
  cmdPageDown = 26,
  cmdEscape = 27,
};

// Start-up of the display engine: slows the mouse to one column per 128 mickeys.
void InitCommands();

// Waits for the next key or mouse action; never times out, never spins.
void ReadCommand(std::uint8_t& Key, bool& Extended, std::uint8_t& Command);

}  // namespace lf::viewer
