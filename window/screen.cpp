// Video memory access for the window manager: the adapter found at start-up,
// word copies to and from the screen, and saved screen rectangles.
#include "window/screen.h"

#include <cstring>

#include "platform/base/heap.h"
#include "platform/screen/bios.h"
#include "platform/screen/video.h"

namespace lf::window {

bool CheckSnow = false;
std::uint8_t* VideoBase = nullptr;

namespace {

// The five border strings, indexed by BorderStyle, each in position order
// (top-left corner clockwise to the left side).
constexpr char kBorderStrings[bsDoubleTop + 1][9] = {
    "        ",
    "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3",
    "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA",
    "\xD6\xC4\xB7\xBA\xBD\xC4\xD3\xBA",
    "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3",
};

// The first byte of cell (x, y): the row stride is always 160 bytes.
std::uint8_t* CellAddress(std::uint8_t x, std::uint8_t y) {
  return VideoBase + platform::CellOffset(x, y);
}

}  // namespace

platform::PString<8> BorderString(std::uint8_t style) {
  // A style beyond the five known ones draws the blank band of style 0, so a
  // damaged style byte can never produce a stray border.
  return platform::PString<8>(kBorderStrings[style <= bsDoubleTop ? style : bsNone]);
}

bool IsMonochrome() {
  return (platform::BiosEquipmentList() & 0x30) == 0x30;
}

bool HasEgaBios() {
  return platform::BiosEgaPresent();
}

void InitVideo() {
  // Both adapters address the same cells on this host; only the snow rule
  // differs: a monochrome or EGA-class adapter never needs retrace waits,
  // otherwise the console layer's setting stands.
  VideoBase = platform::VideoMemory();
  if (IsMonochrome() || HasEgaBios()) CheckSnow = false;
}

// Source and destination never overlap (video memory against the heap or the
// stack), and no host display shows snow, so with or without CheckSnow the
// copy is one block move of Count div 2 words.
void MoveToScreen(const std::uint8_t* Source, std::uint8_t* Dest, std::uint16_t Count) {
  if (Count / 2 == 0) return;
  std::memcpy(Dest, Source, (Count / 2) * 2u);
}

void MoveFromScreen(const std::uint8_t* Source, std::uint8_t* Dest, std::uint16_t Count) {
  if (Count / 2 == 0) return;
  std::memcpy(Dest, Source, (Count / 2) * 2u);
}

void SaveScreenArea(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
                    std::uint8_t*& Buffer) {
  Buffer = nullptr;
  // A rectangle the video memory cannot hold is never touched, so a wrong
  // one cannot write outside the 80 x 25 cells.
  const platform::CellRect area{X1, Y1, X2, Y2};
  if (!area.OnScreen()) return;
  Buffer = static_cast<std::uint8_t*>(platform::HeapAlloc(area.Bytes()));
  if (!Buffer) return;  // the caller reports the failure
  const auto row_bytes = static_cast<std::uint16_t>(area.Width() * platform::kCellBytes);
  std::uint8_t* next = Buffer;
  for (int y = Y1; y <= Y2; ++y) {
    MoveFromScreen(CellAddress(X1, static_cast<std::uint8_t>(y)), next, row_bytes);
    next += row_bytes;
  }
}

void RestoreScreenArea(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
                       std::uint8_t*& Buffer) {
  if (!Buffer) return;  // nothing was saved: nothing to put back or free
  const platform::CellRect area{X1, Y1, X2, Y2};
  if (area.OnScreen()) {
    const auto row_bytes = static_cast<std::uint16_t>(area.Width() * platform::kCellBytes);
    const std::uint8_t* next = Buffer;
    for (int y = Y1; y <= Y2; ++y) {
      MoveToScreen(next, CellAddress(X1, static_cast<std::uint8_t>(y)), row_bytes);
      next += row_bytes;
    }
  }
  DiscardScreenArea(X1, Y1, X2, Y2, Buffer);
}

void DiscardScreenArea(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
                       std::uint8_t*& Buffer) {
  platform::HeapFree(Buffer, platform::CellRect{X1, Y1, X2, Y2}.Bytes());
  Buffer = nullptr;
}

}  // namespace lf::window
