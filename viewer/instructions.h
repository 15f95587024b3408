// The instructions window (window 255): a table of the operations, keys and
// mouse actions that work in the current frame, shown until any key or mouse
// action, on the released Reserve.
#pragma once

#include <cstdint>

namespace lf::viewer {

// Shows the table for the frame at `Level` (with or without buttons), waits
// for one command, and leaves the screen as it was.
void ShowInstructions(std::uint8_t Level, bool has_buttons);

}  // namespace lf::viewer
