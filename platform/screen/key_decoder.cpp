#include "platform/screen/key_decoder.h"

#include <algorithm>
#include <vector>

#include "platform/base/cp437.h"

namespace lf::platform {

namespace {

// Longer parameter strings than this are no key a terminal sends; the
// sequence is read to its end and dropped.
constexpr std::size_t kMaxSequence = 32;

// The numbers of a CSI parameter string "1;5" (missing numbers are 0).
std::vector<int> Parameters(std::string_view params) {
  std::vector<int> numbers(1, 0);
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 100000);
    }
  }
  return numbers;
}

// The scan code of "ESC [ n ~", 0 when n is no key the keyboard had.
std::uint8_t TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kScanHome;
    case 2:
      return kScanIns;
    case 3:
      return kScanDel;
    case 4:
    case 8:
      return kScanEnd;
    case 5:
      return kScanPgUp;
    case 6:
      return kScanPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<std::uint8_t>(kScanF1 + n - 11);  // F1 to F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<std::uint8_t>(kScanF1 + 5 + n - 17);  // F6 to F10
    case 23:
      return kScanF11;
    case 24:
      return kScanF12;
    default:
      return 0;
  }
}

// The scan code of a final letter shared by "ESC [ x" and "ESC O x".
std::uint8_t LetterKey(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    case 'H':
      return kScanHome;
    case 'F':
      return kScanEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<std::uint8_t>(kScanF1 + final_byte - 'P');  // F1 to F4
    default:
      return 0;
  }
}

}  // namespace

void KeyDecoder::Reset() {
  *this = KeyDecoder();
}

DecodedInput KeyDecoder::PopInput() {
  DecodedInput input = out_.front();
  out_.pop_front();
  return input;
}

void KeyDecoder::Key(std::uint8_t ch) {
  DecodedInput input;
  input.bytes[0] = ch;
  input.length = 1;
  out_.push_back(input);
}

void KeyDecoder::Extended(std::uint8_t scan) {
  DecodedInput input;
  input.bytes[0] = 0;
  input.bytes[1] = scan;
  input.length = 2;
  out_.push_back(input);
}

void KeyDecoder::Feed(std::string_view bytes, std::int64_t now_ms) {
  for (char c : bytes) Feed(static_cast<std::uint8_t>(c), now_ms);
}

int KeyDecoder::MsUntilDeadline(std::int64_t now_ms) const {
  if (state_ == State::kGround) return -1;
  std::int64_t left = last_byte_ms_ + kEscapeDelayMs - now_ms;
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, kEscapeDelayMs));
}

void KeyDecoder::Expire(std::int64_t now_ms) {
  if (state_ == State::kGround || now_ms - last_byte_ms_ < kEscapeDelayMs) return;
  switch (state_) {
    case State::kEscape:
      Key(27);
      break;
    case State::kCsi:
      // Only "ESC [" as typed by hand is worth keeping; a cut-off parameter
      // string is a damaged report, not keys.
      if (sequence_.empty() && !sequence_overlong_) {
        Key(27);
        Key('[');
      }
      break;
    case State::kSs3:
      Key(27);
      Key('O');
      break;
    default:
      break;  // an unfinished UTF-8 character or X10 report: dropped
  }
  state_ = State::kGround;
  sequence_.clear();
  sequence_overlong_ = false;
}

void KeyDecoder::Feed(std::uint8_t byte, std::int64_t now_ms) {
  // A byte that comes after the delay cannot continue the sequence.
  Expire(now_ms);
  last_byte_ms_ = now_ms;

  switch (state_) {
    case State::kGround:
      Ground(byte);
      return;

    case State::kUtf8: {
      if (!IsUtf8Continuation(byte)) {
        state_ = State::kGround;  // the character was cut: drop it
        Ground(byte);
        return;
      }
      utf8_ += static_cast<char>(byte);
      if (std::ssize(utf8_) < Utf8SequenceLength(static_cast<std::uint8_t>(utf8_[0]))) return;
      state_ = State::kGround;
      char32_t ch = 0;
      const int code = DecodeUtf8(utf8_, 0, ch) != 0 ? UnicodeToCp437(ch) : -1;
      // Characters CP437 lacks, and sequences that are no character
      // (overlong, surrogates), are ignored; a 0 would read as an extended
      // key's first byte.
      if (code > 0) Key(static_cast<std::uint8_t>(code));
      return;
    }

    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        sequence_.clear();
        sequence_overlong_ = false;
      } else if (byte == 'O') {
        state_ = State::kSs3;
      } else {
        // Esc, then another key (Alt+key sends this too): both as typed.
        Key(27);
        state_ = State::kGround;
        Ground(byte);
      }
      return;

    case State::kCsi:
      if (sequence_.empty() && !sequence_overlong_ && byte == 'M') {
        state_ = State::kX10;
        return;
      }
      if (sequence_.empty() && !sequence_overlong_ && byte == '[') {
        sequence_.push_back('[');  // the Linux console's F1 to F5: ESC [ [ A to E
        return;
      }
      if (byte >= 0x20 && byte <= 0x3F) {
        if (sequence_.size() < kMaxSequence) {
          sequence_ += static_cast<char>(byte);
        } else {
          sequence_overlong_ = true;
        }
      } else if (byte >= 0x40 && byte <= 0x7E) {
        if (!sequence_overlong_) FinishCsi(byte);
        state_ = State::kGround;
        sequence_.clear();
        sequence_overlong_ = false;
      } else {
        // A control byte or non-ASCII inside a sequence: the sequence was
        // damaged; drop it and take the byte afresh.
        state_ = State::kGround;
        sequence_.clear();
        sequence_overlong_ = false;
        Ground(byte);
      }
      return;

    case State::kSs3:
      state_ = State::kGround;
      if (byte >= 0x40 && byte <= 0x7E) {
        FinishSs3(byte);
      } else {
        Ground(byte);
      }
      return;

    case State::kX10:
      sequence_ += static_cast<char>(byte);
      if (sequence_.size() == 3) {
        int code = static_cast<std::uint8_t>(sequence_[0]) - 32;
        int col = static_cast<std::uint8_t>(sequence_[1]) - 32;
        int row = static_cast<std::uint8_t>(sequence_[2]) - 32;
        state_ = State::kGround;
        sequence_.clear();
        if (code >= 0) ApplyMouse(code, col, row, (code & 3) == 3);
      }
      return;
  }
}

