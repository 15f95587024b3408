// The drawing half of the window manager: video memory addressed directly,
// screen areas saved to and restored from the heap arena, borders drawn with
// their titles and footers.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/pstring.h"

namespace lf::window {

// The border styles, as a database or configuration file numbers them.
enum : std::uint8_t {
  bsNone = 0,         // blanks
  bsSingle = 1,       // single lines
  bsDouble = 2,       // double lines
  bsDoubleSides = 3,  // single top and bottom, double sides
  bsDoubleTop = 4,    // double top and bottom, single sides
};

// The border string of a style (CP437 codes, clockwise from the top-left
// corner); the one table of them.  A style above 4 gives the blanks of
// style 0.
platform::PString<8> BorderString(std::uint8_t style);

// Retrace-synchronised copies are never needed on this host; the flag keeps
// its meaning for InitVideo.
extern bool CheckSnow;
extern std::uint8_t* VideoBase;  // the cells of text page 0 (platform VideoMemory)

void InitVideo();
bool IsMonochrome();
bool HasEgaBios();

void MoveToScreen(const std::uint8_t* Source, std::uint8_t* Dest, std::uint16_t Count);
void MoveFromScreen(const std::uint8_t* Source, std::uint8_t* Dest, std::uint16_t Count);

// Buffer receives a heap block of W x H x 2 bytes with the cells row by
// row, or nullptr when the allocation fails.
void SaveScreenArea(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
                    std::uint8_t*& Buffer);
// Puts the cells back, frees the buffer, sets Buffer to nullptr.
void RestoreScreenArea(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
                       std::uint8_t*& Buffer);
// Frees the buffer without putting the cells back; sets Buffer to nullptr.
// The rectangle must be the one it was saved from: it gives the block's size.
void DiscardScreenArea(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
                       std::uint8_t*& Buffer);

void DrawWindowBorder(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
                      std::string_view Border, std::string_view Title, std::string_view Footer,
                      std::uint8_t TitleAlign, std::uint8_t FooterAlign, std::uint8_t BorderAttr,
                      std::uint8_t TitleAttr, std::uint8_t FooterAttr);

}  // namespace lf::window
