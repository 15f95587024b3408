// Where a new window of the reader's stack goes: beside the current output
// window and clear of the cursor.  Frame windows and the instructions window
// are placed by the same rules.
#pragma once

#include <cstdint>
#include <string_view>

namespace lf::viewer {

// The top-left corner of a new frame window of text width W and L lines,
// beside the current output window and clear of the cursor (which stands just
// after the selected button's text, normally `tag`).
void PlaceFrameWindow(std::uint8_t W, std::uint8_t L, std::string_view tag, std::uint8_t& X1,
                      std::uint8_t& Y1);

}  // namespace lf::viewer
