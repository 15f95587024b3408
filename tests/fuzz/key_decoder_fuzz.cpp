// Fuzz target for the terminal key decoder: any bytes, arriving with any
// gaps between them, fed as the terminal backend feeds them.  The decoder
// must never crash, and everything it gives must be something the DOS
// keyboard and mouse driver could have given: a key is one nonzero CP437
// byte or 0 and the scan code of a key the decoder knows; a mouse report
// holds buttons among left, right and middle, a position on the 80 x 25
// screen in whole cells (8 units each), and at most one step of the wheel,
// which changes no button.  The deadline for an unfinished sequence is never
// more than the escape delay away, and once it has passed nothing is left
// waiting.
//
// Input: bursts, each a gap byte (milliseconds since the previous burst), a
// count byte n and then n bytes that arrive together (cut to what remains).
// Before a burst that comes after a gap, the decoder is settled as the
// backend does when it has waited out the deadline without a byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen/key_decoder.h"
#include "tests/fuzz/fuzz_support.h"

using namespace lf::platform;

namespace {

using fuzz::Require;

bool KnownScanCode(std::uint8_t scan) {
  switch (scan) {
    case 3:  // Ctrl-@
    case kScanShiftTab:
    case kScanHome:
    case kScanUp:
    case kScanPgUp:
    case kScanLeft:
    case kScanRight:
    case kScanEnd:
    case kScanDown:
    case kScanPgDn:
    case kScanIns:
    case kScanDel:
    case kScanF11:
    case kScanF12:
      return true;
    default:
      return scan >= kScanF1 && scan <= kScanF1 + 9;
  }
}

void CheckInput(KeyDecoder& decoder, MouseReport& mouse) {
  while (decoder.HasInput()) {
    const DecodedInput input = decoder.PopInput();
    if (input.kind == DecodedInput::Kind::kKey) {
      if (input.length == 1) {
        Require(input.bytes[0] != 0, "a one-byte key is not the extended keys' 0");
      } else {
        Require(input.length == 2, "a key is one byte or two");
        Require(input.bytes[0] == 0, "a two-byte key starts with 0");
        Require(KnownScanCode(input.bytes[1]), "a two-byte key has a known scan code");
      }
      continue;
    }
    Require(input.kind == DecodedInput::Kind::kMouse, "input is a key or a mouse report");
    const MouseReport& m = input.mouse;
    Require((m.buttons & ~7u) == 0, "the mouse buttons are left, right and middle");
    Require(m.x % 8 == 0 && m.x <= 79 * 8, "the mouse column is a cell of the screen");
    Require(m.y % 8 == 0 && m.y <= 24 * 8, "the mouse row is a cell of the screen");
    Require(m.wheel >= -1 && m.wheel <= 1, "a report turns the wheel one step at most");
    Require(m.wheel == 0 || m.buttons == mouse.buttons, "a turn of the wheel keeps the buttons");
    mouse = m;
  }
  Require(decoder.Mouse().buttons == mouse.buttons && decoder.Mouse().x == mouse.x &&
              decoder.Mouse().y == mouse.y && decoder.Mouse().wheel == 0,
          "the decoder's mouse state is its last report, without a turn of the wheel");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  MouseReport mouse;
  std::int64_t now = 1000;
  std::size_t at = 0;
  while (at < size) {
    const int gap = data[at++];
    std::size_t count = at < size ? data[at++] : 0;
    if (count > size - at) count = size - at;
    if (gap > 0) {
      // The backend waits up to the deadline for the next byte, and settles
      // the sequence when none came.
      const int wait = decoder.MsUntilDeadline(now);
      Require(wait >= -1 && wait <= kEscapeDelayMs, "the deadline is within the escape delay");
      if (wait >= 0 && wait <= gap) decoder.Expire(now + wait);
      now += gap;
      decoder.Expire(now);
    }
    const std::string_view burst(reinterpret_cast<const char*>(data + at), count);
    // Bursts alternate between being fed whole and byte by byte.
    if (at % 2 == 0) {
      decoder.Feed(burst, now);
    } else {
      for (char c : burst) decoder.Feed(static_cast<std::uint8_t>(c), now);
    }
    at += count;
    CheckInput(decoder, mouse);
  }
  decoder.Expire(now + kEscapeDelayMs);
  CheckInput(decoder, mouse);
  Require(decoder.MsUntilDeadline(now + kEscapeDelayMs) == -1,
          "nothing waits once the escape delay has passed");
  decoder.Reset();
  Require(!decoder.HasInput() && decoder.MsUntilDeadline(now) == -1, "Reset leaves nothing");
  return 0;
}
