#include "platform/screen/bios.h"

namespace lf::platform {

namespace {

struct BiosState {
  int video_mode = 3;
  // The colour adapter's normal underline cursor.
  CursorScanLines cursor = {6, 7};
};

BiosState bios;

}  // namespace

int BiosVideoMode() {
  return bios.video_mode;
}

void SetBiosVideoMode(int mode) {
  bios.video_mode = mode;
}

std::uint16_t BiosEquipmentList() {
  // Bits 4-5 give the initial video mode: 11 = 80 x 25 monochrome,
  // 10 = 80 x 25 colour.  Bit 1 (a math coprocessor) is never claimed.
  std::uint16_t list = 0x0001;  // diskette drives present
  list |= bios.video_mode == 7 ? 0x0030 : 0x0020;
  return list;
}

bool BiosEgaPresent() {
  return true;
}

void BiosSetCursorShape(std::uint8_t start, std::uint8_t end) {
  bios.cursor = {start, end};
}

CursorScanLines BiosCursorShape() {
  return bios.cursor;
}

}  // namespace lf::platform
