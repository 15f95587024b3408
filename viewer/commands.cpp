// The viewer's commands: one routine that waits for the reader and reduces a
// key or a mouse action to a command code, so that the navigation loop, the
// instructions window and the low-memory dialog all read input the same way.
#include "viewer/commands.h"

#include "console/console.h"
#include "console/mouse.h"
#include "platform/screen/key_decoder.h"

namespace lf::viewer {

namespace {

struct KeyCommand {
  std::uint8_t code;
  std::uint8_t command;
};

// Extended keys by their scan code (the byte after the 0); F1 to F10 are a
// run of their own.
constexpr KeyCommand kExtendedKeys[] = {
    {platform::kScanHome, cmdHome},   {platform::kScanUp, cmdUp},
    {platform::kScanPgUp, cmdPageUp}, {platform::kScanLeft, cmdLeft},
    {platform::kScanRight, cmdRight}, {platform::kScanEnd, cmdEnd},
    {platform::kScanDown, cmdDown},   {platform::kScanPgDn, cmdPageDown},
    {platform::kScanIns, cmdInsert},  {platform::kScanDel, cmdDelete},
};

// Ordinary characters with a command of their own; the digits and the other
// printable characters are ranges.
constexpr KeyCommand kOrdinaryKeys[] = {
    {console::keyBackspace, cmdBackspace}, {console::keyTab, cmdTab}, {console::keyEnter, cmdEnter},
    {console::keyEscape, cmdEscape},       {' ', cmdSpace},
};

std::uint8_t ExtendedCommand(std::uint8_t scan_code) {
  if (scan_code >= platform::kScanF1 && scan_code <= platform::kScanF10) {
    return static_cast<std::uint8_t>(cmdF1 + (scan_code - platform::kScanF1));
  }
  for (const KeyCommand& key : kExtendedKeys) {
    if (key.code == scan_code) return key.command;
  }
  return cmdNone;  // Alt and Shift combinations and the like
}

std::uint8_t CharacterCommand(std::uint8_t c) {
  for (const KeyCommand& key : kOrdinaryKeys) {
    if (key.code == c) return key.command;
  }
  if (c >= '0' && c <= '9') return cmdDigit;
  if (c >= 33) return cmdChar;  // 33 to 47 and 58 to 255: letters included
  return cmdNone;               // the other control characters
}

// Wheel steps read from the driver and not yet given out as commands: every
// read of the mouse reports the steps since the one before, and a read made
// for a button test must not lose them.
int pending_wheel = 0;

// A button test, keeping the wheel steps its read of the driver brought.
bool Pressed(bool (*test)()) {
  const bool pressed = test();
  pending_wheel += console::mouse_wheel;
  return pressed;
}

void ButtonCommand(std::uint8_t command, std::uint8_t key, std::uint8_t& Key, bool& Extended,
                   std::uint8_t& Command) {
  Command = command;
  Key = key;
  Extended = false;
  command_source = srcMouseButton;
  pointer_column = console::MouseX / 8 + 1;
  pointer_row = console::MouseY / 8 + 1;
}

// One wheel step, if any are waiting: the Up or Down arrow.
bool WheelCommand(std::uint8_t& Key, bool& Extended, std::uint8_t& Command) {
  if (pending_wheel == 0) return false;
  const bool up = pending_wheel < 0;
  pending_wheel += up ? 1 : -1;
  Command = up ? cmdUp : cmdDown;
  Key = up ? platform::kScanUp : platform::kScanDown;
  Extended = true;
  command_source = srcMouseWheel;
  return true;
}

// The mouse action that stands for a key, if any: the buttons first, then
// sideways movement against the position read when the wait began, then
// the wheel.
bool ReadMouseCommand(std::uint16_t start_x, std::uint8_t& Key, bool& Extended,
                      std::uint8_t& Command) {
  if (Pressed(console::LeftPressed)) {
    ButtonCommand(cmdEnter, console::keyEnter, Key, Extended, Command);
    return true;
  }
  if (Pressed(console::RightPressed)) {
    ButtonCommand(cmdBackspace, console::keyBackspace, Key, Extended, Command);
    return true;
  }
  if (Pressed(console::BothPressed)) {
    ButtonCommand(cmdEscape, console::keyEscape, Key, Extended, Command);
    return true;
  }
  console::ReadMouse();
  pending_wheel += console::mouse_wheel;
  if (console::MouseX < start_x) {
    Command = cmdLeft;
    Key = platform::kScanLeft;
    Extended = true;
    command_source = srcMouseMovement;
    return true;
  }
  if (console::MouseX > start_x) {
    Command = cmdRight;
    Key = platform::kScanRight;
    Extended = true;
    command_source = srcMouseMovement;
    return true;
  }
  return WheelCommand(Key, Extended, Command);
}

}  // namespace

std::uint8_t command_source = srcKeyboard;
int pointer_column = 1;
int pointer_row = 1;

void InitCommands() {
  pending_wheel = 0;
  command_source = srcKeyboard;
  // 128 mickeys per text column: a reader's small hand movement must not race
  // the highlighter across a frame's buttons.
  if (console::MousePresent) console::SetMouseSpeed(128, 128);
}

void ReadCommand(std::uint8_t& Key, bool& Extended, std::uint8_t& Command) {
  std::uint16_t start_x = 0;
  if (console::MousePresent) {
    console::ReadMouse();
    start_x = console::MouseX;
    pending_wheel += console::mouse_wheel;
  }
  for (;;) {
    // The keyboard is always asked first, so a key typed while the mouse
    // moves is taken first.
    if (console::KeyPressed()) {
      command_source = srcKeyboard;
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
    if (console::MousePresent && (WheelCommand(Key, Extended, Command) ||
                                  ReadMouseCommand(start_x, Key, Extended, Command))) {
      return;
    }
    // Nothing to do: sleep until the reader types or moves the mouse.
    console::WaitForInput();
  }
}

}  // namespace lf::viewer
