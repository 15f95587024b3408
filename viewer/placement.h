// Where a new window of the reader's stack goes: beside the current output
// window and clear of the cursor.  Frame windows and the instructions window
// are placed by the same rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen/video.h"

namespace lf::viewer {

// A frame window around its text: a border column on each side and a blank
// column before and after the text; a border row above and below.
inline constexpr int kFrameBorderCols = 4;
inline constexpr int kFrameBorderRows = 2;

// The screen's middle row and column: a button below the one decides
// whether a window that fits neither beside nor across goes up or down, and
// left of the other whether it goes right or left.
inline constexpr int kMiddleRow = (platform::kScreenRows + 1) / 2;  // 13
inline constexpr int kMiddleCol = platform::kScreenCols / 2;        // 40

// The top-left corner that centres a frame window of text width W and L
// lines on the screen: where the first frame opens.
void CentreFrameWindow(std::uint8_t w, std::uint8_t l, std::uint8_t& X1, std::uint8_t& Y1);

// The top-left corner of a new frame window of text width W and L lines,
// beside the current output window and clear of the cursor (which stands just
// after the selected button's text, normally `tag`).
void PlaceFrameWindow(std::uint8_t w, std::uint8_t l, std::string_view tag, std::uint8_t& X1,
                      std::uint8_t& Y1);

}  // namespace lf::viewer
