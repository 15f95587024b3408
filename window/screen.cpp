// Video memory access for the window manager: the adapter found at start-up,
// word copies to and from the screen, and saved screen rectangles.
#include "window/screen.h"

#include <cstring>

#include "platform/bios.h"
#include "platform/heap.h"
#include "platform/video.h"

namespace lf::window {

bool CheckSnow = false;
std::uint8_t* VideoBase = nullptr;

namespace {

// The five border strings, indexed by BorderStyle, each in position order
// (top-left corner clockwise to the left side).
constexpr char kBorderStrings[5][9] = {
    "        ",
    "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3",
    "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA",
    "\xD6\xC4\xB7\xBA\xBD\xC4\xD3\xBA",
    "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3",
};

// The first byte of cell (X, Y): the row stride is always 160 bytes.
std::uint8_t* CellAddress(std::uint8_t X, std::uint8_t Y) {
  return VideoBase + (Y - 1) * platform::kRowStride + (X - 1) * 2;
}

// A rectangle the video memory can hold; anything else is never touched, so a
// wrong rectangle cannot write outside the 80 x 25 cells.
bool OnScreen(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2) {
  return X1 >= 1 && X1 <= X2 && X2 <= platform::kScreenCols && Y1 >= 1 && Y1 <= Y2 &&
         Y2 <= platform::kScreenRows;
}

// W x H x 2 in 16-bit arithmetic, as the block is allocated and freed.
std::uint16_t AreaBytes(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2) {
  return static_cast<std::uint16_t>((X2 - X1 + 1) * (Y2 - Y1 + 1) * 2);
}

}  // namespace

platform::PString<8> BorderString(std::uint8_t style) {
  // A style beyond the five known ones draws the blank band of style 0, so a
  // damaged style byte can never produce a stray border.
  return platform::PString<8>(kBorderStrings[style <= 4 ? style : 0]);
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
  if (!OnScreen(X1, Y1, X2, Y2)) return;
  Buffer = static_cast<std::uint8_t*>(platform::HeapAlloc(AreaBytes(X1, Y1, X2, Y2)));
  if (!Buffer) return;  // the caller reports the failure
  const std::uint16_t row_bytes = static_cast<std::uint16_t>((X2 - X1 + 1) * 2);
  std::uint8_t* next = Buffer;
  for (int y = Y1; y <= Y2; ++y) {
    MoveFromScreen(CellAddress(X1, static_cast<std::uint8_t>(y)), next, row_bytes);
    next += row_bytes;
  }
}

void RestoreScreenArea(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
                       std::uint8_t*& Buffer) {
  if (!Buffer) return;  // nothing was saved: nothing to put back or free
  if (OnScreen(X1, Y1, X2, Y2)) {
    const std::uint16_t row_bytes = static_cast<std::uint16_t>((X2 - X1 + 1) * 2);
    const std::uint8_t* next = Buffer;
    for (int y = Y1; y <= Y2; ++y) {
      MoveToScreen(next, CellAddress(X1, static_cast<std::uint8_t>(y)), row_bytes);
      next += row_bytes;
    }
  }
  platform::HeapFree(Buffer, AreaBytes(X1, Y1, X2, Y2));
  Buffer = nullptr;
}

}  // namespace lf::window
