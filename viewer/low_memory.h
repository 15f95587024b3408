// The low-memory dialog: when the heap cannot hold another frame window, the
// reader chooses to cancel the request, return to the first frame or back up
// directly to a frame of the path.  The dialog covers the whole screen as
// window 254, shown on the released Reserve.
#pragma once

#include <cstdint>
#include <string_view>

namespace lf::viewer {

// Runs the dialog for the window titled `requested` that cannot be shown: a
// frame (its header record `requested_record`) or another window (record 0).
// On return window 254 is gone, Level may be lower (the frames above the
// chosen one closed and deleted) and the Reserve is held again.  Level is at
// least 1.
void LowMemoryDialog(std::uint8_t& Level, std::string_view requested,
                     std::uint16_t requested_record = 0);

}  // namespace lf::viewer
