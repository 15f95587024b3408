// The low-memory dialog: when the heap cannot hold another frame window, the
// reader chooses to cancel the request, return to the first frame or back up
// directly to a frame of the path.  The dialog covers the whole screen as
// window 254, shown on the released Reserve.
#pragma once

#include <cstdint>
#include <string_view>

namespace lf::viewer {

// Runs the dialog for the frame tagged `requested` that cannot be shown.  On
// return window 254 is gone, Level may be lower (the frames above the chosen
// one closed and deleted) and the Reserve is held again.  Level is at least 1.
void LowMemoryDialog(std::uint8_t& Level, std::string_view requested);

}  // namespace lf::viewer
