#include "console/mouse.h"

#include "console/console.h"

namespace lf::console {

bool MousePresent = false;
std::uint8_t ButtonState = 0;
std::uint16_t MouseX = 0;
std::uint16_t MouseY = 0;
bool LastPressed = false;
std::int16_t MouseWheel = 0;

namespace {

// A held button repeats its command about four times a second.
constexpr int kRepeatDelayMs = 250;

// The three button tests: after any test reported a press, the next one
// waits first, whichever it is.
bool ButtonTest(std::uint8_t wanted) {
  if (LastPressed) Delay(kRepeatDelayMs);
  ReadMouse();
  LastPressed = ButtonState == wanted;
  return LastPressed;
}

}  // namespace

void InitMouse() {
  ButtonState = 0;
  MouseX = 0;
  MouseY = 0;
  MouseWheel = 0;
  ResetMouse();
  LastPressed = false;
}

void ResetMouse() {
  MousePresent = Backend().MouseAvailable();
}

void ReadMouse() {
  platform::MouseReport report = Backend().Mouse();
  // 0 to 3 are no button, left, right, both; any other value has the middle
  // button in it and leaves the state as it was.
  if (report.buttons <= 3) ButtonState = static_cast<std::uint8_t>(report.buttons);
  MouseX = report.x;
  MouseY = report.y;
  MouseWheel = report.wheel;
}

void SetMouseSpeed(std::uint16_t horiz_ratio, std::uint16_t vert_ratio) {
  Backend().SetMouseRatio(horiz_ratio, vert_ratio);
}

bool LeftPressed() {
  return ButtonTest(1);
}
bool RightPressed() {
  return ButtonTest(2);
}
bool BothPressed() {
  return ButtonTest(3);
}

}  // namespace lf::console
