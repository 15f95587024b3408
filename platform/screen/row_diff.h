// The rows of the video memory that changed since a display last showed
// it: the one comparison the terminal's painter and the web page's rows
// are drawn from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/screen/video.h"

namespace lf::platform {

// Calls changed(row) for every row (0-based) whose cells in `video` differ
// from those in `shown`, the 80 x 25 cells the display shows; for every
// row when `shown` is nullptr (nothing known of the display).
template <typename Changed>
void ForEachChangedRow(const std::uint8_t* shown, const std::uint8_t* video, Changed changed) {
  for (int row = 0; row < kScreenRows; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * kRowStride;
    if (shown == nullptr || std::memcmp(shown + at, video + at, kRowStride) != 0) changed(row);
  }
}

}  // namespace lf::platform
