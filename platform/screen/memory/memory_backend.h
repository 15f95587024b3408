// The memory backend: scripted keys and mouse in, the video memory out.
//
// Time is virtual: Sleep and waits for a key advance a millisecond clock, and
// every Sleep is recorded so tests can check waits without sleeping.  When a
// program waits for input after the script is used up (no key left and no
// mouse change to come), the backend halts the program with
// kInputExhaustedCode, so a test never hangs.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/backend.h"
#include "platform/screen/mouse_reports.h"

namespace lf::platform {

inline constexpr int kInputExhaustedCode = 250;

class MemoryBackend : public ConsoleBackend {
 public:
  // Keys typed, byte by byte (CP437; "\r" is Enter, "\b" Backspace, "\x1b" Esc).
  void TypeKeys(std::string_view keys);
  // An extended key: 0 followed by its scan code (72 Up, 80 Down, ...).
  void TypeExtended(std::uint8_t scan_code);
  // At virtual time at_ms the mouse reports this state, and its wheel
  // steps; reads take what has arrived as from a terminal (mouse_reports.h),
  // so states scripted for one moment are a click that came in at once.
  void MouseAt(int at_ms, MouseReport state);
  void SetMousePresent(bool present) { mouse_present_ = present; }
  void SetColors(bool colors) { colors_ = colors; }

  int Now() const { return now_ms_; }
  const std::vector<int>& Sleeps() const { return sleeps_; }
  int Bells() const { return bells_; }
  // Everything written through the console, as CP437 bytes with '\n'.
  const std::string& Written() const { return written_; }
  int Presents() const { return presents_; }
  // Every top frame the program reported, in order: "Tag@level".
  const std::vector<std::string>& TopFrames() const { return top_frames_; }
  std::uint16_t HorizontalRatio() const { return ratio_h_; }
  std::uint16_t VerticalRatio() const { return ratio_v_; }

  void Present(const std::uint8_t* video, int cursor_col, int cursor_row,
               CursorScanLines shape) override;
  void Text(std::string_view bytes) override;
  void Bell() override;
  bool KeyReady(int timeout_ms) override;
  std::uint8_t NextKeyByte() override;
  void Sleep(int ms) override;
  bool MouseAvailable() override { return mouse_present_; }
  MouseReport Mouse() override;
  void SetMouseRatio(std::uint16_t horizontal, std::uint16_t vertical) override;
  bool HasColors() override { return colors_; }
  void ShowTopFrame(std::string_view tag, int level) override;
  void Shutdown() override {}

 private:
  struct MouseEvent {
    int at_ms;
    MouseReport state;
    bool arrived = false;
  };
  bool InputRemains() const;
  void Advance(int ms);

  std::deque<std::uint8_t> keys_;
  std::vector<MouseEvent> mouse_events_;  // in order of at_ms
  MouseReports reports_;
  bool mouse_present_ = false;
  bool colors_ = true;
  int now_ms_ = 0;
  int idle_since_ms_ = 0;
  std::vector<int> sleeps_;
  int bells_ = 0;
  int presents_ = 0;
  std::vector<std::string> top_frames_;
  std::string written_;
  std::uint16_t ratio_h_ = 8, ratio_v_ = 16;
};

}  // namespace lf::platform
