#include "platform/screen/terminal/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/base/clock.h"
#include "platform/base/halt.h"
#include "platform/screen/key_decoder.h"
#include "platform/screen/mouse_reports.h"
#include "platform/screen/terminal/terminal_painter.h"
#include "platform/screen/terminal/terminal_type.h"
#include "platform/screen/video.h"

namespace lf::platform {

namespace {

// Mouse reporting: every motion (1003) in SGR coordinates (1006), which have
// no upper limit and tell which button was released.
constexpr char kMouseOn[] = "\033[?1003h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1003l\033[?1000l";

// How long a wait lasts: without a limit.
constexpr int kForever = -1;

void WriteAll(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// For the signal handlers: a killed program still gives the terminal back
// (the mouse reports off, plain rendition, the cursor shown, the normal
// screen, the terminal's own modes), and a resize wakes the wait for input.
volatile std::sig_atomic_t mouse_reporting = 0;
volatile std::sig_atomic_t modes_saved = 0;
termios shell_modes;
char restore_text[256];
std::size_t restore_length = 0;
int resize_pipe[2] = {-1, -1};
constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previous_actions[4];
struct sigaction previous_resize_action;

extern "C" void RestoreTerminalAndDie(int sig) {
  if (mouse_reporting) {
    ::write(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
  }
  ::write(STDOUT_FILENO, restore_text, restore_length);
  if (modes_saved) tcsetattr(STDIN_FILENO, TCSADRAIN, &shell_modes);
  ::write(STDOUT_FILENO, "\n", 1);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

extern "C" void NoteResize(int) {
  const int saved = errno;
  ::write(resize_pipe[1], "", 1);  // a full pipe already holds the news
  errno = saved;
}

void RestoreSignals() {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
  }
  sigaction(SIGWINCH, &previous_resize_action, nullptr);
}

class TerminalBackend : public ConsoleBackend {
 public:
  explicit TerminalBackend(TerminalDescription description);
  ~TerminalBackend() override { Shutdown(); }

  void Present(const std::uint8_t* video, int cursor_col, int cursor_row,
               CursorScanLines shape) override;
  void Text(std::string_view) override {}
  void Bell() override;
  bool KeyReady(int timeout_ms) override;
  std::uint8_t NextKeyByte() override;
  void AwaitInput() override;
  void Sleep(int ms) override;
  bool MouseAvailable() override;
  MouseReport Mouse() override;
  // A terminal reports positions in cells; there is no speed to set.
  void SetMouseRatio(std::uint16_t, std::uint16_t) override {}
  bool HasColors() override { return description_.paint.depth != ColorDepth::kNone; }
  void Shutdown() override;

 private:
  bool TooSmall() const { return cols_ < kScreenCols || rows_ < kScreenRows; }
  // The terminal's size as it says it now.
  void ReadSize();

  // Waits up to timeout_ms (kForever: without a limit) for the terminal:
  // a resize is handled (the screen drawn again), the bytes typed go to the
  // decoder.  Answers whether bytes came.
  bool ReadInput(int timeout_ms);
  // Hands decoded input on: keys to the queue, mouse reports to theirs.
  // Answers whether a mouse report came.
  bool TakeDecoded();
  // Reads input for up to timeout_ms (kForever: until some comes); returns
  // early once a key is queued or (when stop_at_mouse) a mouse report came.
  void Pump(int timeout_ms, bool stop_at_mouse);
  void CheckInterrupt();
  // Shows the too-small message until the terminal is large enough; false
  // when the user gave up with Ctrl-C meanwhile.  Every key typed and every
  // click made at the message is dropped, Esc included.
  bool WaitForSize();
  // Takes what the decoder holds, keeping none of its keys or clicks.
  void DropKeys();
  void DrawTooSmallMessage();
  void Redraw();
  void SetCursor(int col, int row, CursorScanLines shape);
  void Flush();

  TerminalDescription description_;
  TerminalPainter painter_;
  std::string out_;  // what goes to the terminal at the next flush
  bool active_ = true;
  int cols_ = kScreenCols;
  int rows_ = kScreenRows;
  KeyDecoder decoder_;
  std::deque<std::uint8_t> keys_;
  MouseReports mouse_;
  // The program took mouse reports since it last waited for input: it may
  // not have acted on all of them yet.
  bool news_ = false;
  bool mouse_checked_ = false;
  bool mouse_on_ = false;
  bool interrupted_ = false;
  // The too-small message is up: a resize is the message's to handle.
  bool waiting_for_size_ = false;
  // What the terminal shows, to draw only what changed.
  std::uint8_t shown_[kVideoBytes];
  bool shown_valid_ = false;
  int cursor_col_ = 1;
  int cursor_row_ = 1;
  CursorScanLines shape_ = {6, 7};
  int visibility_ = -1;
};

TerminalBackend::TerminalBackend(TerminalDescription description)
    : description_(std::move(description)), painter_(description_.paint) {
  // Ctrl-C, Ctrl-S, Ctrl-Z are keys here, as on the PC keyboard; nothing
  // is echoed, Enter stays a carriage return, and the painter's line feeds
  // move straight down.
  termios raw = shell_modes;
  raw.c_iflag &= ~(IXON | IXOFF | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_lflag &= ~(ICANON | ISIG | IEXTEN | ECHO);
  raw.c_oflag &= ~ONLCR;
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  ReadSize();

  std::string start = description_.screen_on + description_.paint.normal;
  if (!description_.scroll_region.empty()) {
    start += ExpandCapability(description_.scroll_region, 0, rows_ - 1);
  }
  WriteAll(start);
}

void TerminalBackend::ReadSize() {
  winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    cols_ = size.ws_col;
    rows_ = size.ws_row;
  } else {
    cols_ = description_.width;
    rows_ = description_.height;
  }
}

void TerminalBackend::Flush() {
  WriteAll(out_);
  out_.clear();
}

void TerminalBackend::Shutdown() {
  if (!active_) return;
  active_ = false;
  const bool too_small = TooSmall();
  if (too_small) out_ += description_.wipe;  // no message left behind
  if (mouse_on_) {
    out_ += kMouseOff;
    mouse_on_ = false;
    mouse_reporting = 0;
  }
  const int last_row = std::min(rows_, kScreenRows);
  out_ += description_.paint.normal + description_.cursor_shown;
  painter_.Forget();
  painter_.MoveCursor(last_row - 1, 0, out_);
  const bool alternate_screen = !description_.screen_on.empty();
  out_ += description_.screen_off;
  Flush();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &shell_modes);
  modes_saved = 0;
  if (alternate_screen) {
    // The terminal drops the alternate screen the program drew on, and with
    // it the program's last screen; it is written once more on the normal
    // screen, below what was there, so it stays readable.
    if (shown_valid_ && !too_small) {
      WriteAll("\r" +
               ScreenAsAnsiText(shown_, description_.paint.depth, RowsInUse(shown_, cursor_row_)));
    }
  } else {
    // The screen stays as it is; what follows (the shell's prompt) goes
    // below the screen's last row, so nothing the program showed is covered.
    WriteAll("\033[" + std::to_string(last_row) + ";1H\n");
  }
  RestoreSignals();
  for (int& end : resize_pipe) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

void TerminalBackend::Bell() {
  WriteAll(description_.beep);
}

void TerminalBackend::CheckInterrupt() {
  if (interrupted_) HaltWithReport(kInterruptCode, "Interrupted by Ctrl-C");
}

bool TerminalBackend::TakeDecoded() {
  bool mouse_seen = false;
  while (decoder_.HasInput()) {
    DecodedInput input = decoder_.PopInput();
    if (input.kind == DecodedInput::Kind::kMouse) {
      mouse_.Arrive(input.mouse);
      mouse_seen = true;
    } else if (input.length == 1 && input.bytes[0] == 3) {
      interrupted_ = true;
    } else {
      for (int i = 0; i < input.length; ++i) keys_.push_back(input.bytes[i]);
    }
  }
  return mouse_seen;
}

bool TerminalBackend::ReadInput(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {resize_pipe[0], POLLIN, 0}};
  int ready = ::poll(fds, 2, timeout_ms);
  if (ready <= 0) return false;  // the time is up, or a signal came between
  if (fds[1].revents & POLLIN) {
    char drained[64];
    while (::read(resize_pipe[0], drained, sizeof drained) > 0) {
    }
    ReadSize();
    if (!waiting_for_size_) {
      if (TooSmall()) WaitForSize();
      Redraw();
    }
  }
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return false;
  std::uint8_t bytes[256];
  ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) {
    // The terminal is gone (its line hung up): end as a hang-up ends us.
    std::raise(SIGHUP);
    return false;
  }
  const std::int64_t now = MonotonicMs();
  for (ssize_t i = 0; i < n; ++i) decoder_.Feed(bytes[i], now);
  return true;
}

void TerminalBackend::Pump(int timeout_ms, bool stop_at_mouse) {
  const std::int64_t deadline = timeout_ms < 0 ? -1 : MonotonicMs() + timeout_ms;
  for (;;) {
    CheckInterrupt();
    if (!keys_.empty()) return;
    std::int64_t now = MonotonicMs();
    int wait =
        deadline < 0 ? kForever : static_cast<int>(std::max<std::int64_t>(deadline - now, 0));
    // An unfinished sequence is settled once its next byte is overdue.
    const int pending = decoder_.MsUntilDeadline(now);
    if (pending >= 0 && (wait < 0 || pending < wait)) wait = pending;

    const bool came = ReadInput(wait);
    now = MonotonicMs();
    if (!came) decoder_.Expire(now);
    const bool mouse_seen = TakeDecoded();
    CheckInterrupt();
    if (!keys_.empty() || (mouse_seen && stop_at_mouse)) return;
    if (!came && deadline >= 0 && now >= deadline) return;
  }
}

bool TerminalBackend::KeyReady(int timeout_ms) {
  // Mouse reports not yet read are news for the program: it reads them
  // before it waits again.
  if (keys_.empty() && !mouse_.Unread()) Pump(timeout_ms, true);
  CheckInterrupt();
  return !keys_.empty();
}

std::uint8_t TerminalBackend::NextKeyByte() {
  while (keys_.empty()) Pump(kForever, false);
  std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalBackend::AwaitInput() {
  // After the program took mouse reports it goes round its loop once more
  // before it sleeps: a click or a wheel's steps read late in one round are
  // acted on in the next.
  if (news_ || !keys_.empty()) {
    news_ = false;
    return;
  }
  Pump(kForever, true);
}

void TerminalBackend::Sleep(int ms) {
  // Input that comes meanwhile waits in the terminal; the next key test or
  // mouse read takes it.
  SleepMs(ms);
  CheckInterrupt();
}

bool TerminalBackend::MouseAvailable() {
  if (!mouse_checked_) {
    mouse_checked_ = true;
    // A terminal that knows mouse reports has a key string for them.
    // Reporting starts only for a program that asks for the mouse, so the
    // others keep the terminal's own mouse selection.
    if (description_.knows_mouse) {
      out_ += kMouseOn;
      Flush();
      mouse_on_ = true;
      mouse_reporting = 1;
    }
  }
  return mouse_on_;
}

MouseReport TerminalBackend::Mouse() {
  // Everything that has arrived; the reports are handed on one change of
  // the buttons at a time, so a click whose press and release came in at
  // once is seen pressed by this read and released by the next.
  while (ReadInput(0)) {
  }
  decoder_.Expire(MonotonicMs());
  TakeDecoded();
  if (mouse_.Unread()) news_ = true;
  return mouse_.Read();
}

bool TerminalBackend::WaitForSize() {
  waiting_for_size_ = true;
  int drawn_cols = 0, drawn_rows = 0;
  while (TooSmall()) {
    if (interrupted_) {
      waiting_for_size_ = false;
      return false;
    }
    if (cols_ != drawn_cols || rows_ != drawn_rows) {
      DrawTooSmallMessage();
      drawn_cols = cols_;
      drawn_rows = rows_;
    }
    // A lone Esc is settled here, not later.
    const bool came = ReadInput(decoder_.MsUntilDeadline(MonotonicMs()));
    if (!came) decoder_.Expire(MonotonicMs());
    DropKeys();
  }
  waiting_for_size_ = false;
  // An Esc (or a sequence) typed just before the terminal grew would be
  // settled after the message is gone: it was typed at the message too.
  decoder_.Expire(MonotonicMs() + kEscapeDelayMs);
  DropKeys();
  return true;
}

void TerminalBackend::DropKeys() {
  // Keys typed at the message are dropped (nothing of the program is on
  // the screen to act on), and so are clicks and wheel turns there: the
  // mouse keeps only where it is and which buttons are down.  Ctrl-C is
  // kept.
  std::deque<std::uint8_t> kept;
  kept.swap(keys_);
  TakeDecoded();
  mouse_.Settle();
  keys_.swap(kept);
}

void TerminalBackend::DrawTooSmallMessage() {
  out_ += description_.wipe;
  painter_.Forget();
  std::vector<std::string> lines = TooSmallMessage(cols_, rows_);
  const int top = std::max((rows_ - static_cast<int>(lines.size())) / 2, 0);
  painter_.SetRendition(StyleForAttribute(0x07, description_.paint.depth), out_);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int left = std::max((cols_ - static_cast<int>(lines[i].size())) / 2, 0);
    // A line as wide as the terminal may have wrapped: each is addressed.
    painter_.Forget();
    painter_.MoveCursor(top + static_cast<int>(i), left, out_);
    painter_.Write(lines[i], out_);
  }
  out_ += description_.cursor_hidden;
  visibility_ = 0;
  Flush();
  // The message is no screen of the program's: all of it is drawn again.
  painter_.Forget();
}

void TerminalBackend::SetCursor(int col, int row, CursorScanLines shape) {
  cursor_col_ = std::clamp(col, 1, kScreenCols);
  cursor_row_ = std::clamp(row, 1, kScreenRows);
  int visibility = CursorVisibility(shape);
  if (visibility != visibility_) {
    // Not every terminal has a block cursor; the normal one stands in.
    if (visibility == 0) {
      out_ += description_.cursor_hidden;
    } else if (visibility == 2 && !description_.cursor_block.empty()) {
      out_ += description_.cursor_block;
    } else {
      out_ += description_.cursor_shown;
    }
    visibility_ = visibility;
  }
  // A hidden cursor stays where the painting left it.
  if (visibility_ != 0) painter_.MoveCursor(cursor_row_ - 1, cursor_col_ - 1, out_);
}

void TerminalBackend::Redraw() {
  // The terminal's contents are unknown after a resize (or show the
  // too-small message): everything is sent again.
  out_ += description_.wipe;
  painter_.Forget();
  if (shown_valid_) {
    painter_.Paint(nullptr, shown_, out_);
    visibility_ = -1;
    SetCursor(cursor_col_, cursor_row_, shape_);
  }
  Flush();
}

void TerminalBackend::Present(const std::uint8_t* video, int cursor_col, int cursor_row,
                              CursorScanLines shape) {
  if (!active_) return;
  bool full = !shown_valid_;
  if (TooSmall()) {
    if (!WaitForSize()) return;
    // Everything is drawn afresh below, over the message.
    out_ += description_.wipe;
    painter_.Forget();
    visibility_ = -1;
    full = true;
  }
  painter_.Paint(full ? nullptr : shown_, video, out_);
  std::memcpy(shown_, video, kVideoBytes);
  shown_valid_ = true;
  shape_ = shape;
  SetCursor(cursor_col, cursor_row, shape);
  Flush();
}

}  // namespace

std::unique_ptr<ConsoleBackend> MakeTerminalBackend() {
  // Only the character type follows the user's locale: numbers are written
  // the same everywhere.  The glyphs need UTF-8 even where the locale does
  // not say so.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  TerminalDescription description;
  if (!ReadTerminalDescription(description)) return nullptr;
  if (tcgetattr(STDIN_FILENO, &shell_modes) != 0) return nullptr;
  if (::pipe2(resize_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return nullptr;

  // What the signal handlers send to give the terminal back.
  const std::string restore =
      description.paint.normal + description.cursor_shown + description.screen_off;
  restore_length = std::min(restore.size(), sizeof restore_text);
  std::memcpy(restore_text, restore.data(), restore_length);
  modes_saved = 1;

  struct sigaction action = {};
  action.sa_handler = RestoreTerminalAndDie;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &action, &previous_actions[i]);
  }
  struct sigaction resize = {};
  resize.sa_handler = NoteResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, &previous_resize_action);
  return std::make_unique<TerminalBackend>(std::move(description));
}

}  // namespace lf::platform
