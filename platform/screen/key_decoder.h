// Terminal input as the DOS keyboard and mouse driver would have given it.
//
// A terminal sends keys as bytes: plain characters, UTF-8 sequences for
// characters beyond ASCII, escape sequences for cursor, editing and function
// keys, and mouse reports (SGR "ESC [ < b ; x ; y M/m", X10 "ESC [ M b x y").
// The decoder turns them into the bytes a DOS program read from the keyboard
// (a CP437 character, or 0 followed by the PC scan code) and into the mouse
// driver's state (buttons as bits, positions 8 units per cell), with the
// wheel's steps beside it (SGR buttons 64 and 65, X10 and urxvt 96 and 97).
//
// The decoder is pure: bytes go in with the time they arrived, decoded input
// comes out, and nothing sleeps or reads a clock.  Whether an Esc stands alone
// or starts a sequence is decided by that explicit time: a sequence whose next
// byte does not follow within kEscapeDelayMs is settled as typed keys (a lone
// Esc is the Esc key).  The caller feeds bytes as they arrive and calls Expire
// when it has waited MsUntilDeadline without a byte.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/screen/backend.h"

namespace lf::platform {

// Terminals send a whole sequence at once; a gap this long means a person
// typed Esc.
inline constexpr int kEscapeDelayMs = 25;

struct DecodedInput {
  enum class Kind { kKey, kMouse };
  Kind kind = Kind::kKey;
  // A key: one byte (a character), or two (0 and the scan code).
  std::uint8_t bytes[2] = {0, 0};
  int length = 0;
  // A mouse report: the whole mouse state once this report is applied, and
  // in `wheel` the step this report turned the wheel (-1 up, 1 down, or 0).
  MouseReport mouse;
};

// PC scan codes of the extended keys a terminal can send.
enum ScanCode : std::uint8_t {
  kScanShiftTab = 15,
  kScanF1 = 59,  // F1 to F10 are 59 to 68
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPgDn = 81,
  kScanIns = 82,
  kScanDel = 83,
  kScanF11 = 133,
  kScanF12 = 134,
};

class KeyDecoder {
 public:
  // One byte that arrived at now_ms.
  void Feed(std::uint8_t byte, std::int64_t now_ms);
  // Several bytes that arrived together.
  void Feed(std::string_view bytes, std::int64_t now_ms);
  // Settles a sequence whose next byte is overdue at now_ms: a lone Esc (or
  // Esc and "[" or "O", as typed) becomes keys; a cut-off longer sequence is
  // dropped, never shown as keys.
  void Expire(std::int64_t now_ms);
  // Milliseconds from now_ms until Expire can settle the unfinished sequence;
  // -1 when nothing waits.
  int MsUntilDeadline(std::int64_t now_ms) const;

  bool HasInput() const { return !out_.empty(); }
  DecodedInput PopInput();
  // The mouse state after every report decoded so far (its wheel is 0: the
  // wheel's steps are in the reports).
  const MouseReport& Mouse() const { return mouse_; }

  // Back to the start: nothing pending, no input, mouse at rest at (0, 0).
  void Reset();

 private:
  enum class State { kGround, kUtf8, kEscape, kCsi, kSs3, kX10 };

  void Ground(std::uint8_t byte);
  void Key(std::uint8_t ch);
  void Extended(std::uint8_t scan);
  void FinishCsi(std::uint8_t final_byte);
  void FinishSs3(std::uint8_t final_byte);
  void ApplyMouse(int code, int col, int row, bool release);

  State state_ = State::kGround;
  std::string sequence_;  // parameter bytes of a CSI, or X10's three bytes
  bool sequence_overlong_ = false;
  std::string utf8_;  // the bytes of a UTF-8 character so far
  std::int64_t last_byte_ms_ = 0;
  MouseReport mouse_;
  std::deque<DecodedInput> out_;
};

}  // namespace lf::platform
