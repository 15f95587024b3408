// The line backend: for a standard output that is not a terminal.
//
// No cursor addressing and no screen: what the program writes comes out as
// plain UTF-8 lines in the order written (a line is sent at its line end,
// lines coming in a flood a block at a time, and everything held back, a
// line still open too, before input is read, before a pause and at the
// end), and keys
// and lines come from the input, byte by byte ("\n" or "\r\n" is Enter).
// When the input has ended and the program waits for more, it halts with
// run-time error 100.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/screen/backend.h"
#include "platform/screen/key_decoder.h"

namespace lf::platform {

class LineBackend : public ConsoleBackend {
 public:
  // Reads keys from input_fd and writes lines to output_fd; neither is
  // closed here.  why_no_screen: why there is no screen (see
  // ConsoleBackend::WhyNoScreen).
  LineBackend(int input_fd, int output_fd, std::string why_no_screen = {});
  LineBackend(const LineBackend&) = delete;
  LineBackend& operator=(const LineBackend&) = delete;
  // The whole lines still held back are written.
  ~LineBackend() override;

  void Present(const std::uint8_t*, int, int, CursorScanLines) override {}
  void Text(std::string_view bytes) override;
  // Nothing to hear in a log.
  void Bell() override {}
  bool KeyReady(int timeout_ms) override;
  std::uint8_t NextKeyByte() override;
  void Sleep(int ms) override;
  bool MouseAvailable() override { return false; }
  MouseReport Mouse() override { return {}; }
  void SetMouseRatio(std::uint16_t, std::uint16_t) override {}
  bool HasColors() override { return true; }
  // Lines only: nothing can be placed on a screen.
  bool ShowsScreen() override { return false; }
  std::string WhyNoScreen() const override { return why_no_screen_; }
  void Shutdown() override;

 private:
  // Writes what is held back, the open line too.
  void FlushOpenLine();
  // The open line has ended: written, or held in a flood.
  void EndLine();
  void WriteHeld();
  void WriteOut(std::string_view utf8);
  // Reads what the input has within timeout_ms (-1: until it has something);
  // halts when it has ended.
  void ReadInput(int timeout_ms);

  int input_fd_;
  int output_fd_;
  std::string why_no_screen_;
  std::string open_line_;  // CP437 bytes written since the last line end
  std::string held_;       // whole lines (UTF-8) not yet written, in a flood
  std::chrono::steady_clock::time_point held_since_{};  // when the first came
  std::chrono::steady_clock::time_point window_start_{};
  int window_lines_ = 0;   // lines ended since window_start_
  bool mid_line_ = false;  // what was sent so far does not end with a line end
  KeyDecoder decoder_;     // for UTF-8 answers
  std::deque<std::uint8_t> keys_;
  bool after_cr_ = false;  // the last input byte was '\r'
  std::int64_t input_clock_ = 0;
};

}  // namespace lf::platform
