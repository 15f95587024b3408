#include "platform/screen/terminal/terminal_backend.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>

#include "platform/base/cp437.h"
#include "platform/base/halt.h"
#include "platform/screen/key_decoder.h"
#include "platform/screen/mouse_reports.h"
#include "platform/screen/terminal/terminal_style.h"
#include "platform/screen/video.h"

namespace lf::platform {

namespace {

// Mouse reporting: every motion (1003) in SGR coordinates (1006), which have
// no upper limit and tell which button was released.
constexpr char kMouseOn[] = "\033[?1003h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1003l\033[?1000l";

constexpr int kFullMessageWaitMs = 500;

std::int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void WriteAll(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = ::write(STDOUT_FILENO, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

// For the signal handlers: a killed program still gives the terminal back.
volatile std::sig_atomic_t mouse_reporting = 0;
constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previous_actions[4];

extern "C" void RestoreTerminalAndDie(int sig) {
  if (mouse_reporting) {
    ::write(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
  }
  endwin();
  ::write(STDOUT_FILENO, "\n", 1);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

class TerminalBackend : public ConsoleBackend {
 public:
  explicit TerminalBackend(SCREEN* screen);
  ~TerminalBackend() override { Shutdown(); }

  void Present(const std::uint8_t* video, int cursor_col, int cursor_row,
               CursorScanLines shape) override;
  void Text(std::string_view) override {}
  void Bell() override;
  bool KeyReady(int timeout_ms) override;
  std::uint8_t NextKeyByte() override;
  void Sleep(int ms) override;
  bool MouseAvailable() override;
  MouseReport Mouse() override;
  // A terminal reports positions in cells; there is no speed to set.
  void SetMouseRatio(std::uint16_t, std::uint16_t) override {}
  bool HasColors() override { return depth_ != ColorDepth::kNone; }
  void Shutdown() override;

 private:
  static bool TooSmall() { return COLS < kScreenCols || LINES < kScreenRows; }

  // One terminal byte within timeout_ms: the byte, -1 for none, -2 when the
  // terminal was resized (and handled).
  int ReadByte(int timeout_ms);
  // Hands decoded input on: keys to the queue, mouse reports to theirs.
  // Answers whether a mouse report came.
  bool TakeDecoded();
  // Gives the decoder the byte read (or, for none, the time that passed)
  // and takes what it decoded; answers whether a mouse report came.
  bool Decode(int c, std::int64_t now);
  // Reads input for up to timeout_ms; returns early once a key is queued or
  // (when stop_at_mouse) a mouse report came.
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
  void DrawRow(int row);
  void SetCursor(int col, int row, CursorScanLines shape);

  SCREEN* screen_;
  bool active_ = true;
  ColorDepth depth_ = ColorDepth::kNone;
  wchar_t glyph_[256];
  KeyDecoder decoder_;
  std::deque<std::uint8_t> keys_;
  MouseReports mouse_;
  bool mouse_checked_ = false;
  bool mouse_on_ = false;
  bool interrupted_ = false;
  // What the terminal shows, to draw only what changed.
  std::uint8_t shown_[kVideoBytes];
  bool shown_valid_ = false;
  int cursor_col_ = 1;
  int cursor_row_ = 1;
  CursorScanLines shape_ = {6, 7};
  int visibility_ = -1;
};

TerminalBackend::TerminalBackend(SCREEN* screen) : screen_(screen) {
  raw();  // Ctrl-C, Ctrl-S, Ctrl-Z are keys here, as on the PC keyboard
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // the key decoder reads the sequences itself
  meta(stdscr, TRUE);
  leaveok(stdscr, FALSE);

  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 256) {
      depth_ = ColorDepth::kSixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      depth_ = ColorDepth::kEight;
    }
  }
  if (depth_ != ColorDepth::kNone) {
    // Pair 0 is black on black like every other pair of its colours, so the
    // pairs need no offset and eight-colour terminals' 64 pairs suffice.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    int colors = depth_ == ColorDepth::kSixteen ? 16 : 8;
    for (int bg = 0; bg < colors; ++bg) {
      for (int fg = 0; fg < colors; ++fg) {
        if (fg + bg > 0) init_pair(static_cast<short>(fg + colors * bg), fg, bg);
      }
    }
  }

  // A glyph the terminal's character widths do not give one column would
  // shift the rest of its row.
  for (int code = 0; code < 256; ++code) {
    wchar_t wc = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    glyph_[code] = ::wcwidth(wc) == 1 ? wc : L'?';
  }

  werase(stdscr);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
}

void TerminalBackend::Shutdown() {
  if (!active_) return;
  active_ = false;
  bool too_small = TooSmall();
  if (too_small) werase(stdscr);  // no message left behind
  if (mouse_on_) {
    wrefresh(stdscr);
    WriteAll(kMouseOff);
    mouse_on_ = false;
    mouse_reporting = 0;
  }
  curs_set(1);
  int last_row = std::min(LINES, kScreenRows);
  wmove(stdscr, last_row - 1, 0);
  wrefresh(stdscr);
  const char* smcup = tigetstr("smcup");
  bool alternate_screen =
      smcup != nullptr && smcup != reinterpret_cast<const char*>(-1) && *smcup != 0;
  endwin();
  if (alternate_screen) {
    // The terminal drops the alternate screen curses drew on, and with it
    // the program's last screen; it is written once more on the normal
    // screen, below what was there, so it stays readable.
    if (shown_valid_ && !too_small) {
      std::fputs(("\r" + ScreenAsAnsiText(shown_, depth_, RowsInUse(shown_, cursor_row_))).c_str(),
                 stdout);
    }
  } else {
    // The screen stays as it is; endwin left the cursor on the terminal's
    // bottom line, and what follows (the shell's prompt) goes below the
    // screen's last row instead, so nothing the program showed is covered.
    std::printf("\033[%d;1H\n", last_row);
  }
  std::fflush(stdout);
  delscreen(screen_);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
  }
}

void TerminalBackend::Bell() {
  beep();
}

void TerminalBackend::CheckInterrupt() {
  if (interrupted_) HaltWithReport(kInterruptCode, "Interrupted by Ctrl-C");
}

bool TerminalBackend::Decode(int c, std::int64_t now) {
  if (c >= 0) {
    decoder_.Feed(static_cast<std::uint8_t>(c), now);
  } else {
    decoder_.Expire(now);
  }
  return TakeDecoded();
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

int TerminalBackend::ReadByte(int timeout_ms) {
  wtimeout(stdscr, timeout_ms);
  int c = wgetch(stdscr);
  if (c == ERR) return -1;
  if (c == KEY_RESIZE) {
    if (TooSmall()) WaitForSize();
    Redraw();
    return -2;
  }
  if (c < 0 || c > 255) return -1;  // no other curses key is enabled
  return c;
}

void TerminalBackend::Pump(int timeout_ms, bool stop_at_mouse) {
  const std::int64_t deadline = NowMs() + std::max(timeout_ms, 0);
  for (;;) {
    CheckInterrupt();
    if (!keys_.empty()) return;
    std::int64_t now = NowMs();
    int wait = static_cast<int>(std::max<std::int64_t>(deadline - now, 0));
    int pending = decoder_.MsUntilDeadline(now);
    if (pending >= 0 && pending < wait) wait = pending;

    int c = ReadByte(wait);
    now = NowMs();
    const bool mouse_seen = Decode(c, now);
    CheckInterrupt();
    if (!keys_.empty() || (mouse_seen && stop_at_mouse)) return;
    if (c == -1 && now >= deadline) return;
  }
}

bool TerminalBackend::KeyReady(int timeout_ms) {
  if (keys_.empty()) Pump(timeout_ms, true);
  CheckInterrupt();
  return !keys_.empty();
}

std::uint8_t TerminalBackend::NextKeyByte() {
  while (keys_.empty()) Pump(kFullMessageWaitMs, false);
  std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalBackend::Sleep(int ms) {
  // Input that comes meanwhile waits in the terminal; the next key test or
  // mouse read takes it.
  if (ms > 0) {
    timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
  CheckInterrupt();
}

bool TerminalBackend::MouseAvailable() {
  if (!mouse_checked_) {
    mouse_checked_ = true;
    // A terminal that knows mouse reports has a key string for them.
    const char* kmous = tigetstr("kmous");
    bool known = kmous != nullptr && kmous != reinterpret_cast<const char*>(-1) && *kmous != 0;
    if (known) {
      // Reporting starts only for a program that asks for the mouse, so
      // the others keep the terminal's own mouse selection.
      wrefresh(stdscr);  // curses' own output goes out first
      WriteAll(kMouseOn);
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
  for (;;) {
    int c = ReadByte(0);
    Decode(c, NowMs());
    if (c == -1) break;
  }
  return mouse_.Read();
}

bool TerminalBackend::WaitForSize() {
  while (TooSmall()) {
    if (interrupted_) return false;
    DrawTooSmallMessage();
    wtimeout(stdscr, kFullMessageWaitMs);
    int c = wgetch(stdscr);
    if (c == KEY_RESIZE || c > 255) continue;
    if (c >= 0) {
      decoder_.Feed(static_cast<std::uint8_t>(c), NowMs());
    } else {
      decoder_.Expire(NowMs());  // a lone Esc is settled here, not later
    }
    DropKeys();
  }
  // An Esc (or a sequence) typed just before the terminal grew would be
  // settled after the message is gone: it was typed at the message too.
  decoder_.Expire(NowMs() + kEscapeDelayMs);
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
  werase(stdscr);
  std::vector<std::string> lines = TooSmallMessage(COLS, LINES);
  int top = std::max((LINES - static_cast<int>(lines.size())) / 2, 0);
  attr_t attrs = A_NORMAL;
  short pair = static_cast<short>(StyleForAttribute(0x07, depth_).pair);
  if (depth_ == ColorDepth::kNone) pair = 0;
  wattr_set(stdscr, attrs, pair, nullptr);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int left = std::max((COLS - static_cast<int>(lines[i].size())) / 2, 0);
    mvwaddnstr(stdscr, top + static_cast<int>(i), left, lines[i].c_str(),
               static_cast<int>(lines[i].size()));
  }
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  curs_set(0);
  visibility_ = 0;
  wrefresh(stdscr);
}

void TerminalBackend::DrawRow(int row) {
  cchar_t cells[kScreenCols];
  for (int col = 0; col < kScreenCols; ++col) {
    const std::uint8_t* cell = shown_ + CellOffset(col + 1, row + 1);  // curses counts from 0
    CellStyle style = StyleForCell(cell[0], cell[1], depth_);
    wchar_t text[2] = {glyph_[cell[0]], 0};
    auto attrs = static_cast<attr_t>(CellAttributes(style));
    setcchar(&cells[col], text, attrs, static_cast<short>(style.pair), nullptr);
  }
  // Placing a whole row does not move the curses cursor, so the bottom-right
  // cell is written like any other.
  mvwadd_wchnstr(stdscr, row, 0, cells, kScreenCols);
}

void TerminalBackend::SetCursor(int col, int row, CursorScanLines shape) {
  cursor_col_ = std::clamp(col, 1, kScreenCols);
  cursor_row_ = std::clamp(row, 1, kScreenRows);
  int visibility = CursorVisibility(shape);
  if (visibility != visibility_) {
    // Not every terminal has a block cursor; the underline stands in.
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    visibility_ = visibility;
  }
  wmove(stdscr, cursor_row_ - 1, cursor_col_ - 1);
}

void TerminalBackend::Redraw() {
  // The terminal's contents are unknown after a resize (or show the
  // too-small message): everything is sent again.
  werase(stdscr);
  if (shown_valid_) {
    for (int row = 0; row < kScreenRows; ++row) DrawRow(row);
    visibility_ = -1;
    SetCursor(cursor_col_, cursor_row_, shape_);
  }
  clearok(curscr, TRUE);
  wrefresh(stdscr);
}

void TerminalBackend::Present(const std::uint8_t* video, int cursor_col, int cursor_row,
                              CursorScanLines shape) {
  if (!active_) return;
  bool full = !shown_valid_;
  if (TooSmall()) {
    if (!WaitForSize()) return;
    // Everything is drawn afresh below, over the message.
    werase(stdscr);
    clearok(curscr, TRUE);
    visibility_ = -1;
    full = true;
  }
  bool changed = false;
  for (int row = 0; row < kScreenRows; ++row) {
    const std::uint8_t* src = video + row * kRowStride;
    std::uint8_t* dst = shown_ + row * kRowStride;
    if (full || std::memcmp(src, dst, kRowStride) != 0) {
      std::memcpy(dst, src, kRowStride);
      DrawRow(row);
      changed = true;
    }
  }
  shown_valid_ = true;
  shape_ = shape;
  if (changed || cursor_col != cursor_col_ || cursor_row != cursor_row_ ||
      CursorVisibility(shape) != visibility_) {
    SetCursor(cursor_col, cursor_row, shape);
    wrefresh(stdscr);
  }
}

}  // namespace

std::unique_ptr<ConsoleBackend> MakeTerminalBackend() {
  // Only the character type follows the user's locale: numbers are written
  // the same everywhere.  The glyphs need UTF-8 even where the locale does
  // not say so.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  // Before curses starts, so it keeps these handlers instead of its own
  // (which would leave the mouse reporting on).
  struct sigaction action = {};
  action.sa_handler = RestoreTerminalAndDie;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &action, &previous_actions[i]);
  }
  set_escdelay(kEscapeDelayMs);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
      sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
    }
    return nullptr;
  }
  set_term(screen);
  return std::make_unique<TerminalBackend>(screen);
}

}  // namespace lf::platform
