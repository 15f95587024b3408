// The viewer's commands: one routine that waits for the reader and reduces a
// key or a mouse action to a command code, so that the navigation loop, the
// instructions window and the low-memory dialog all read input the same way.
#include "viewer/commands.h"

#include "console/console.h"
#include "console/mouse.h"

namespace lf::viewer {

namespace {

struct KeyCommand {
  std::uint8_t code;
  std::uint8_t command;
};

// Extended keys by their scan code (the byte after the 0); F1 to F10 are the
// run 59 to 68.
constexpr KeyCommand kExtendedKeys[] = {
    {71, cmdHome}, {72, cmdUp},   {73, cmdPageUp},   {75, cmdLeft},   {77, cmdRight},
    {79, cmdEnd},  {80, cmdDown}, {81, cmdPageDown}, {82, cmdInsert}, {83, cmdDelete},
};

// Ordinary characters with a command of their own; the digits and the other
// printable characters are ranges.
constexpr KeyCommand kOrdinaryKeys[] = {
    {8, cmdBackspace}, {9, cmdTab}, {13, cmdEnter}, {27, cmdEscape}, {32, cmdSpace},
};

std::uint8_t ExtendedCommand(std::uint8_t scan_code) {
  if (scan_code >= 59 && scan_code <= 68)
    return static_cast<std::uint8_t>(cmdF1 + (scan_code - 59));
  for (const KeyCommand& key : kExtendedKeys)
    if (key.code == scan_code) return key.command;
  return cmdNone;  // Alt and Shift combinations and the like
}

std::uint8_t CharacterCommand(std::uint8_t c) {
  for (const KeyCommand& key : kOrdinaryKeys)
    if (key.code == c) return key.command;
  if (c >= '0' && c <= '9') return cmdDigit;
  if (c >= 33) return cmdChar;  // 33 to 47 and 58 to 255: letters included
  return cmdNone;               // the other control characters
}

// The mouse action that stands for a key, if any: the buttons first, then
// sideways movement against the position read when the wait began.
bool ReadMouseCommand(std::uint16_t start_x, std::uint8_t& Key, bool& Extended,
                      std::uint8_t& Command) {
  if (console::LeftPressed()) {
    Command = cmdEnter;
    Key = 13;
    Extended = false;
    return true;
  }
  if (console::RightPressed()) {
    Command = cmdBackspace;
    Key = 8;
    Extended = false;
    return true;
  }
  if (console::BothPressed()) {
    Command = cmdEscape;
    Key = 27;
    Extended = false;
    return true;
  }
  console::ReadMouse();
  if (console::MouseX < start_x) {
    Command = cmdLeft;
    Key = 75;  // "K", the Left arrow's scan code
    Extended = true;
    return true;
  }
  if (console::MouseX > start_x) {
    Command = cmdRight;
    Key = 77;  // "M", the Right arrow's scan code
    Extended = true;
    return true;
  }
  return false;
}

}  // namespace

void InitCommands() {
  // 128 mickeys per text column: a reader's small hand movement must not race
  // the highlighter across a frame's buttons.
  if (console::MousePresent) console::SetMouseSpeed(128, 128);
}

void ReadCommand(std::uint8_t& Key, bool& Extended, std::uint8_t& Command) {
  std::uint16_t start_x = 0;
  if (console::MousePresent) {
    console::ReadMouse();
    start_x = console::MouseX;
  }
  for (;;) {
    // KeyPressed blocks for a few milliseconds when nothing is waiting, so
    // this loop idles instead of spinning a core; the keyboard is always
    // asked first, so a key typed while the mouse moves is taken first.
    if (console::KeyPressed()) {
      std::uint8_t c = console::ReadKey();
      if (c == 0) {
        Extended = true;
        Key = console::ReadKey();
        Command = ExtendedCommand(Key);
      } else {
        Extended = false;
        Key = c;
        Command = CharacterCommand(c);
      }
      return;
    }
    if (console::MousePresent && ReadMouseCommand(start_x, Key, Extended, Command)) return;
  }
}

}  // namespace lf::viewer
