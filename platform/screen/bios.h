// What the BIOS answered on a DOS PC, answered by the host.
//
// The terminal decides the video mode: 3 (80 x 25 colour text) on a terminal
// with colours, 7 (80 x 25 monochrome text) on one without.  The equipment
// list and the EGA query answer to match.  Tests set the mode directly.
#pragma once

#include <cstdint>

namespace lf::platform {

// INT 10h AH=0Fh: the current video mode.
int BiosVideoMode();
void SetBiosVideoMode(int mode);

// INT 11h: the equipment list; bits 4 and 5 both set means an 80 x 25
// monochrome initial video mode.
std::uint16_t BiosEquipmentList();

// INT 10h AH=12h BL=10h: true when an EGA-class BIOS answers.  Every host
// display counts as one, so no retrace waits are ever needed.
bool BiosEgaPresent();

// INT 10h AH=01h: the cursor's scan lines.  Start line bit 5 set hides it.
struct CursorScanLines {
  std::uint8_t start;  // CH
  std::uint8_t end;    // CL
};
void BiosSetCursorShape(std::uint8_t start, std::uint8_t end);
CursorScanLines BiosCursorShape();

}  // namespace lf::platform
