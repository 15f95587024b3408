#include "platform/screen/web_input.h"

#include <algorithm>
#include <climits>

#include "platform/base/cp437.h"
#include "platform/screen/key_decoder.h"
#include "platform/screen/video.h"

namespace lf::platform {

namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t scan;  // 0: an ordinary character, in `character`
  std::uint8_t character;
};

// The keys of a PC keyboard by the names a browser gives them.  F11 and F12
// stay with the browser (full screen, its tools), as the viewer reads them
// as nothing but "any other key".
constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0, 13},
    {"Backspace", 0, 8},
    {"Tab", 0, 9},
    {"Escape", 0, 27},
    {"ArrowUp", kScanUp, 0},
    {"ArrowDown", kScanDown, 0},
    {"ArrowLeft", kScanLeft, 0},
    {"ArrowRight", kScanRight, 0},
    {"Home", kScanHome, 0},
    {"End", kScanEnd, 0},
    {"PageUp", kScanPgUp, 0},
    {"PageDown", kScanPgDn, 0},
    {"Insert", kScanIns, 0},
    {"Delete", kScanDel, 0},
    {"F1", kScanF1, 0},
    {"F2", kScanF1 + 1, 0},
    {"F3", kScanF1 + 2, 0},
    {"F4", kScanF1 + 3, 0},
    {"F5", kScanF1 + 4, 0},
    {"F6", kScanF1 + 5, 0},
    {"F7", kScanF1 + 6, 0},
    {"F8", kScanF1 + 7, 0},
    {"F9", kScanF1 + 8, 0},
    {"F10", kScanF1 + 9, 0},
};

// The one character a key name holds (UTF-8), or -1 when it holds more
// (a named key such as "Shift") or is not UTF-8.
long SingleCharacter(std::string_view key) {
  char32_t ch = 0;
  if (key.empty() || DecodeUtf8(key, 0, ch) != key.size()) return -1;
  return static_cast<long>(ch);
}

}  // namespace

bool WebInput::Key(std::string_view key, bool shift) {
  if (key == "Tab" && shift) {
    keys_.push_back(0);
    keys_.push_back(kScanShiftTab);
    return true;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.name != key) continue;
    if (named.scan == 0) {
      keys_.push_back(named.character);
    } else {
      keys_.push_back(0);
      keys_.push_back(named.scan);
    }
    return true;
  }
  const long ch = SingleCharacter(key);
  if (ch < 32 || ch == 127) return false;  // no control characters as text
  const int code = UnicodeToCp437(static_cast<char32_t>(ch));
  if (code < 0) return false;
  keys_.push_back(static_cast<std::uint8_t>(code));
  return true;
}

void WebInput::Pointer(int col, int row, std::uint16_t buttons) {
  MouseReport report;
  report.x = static_cast<std::uint16_t>(std::clamp(col, 0, kScreenCols - 1) * 8);
  report.y = static_cast<std::uint16_t>(std::clamp(row, 0, kScreenRows - 1) * 8);
  report.buttons = buttons & 7;
  mouse_.Arrive(report);
}

void WebInput::Wheel(int steps) {
  MouseReport report = mouse_.Latest();
  report.wheel =
      static_cast<std::int16_t>(std::clamp(steps, -SHRT_MAX, static_cast<int>(SHRT_MAX)));
  mouse_.Arrive(report);
}

std::uint8_t WebInput::PopKey() {
  if (keys_.empty()) return 0;
  std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace lf::platform
