#include "console/mouse.h"

#include <cstddef>
#include <deque>

#include "console/console.h"

namespace lf::console {

bool MousePresent = false;
std::uint8_t ButtonState = 0;
std::uint16_t MouseX = 0;
std::uint16_t MouseY = 0;
bool LastPressed = false;
std::int16_t mouse_wheel = 0;

namespace {

// A held button repeats its command about four times a second.
constexpr int kRepeatDelayMs = 250;

// Presses read from the driver that the test of their buttons has not yet
// reported, oldest first.  The reads that are not looking for a press (the
// position read when a wait begins, the test of another button) would
// otherwise lose a click whose press and release came in at once, as they
// do over a slow line.  The last press grows while its buttons stay down
// and no test has taken it, so both buttons pressed one after the other
// are a press of both.  A press keeps the position where it was read, and
// the test that reports it gives that position back: the pointer may have
// moved on in the reads since.
struct Press {
  std::uint8_t buttons;
  std::uint16_t x, y;
};
std::deque<Press> presses;
bool last_press_grows = false;
constexpr std::size_t kMaxPresses = 16;

// The three button tests: a waiting press is reported by the test of its
// buttons, once; with none waiting, a button still held repeats.  After any
// test reported a press, the next one waits first, whichever it is.
bool ButtonTest(std::uint8_t wanted) {
  if (LastPressed) Delay(kRepeatDelayMs);
  ReadMouse();
  if (presses.empty()) {
    LastPressed = ButtonState == wanted;
  } else {
    const Press press = presses.front();
    LastPressed = press.buttons == wanted;
    if (LastPressed) {
      MouseX = press.x;
      MouseY = press.y;
      presses.pop_front();
      if (presses.empty()) last_press_grows = false;
    }
  }
  return LastPressed;
}

}  // namespace

void InitMouse() {
  ButtonState = 0;
  MouseX = 0;
  MouseY = 0;
  mouse_wheel = 0;
  presses.clear();
  last_press_grows = false;
  ResetMouse();
  LastPressed = false;
}

void ResetMouse() {
  MousePresent = Backend().MouseAvailable();
}

void ReadMouse() {
  platform::MouseReport report = Backend().Mouse();
  const std::uint8_t before = ButtonState;
  // 0 to 3 are no button, left, right, both; any other value has the middle
  // button in it and leaves the state as it was.
  if (report.buttons <= 3) ButtonState = static_cast<std::uint8_t>(report.buttons);
  if (ButtonState == 0) {
    last_press_grows = false;
  } else if ((ButtonState & ~before) != 0) {
    const Press press{ButtonState, report.x, report.y};
    if (last_press_grows) {
      presses.back() = press;
    } else if (presses.size() < kMaxPresses) {
      presses.push_back(press);
      last_press_grows = true;
    }
  }
  MouseX = report.x;
  MouseY = report.y;
  mouse_wheel = report.wheel;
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
