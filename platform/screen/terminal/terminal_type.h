// What the terminal database says of a terminal type: whether it can draw
// the screen at all, and for the one on standard output what the terminal
// backend and its painter send it: plain strings, and the notation of the
// parameterised ones.
#pragma once

#include <array>
#include <string>

#include "platform/screen/terminal/terminal_style.h"

namespace lf::platform {

// What the painter may send.
struct TerminalCapabilities {
  ColorDepth depth = ColorDepth::kNone;
  // Erasing fills with the current background colour (bce).
  bool erases_in_background = false;
  // Writing the last column wraps at once (am without xenl), so the
  // bottom-right cell would scroll the screen.
  bool last_cell_scrolls = false;
  // After the last column the wrap waits for the next glyph (am with xenl),
  // which goes to the next row's first column: a row written to its end
  // runs on into the next without a move.
  bool wrap_waits = false;
  // Parameterised strings in the description's own notation; empty where the
  // terminal has none (the cursor address it always has).
  std::string move_to;       // cup: row, column from 0
  std::string move_right;    // cuf: columns
  std::string erase_run;     // ech: count
  std::string insert_blank;  // ich1
  // The moves above are ANSI's ("ESC [ r ; c H", "ESC [ n C", "ESC [ n X").
  bool ansi_moves = false;
  // Plain strings.
  std::string normal;  // sgr0
  std::string bold, reverse, underline;
  std::array<std::string, 16> foreground, background;  // by curses colour number
  // The renditions above are ANSI's SGR, so that several go in one sequence.
  bool ansi_renditions = false;
};

// The SGR number of a curses colour (0 to 7 the ANSI colours, 8 to 15 their
// bright set) as a foreground (base 30) or a background (base 40).
constexpr int SgrColour(int colour, int base) {
  return colour < 8 ? base + colour : base + 60 + colour - 8;
}

// An ANSI terminal of the given depth, as xterm's and tmux's descriptions
// have it.
TerminalCapabilities AnsiCapabilities(ColorDepth depth, bool erases_in_background);

// The rest the backend sends: plain strings, empty where the terminal has none.
struct TerminalDescription {
  TerminalCapabilities paint;
  std::string screen_on, screen_off;  // smcup, rmcup: the alternate screen
  std::string wipe;                   // clear: the whole screen, cursor home
  std::string scroll_region;          // csr: first and last row, in its notation
  std::string cursor_hidden, cursor_shown, cursor_block;  // civis, cnorm, cvvis
  std::string beep;                                       // bel, else flash
  bool knows_mouse = false;                               // kmous: it reports the mouse
  // The size the description gives, for a terminal that cannot be asked.
  int width = 80;
  int height = 25;
};

// Reads the description of TERM for standard output and keeps it set up;
// false when there is none or it cannot address the cursor.
bool ReadTerminalDescription(TerminalDescription& description);

// A capability with its numbers filled in, without padding (no terminal met
// today needs its delays).
std::string ExpandCapability(const std::string& format, int first, int second = 0);

// What keeps curses from drawing the screen on a terminal of type `term`
// (the value of TERM, nullptr when unset), as a phrase naming it: TERM not
// set, a type this machine has no description of, or one without cursor
// addressing (dumb); empty when it can draw.
std::string WhyTerminalCannotDraw(const char* term);

}  // namespace lf::platform
