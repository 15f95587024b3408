// Where the console text layer meets the host: a backend shows the video
// memory and supplies keys, the mouse and the clock.
//
// Four backends exist: the terminal (ncursesw), the line backend (standard
// output is not a terminal: plain UTF-8 lines in order, input from standard
// input), the memory backend (tests: scripted input, the cells read back) and
// the web backend (a page in a browser, built with Emscripten).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/screen/bios.h"

namespace lf::platform {

// The mouse as a DOS driver reported it: positions in units of 8 per text
// column and row (0-based), buttons as bits (1 left, 2 right, 4 middle).
// The wheel is an event, not a state: the steps turned since the previous
// report was read, negative away from the reader (up), positive towards (down).
struct MouseReport {
  std::uint16_t buttons = 0;
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::int16_t wheel = 0;
};

// WhyNoScreen's phrase when standard output is not a terminal at all, so
// the program asks for one rather than speak of this terminal.
inline constexpr std::string_view kOutputNotATerminal = "standard output is not a terminal";

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Shows the video memory with the cursor at screen cell (col, row), 1-based,
  // in the given shape.  Called lazily: when the program waits, sleeps or ends.
  virtual void Present(const std::uint8_t* video, int cursor_col, int cursor_row,
                       CursorScanLines shape) = 0;
  // Text the program wrote, as CP437 bytes; '\n' for a line end.  Only the
  // line backend shows it.
  virtual void Text(std::string_view bytes) = 0;
  virtual void Bell() = 0;
  // Waits at most timeout_ms for a key; true when a key byte is ready.  Must
  // block rather than spin: an idle program uses well under 1% of a core.
  virtual bool KeyReady(int timeout_ms) = 0;
  // The next key byte (after KeyReady answered true).  Extended keys arrive
  // as 0 followed by the PC scan code.
  virtual std::uint8_t NextKeyByte() = 0;
  // Waits until input comes (a key, a mouse report), for a program that has
  // asked the keyboard and the mouse and found nothing to do, so that it
  // sleeps instead of asking again and again.  Answers at once when the
  // program took mouse reports since it last waited: it may not yet have
  // acted on all of them.  A backend whose key test waits by itself does
  // nothing here.
  virtual void AwaitInput() {}
  virtual void Sleep(int ms) = 0;
  // The mouse, as the DOS driver interface sees it.
  virtual bool MouseAvailable() = 0;
  virtual MouseReport Mouse() = 0;
  virtual void SetMouseRatio(std::uint16_t horizontal, std::uint16_t vertical) = 0;
  // True when the display shows colours (video mode 3), false for mode 7.
  virtual bool HasColors() = 0;
  // False for the line backend: it has no cursor addressing, so a program
  // that needs a full screen (the viewer) cannot run on it.
  virtual bool ShowsScreen() { return true; }
  // Why there is no screen, as a phrase: the stream that is not a terminal
  // ("standard output is not a terminal"), or what keeps the terminal from
  // drawing, naming its type; empty when nothing more is known.
  virtual std::string WhyNoScreen() const { return {}; }
  // The frame on top of the reader's path: its tag (CP437, empty for an
  // unnamed first frame) and its depth, 1 for the first frame.  A host with
  // an address to keep (the web page's) follows it; the others ignore it.
  virtual void ShowTopFrame(std::string_view /*tag*/, int /*level*/) {}
  // Puts the terminal back as the program found it; what was shown stays.
  virtual void Shutdown() = 0;
};

}  // namespace lf::platform
