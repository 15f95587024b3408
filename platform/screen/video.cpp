#include "platform/screen/video.h"

namespace lf::platform {

namespace {

// Text page 0, as the adapter held it.
std::uint8_t video_memory[kVideoBytes];

}  // namespace

std::uint8_t* VideoMemory() {
  return video_memory;
}

void VideoClear() {
  for (int i = 0; i < kVideoBytes; i += 2) {
    video_memory[i] = ' ';
    video_memory[i + 1] = 0x07;
  }
}

}  // namespace lf::platform
