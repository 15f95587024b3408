// The terminal backend: the video memory drawn with ncursesw, keys and the
// mouse read from the terminal's own input.
//
// The 80 x 25 cells are drawn at the terminal's top-left corner; curses sends
// only what changed since the last presentation.  Every CP437 code shows as
// its Unicode glyph.  Attributes become the sixteen text colours (foreground
// low four bits, background high four, no blinking); a terminal with eight
// colours shows bright foregrounds in bold, and one without colours renders
// the monochrome way (reverse video where the background is lighter than the
// foreground, bold for bright foregrounds, underline for coloured ones).
// Every cell is written in its own colours; nothing is left to the
// terminal's default background.
//
// A terminal smaller than 80 x 25 shows, centred, "Lanternfolio needs a
// terminal of at least 80 x 25 characters; this one is W x H. Please enlarge
// it." and the program pauses (keys typed meanwhile are dropped) until the
// terminal is large enough; then the whole screen is drawn again.
//
// Ctrl-C ends the program with exit code 255, as Ctrl-Break did, once it next
// waits for a key or sleeps.  At the end the terminal is given back with the
// last screen left readable on it (written out again on the normal screen
// when curses drew on the alternate one), the cursor below it.
#pragma once

#include <memory>

#include "platform/screen/backend.h"

namespace lf::platform {

// The program's exit code when the user ends it with Ctrl-C.
inline constexpr int kInterruptCode = 255;

// The terminal on standard input and output, or nullptr when curses cannot
// start on it.
std::unique_ptr<ConsoleBackend> MakeTerminalBackend();

}  // namespace lf::platform