void KeyDecoder::Ground(std::uint8_t byte) {
  if (byte == 27) {
    state_ = State::kEscape;
  } else if (byte == 0) {
    Extended(3);  // Ctrl-Space / Ctrl-@: the PC keyboard's extended NUL
  } else if (byte == 127) {
    Key(8);  // most terminals send DEL for Backspace
  } else if (byte < 0x80) {
    Key(byte);
  } else if (Utf8SequenceLength(byte) > 1) {
    state_ = State::kUtf8;
    utf8_.assign(1, static_cast<char>(byte));
  }
  // Anything else (a stray continuation byte, 0xC0, 0xC1, 0xF5 and up) is
  // no character: ignored.
}

void KeyDecoder::FinishCsi(std::uint8_t final_byte) {
  std::string_view params = sequence_;

  // SGR mouse report: ESC [ < b ; x ; y M (press, motion) or m (release).
  if (!params.empty() && params[0] == '<') {
    if (final_byte != 'M' && final_byte != 'm') return;
    std::vector<int> n = Parameters(params.substr(1));
    if (n.size() != 3) return;
    ApplyMouse(n[0], n[1], n[2], final_byte == 'm');
    return;
  }
  // Linux console F1 to F5: ESC [ [ A to E.
  if (params == "[") {
    if (final_byte >= 'A' && final_byte <= 'E') {
      Extended(static_cast<std::uint8_t>(kScanF1 + final_byte - 'A'));
    }
    return;
  }
  // Private replies (ESC [ ? ..., ESC [ > ...) and intermediates are no keys.
  for (char c : params) {
    if (!((c >= '0' && c <= '9') || c == ';')) return;
  }
  std::vector<int> n = Parameters(params);

  if (final_byte == '~') {
    if (std::uint8_t scan = TildeKey(n[0])) Extended(scan);
    return;
  }
  if (final_byte == 'Z') {
    Extended(kScanShiftTab);
    return;
  }
  // urxvt mouse report: ESC [ b ; x ; y M, the code offset by 32.
  if (final_byte == 'M' && n.size() == 3) {
    int code = n[0] - 32;
    if (code >= 0) ApplyMouse(code, n[1], n[2], (code & 3) == 3);
    return;
  }
  // Cursor keys and F1 to F4, possibly with a modifier (ESC [ 1 ; 5 A): the
  // modifier is dropped, the key stays.
  if (std::uint8_t scan = LetterKey(final_byte)) Extended(scan);
}

void KeyDecoder::FinishSs3(std::uint8_t final_byte) {
  if (std::uint8_t scan = LetterKey(final_byte)) {
    Extended(scan);
    return;
  }
  // The numeric keypad in application mode.
  if (final_byte == 'M') {
    Key(13);
  } else if (final_byte >= 'p' && final_byte <= 'y') {
    Key(static_cast<std::uint8_t>('0' + final_byte - 'p'));
  } else if (final_byte == 'j') {
    Key('*');
  } else if (final_byte == 'k') {
    Key('+');
  } else if (final_byte == 'm') {
    Key('-');
  } else if (final_byte == 'n') {
    Key('.');
  } else if (final_byte == 'o') {
    Key('/');
  }
}

void KeyDecoder::ApplyMouse(int code, int col, int row, bool release) {
  // Cells to the driver's units; the pointer stays on the 80 x 25 screen
  // even when the terminal is larger.
  mouse_.x = static_cast<std::uint16_t>(std::clamp(col - 1, 0, 79) * 8);
  mouse_.y = static_cast<std::uint16_t>(std::clamp(row - 1, 0, 24) * 8);

  DecodedInput input;
  input.kind = DecodedInput::Kind::kMouse;
  if (code & 128) {
    // Buttons 8 to 11: nothing the driver reported.
  } else if (code & 64) {
    // The wheel (64 up, 65 down; 66 and 67 turn it sideways) is one step of
    // this report, never a state; a release of it is no turn.
    if ((code & 32) == 0 && (code & 2) == 0 && !release) input.mouse.wheel = (code & 1) ? 1 : -1;
  } else if (code & 32) {
    // Motion.  With no button held the terminal says so (low bits 3): a
    // release that went missing is put right.
    if ((code & 3) == 3) mouse_.buttons = 0;
  } else {
    static constexpr std::uint16_t kBit[4] = {1, 4, 2, 0};  // left, middle, right
    int button = code & 3;
    if (button == 3) {
      mouse_.buttons = 0;  // X10 release: which button is not told
    } else if (release) {
      mouse_.buttons = static_cast<std::uint16_t>(mouse_.buttons & ~kBit[button]);
    } else {
      mouse_.buttons = static_cast<std::uint16_t>(mouse_.buttons | kBit[button]);
    }
  }
  const std::int16_t wheel = input.mouse.wheel;
  input.mouse = mouse_;
  input.mouse.wheel = wheel;
  out_.push_back(input);
}

}  // namespace lf::platform
