#include "platform/screen/line/line_backend.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/base/clock.h"
#include "platform/base/cp437.h"
#include "platform/base/halt.h"

namespace lf::platform {

namespace {

// The most of an open line held back before it is written.
constexpr std::size_t kHeldLine = 4096;

// A line is written at its end, but not in a flood: once more than
// kFloodLines lines have come within one window of kFloodWindow, the lines
// are held and written a block at a time, kHeldBlock bytes or a window's
// worth, whichever comes first (and everything before input is read, a
// pause is made, or the program ends).  A flood of millions of messages
// then costs a write for every few hundred lines, and a reader watching the
// output sees it at most a window late.
constexpr int kFloodLines = 256;
constexpr std::chrono::milliseconds kFloodWindow{50};
constexpr std::size_t kHeldBlock = 64 * 1024;

}  // namespace

LineBackend::LineBackend(int input_fd, int output_fd, std::string why_no_screen)
    : input_fd_(input_fd), output_fd_(output_fd), why_no_screen_(std::move(why_no_screen)) {}

LineBackend::~LineBackend() {
  WriteHeld();
}

void LineBackend::WriteOut(std::string_view utf8) {
  while (!utf8.empty()) {
    ssize_t n = ::write(output_fd_, utf8.data(), utf8.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // output gone: nothing more can be shown
    mid_line_ = utf8[static_cast<std::size_t>(n) - 1] != '\n';
    utf8.remove_prefix(static_cast<std::size_t>(n));
  }
}

void LineBackend::Text(std::string_view bytes) {
  // A line at a time up to its end, not a character at a time.
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      open_line_ += bytes;
      // A line that never ends (the progress dots of a long pass) goes out
      // in pieces, so that what is held back stays small.
      if (open_line_.size() >= kHeldLine) FlushOpenLine();
      return;
    }
    open_line_ += bytes.substr(0, end);
    EndLine();
    bytes.remove_prefix(end + 1);
  }
}

void LineBackend::EndLine() {
  const auto now = std::chrono::steady_clock::now();
  if (held_.empty()) held_since_ = now;
  held_ += Cp437ToUtf8(open_line_);
  held_ += '\n';
  open_line_.clear();
  if (now - window_start_ >= kFloodWindow) {
    window_start_ = now;
    window_lines_ = 0;
  }
  bool flood = ++window_lines_ > kFloodLines;
  if (!flood || held_.size() >= kHeldBlock || now - held_since_ >= kFloodWindow) WriteHeld();
}

void LineBackend::WriteHeld() {
  if (held_.empty()) return;
  WriteOut(held_);
  held_.clear();
}

void LineBackend::FlushOpenLine() {
  // A prompt stays on its line: the answer read next follows it.
  held_ += Cp437ToUtf8(open_line_);
  open_line_.clear();
  WriteHeld();
}

void LineBackend::ReadInput(int timeout_ms) {
  pollfd pfd = {input_fd_, POLLIN, 0};
  int ready = ::poll(&pfd, 1, timeout_ms);
  if (ready <= 0) return;  // nothing yet (or a signal): the caller asks again
  char buffer[4096];
  ssize_t n = ::read(input_fd_, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    HaltWithReport(100, "Runtime error 100: standard input ended while an answer was awaited");
  }
  for (ssize_t i = 0; i < n; ++i) {
    std::uint8_t byte = static_cast<std::uint8_t>(buffer[i]);
    if (byte == '\n') {
      // "\r\n" is one Enter.
      if (!after_cr_) decoder_.Feed(13, input_clock_);
      after_cr_ = false;
      continue;
    }
    after_cr_ = byte == '\r';
    decoder_.Feed(byte, input_clock_);
  }
  // The input comes all at once: an Esc at the end of what was read is the
  // Esc key, not the start of a sequence still to come.
  input_clock_ += kEscapeDelayMs;
  decoder_.Expire(input_clock_);
  while (decoder_.HasInput()) {
    DecodedInput input = decoder_.PopInput();
    if (input.kind != DecodedInput::Kind::kKey) continue;
    for (int i = 0; i < input.length; ++i) keys_.push_back(input.bytes[i]);
  }
}

bool LineBackend::KeyReady(int timeout_ms) {
  FlushOpenLine();
  if (keys_.empty()) ReadInput(timeout_ms < 0 ? 0 : timeout_ms);
  return !keys_.empty();
}

std::uint8_t LineBackend::NextKeyByte() {
  FlushOpenLine();
  while (keys_.empty()) ReadInput(-1);
  std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void LineBackend::Sleep(int ms) {
  if (ms <= 0) return;
  FlushOpenLine();  // what comes before a pause is seen during it
  SleepMs(ms);
}

void LineBackend::Shutdown() {
  // A last line without its line end still gets one, so what follows in the
  // log starts on a line of its own.
  FlushOpenLine();
  if (mid_line_) WriteOut("\n");
}

}  // namespace lf::platform
