// The mouse, through the DOS mouse driver interface (here: the console
// backend's mouse).  The pointer is never shown.
//
// Every press counts once: a press that ReadMouse saw waits until the test
// of its buttons reports it, even when it was released before that test
// read the driver (a click that came in at once); a button held longer
// repeats every 250 milliseconds.
#pragma once

#include <cstdint>

namespace lf::console {

extern bool MousePresent;
extern std::uint8_t ButtonState;  // 0 none, 1 left, 2 right, 3 both
extern std::uint16_t MouseX;      // 8 units per text column, 0-based
extern std::uint16_t MouseY;
extern bool LastPressed;
// Wheel steps turned before the last ReadMouse (negative up, positive down).
extern std::int16_t mouse_wheel;

void InitMouse();
void ResetMouse();
void ReadMouse();
void SetMouseSpeed(std::uint16_t horiz_ratio, std::uint16_t vert_ratio);
bool LeftPressed();
bool RightPressed();
bool BothPressed();

}  // namespace lf::console
