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

// Where the last command came from.  The callers that point with the mouse
// (a click on a button, the wheel in a list) look at it; for everyone else a
// click is Enter and a wheel step is Up or Down, like the keys.
enum : std::uint8_t {
  srcKeyboard = 0,
  srcMouseButton,    // a left, right or both buttons press
  srcMouseMovement,  // the pointer moved sideways
  srcMouseWheel,     // one step of the wheel: cmdUp away from the reader, cmdDown towards
};
extern std::uint8_t command_source;
// For a mouse button command: the screen cell (1-based) under the pointer.
extern int pointer_column, pointer_row;

// Start-up of the display engine: slows the mouse to one column per 128 mickeys.
void InitCommands();

// Waits for the next key or mouse action; never times out, never spins.
void ReadCommand(std::uint8_t& Key, bool& Extended, std::uint8_t& Command);

}  // namespace lf::viewer
