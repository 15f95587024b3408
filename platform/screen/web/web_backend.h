// The web backend: the video memory drawn into a page, keys and the mouse
// taken from the browser.  Built only with Emscripten.
//
// The page (web/page/lanternfolio.js) owns the screen's elements: one element
// a row of 80 cells, each run of one attribute a span in the sixteen text
// colours, and a cursor drawn over the cell at its scan lines.  The backend
// sends it the rows that changed since the last presentation and the cursor,
// and tells it which frame is on top, so the page's address can follow it.
//
// Waiting never spins: a wait for a key hands the browser its event loop
// (Asyncify) until a key or the mouse arrives, or its timeout.  The program
// polls the keyboard and the mouse in turn, and what it has read of the
// mouse may take it a few turns to act on (a queued click, wheel steps); so
// the timeout holds while a button is down and for a while after the last
// input, and then the wait lasts until the reader does something.  So an
// idle page uses no CPU.  The page hands input over through the
// functions LfwebKey, LfwebPointer and LfwebWheel (the browser's Back
// button comes as the Backspace key).
#pragma once

#include <memory>

#include "platform/screen/backend.h"

namespace lf::platform {

std::unique_ptr<ConsoleBackend> MakeWebBackend();

}  // namespace lf::platform
