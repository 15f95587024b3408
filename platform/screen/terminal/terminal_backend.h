// The terminal backend: the video memory drawn on the terminal as its
// description in the terminal database says (terminal_painter.h sends only
// what changed since the last presentation), keys and the mouse read from
// the terminal's own input.  While the program waits for input it sleeps
// until a byte comes, the terminal is resized or a signal arrives; a
// sequence begun is settled after kEscapeDelayMs.
//
// The 80 x 25 cells are drawn at the terminal's top-left corner.  Every CP437 code shows as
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
// when the program drew on the alternate one), the cursor below it.
#pragma once

#include <memory>

#include "platform/screen/backend.h"
#include "platform/screen/terminal/terminal_style.h"
#include "platform/screen/terminal/terminal_type.h"

namespace lf::platform {

// The program's exit code when the user ends it with Ctrl-C.
inline constexpr int kInterruptCode = 255;

// The terminal on standard input and output, or nullptr when the terminal
// database has no description of it that can address the cursor.
std::unique_ptr<ConsoleBackend> MakeTerminalBackend();

}  // namespace lf::platform
