// The console text layer: text regions, the cursor, the current attribute,
// text output with wrapping and scrolling, line input, keys and delays.
//
// All output lands in the video memory (platform/screen/video.h) and is shown by the
// backend when the program waits for input, sleeps or ends.  Positions inside
// the current text region are 1-based from its top-left cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/pstring.h"
#include "platform/screen/backend.h"

namespace lf::console {

// Start-up: takes the backend (not owned; it must outlive the program run),
// makes the whole screen the region, light gray on black the attribute, and
// sets the BIOS video mode from the backend (3 colour, 7 monochrome).
void InitConsole(platform::ConsoleBackend* backend);
platform::ConsoleBackend& Backend();

struct TextRegion {
  int x1, y1, x2, y2;  // screen cells, inclusive
};

// Refused (false, nothing changed) when the rectangle is empty or reaches off
// the 80 x 25 screen; otherwise the cursor goes to its top-left cell.
bool SetTextRegion(int x1, int y1, int x2, int y2);
TextRegion GetTextRegion();

// Blanks in the current attribute over the region; cursor to its top-left.
void ClearRegion();

// A position outside the region is ignored.
void GotoXY(int x, int y);
int WhereX();
int WhereY();

std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);
// Keeps the background bits, takes c's low four bits, blink bit when c >= 16.
void TextColor(int c);
// Keeps foreground and blink bits, takes c's low three bits.
void TextBackground(int c);

// Writes at the cursor in the current attribute, wrapping past the region's
// right edge and scrolling past its last row (the new row blank in the
// current attribute).  '\r' and '\n' are not special here; character 7 rings
// the bell and is not shown.
void Write(std::string_view text);
// Write, then a line end: column 1 of the next row, scrolling at the bottom.
void WriteLn(std::string_view text = {});

// Reads a line with echo at the cursor, edited with Backspace, ended by Enter
// (the line end is echoed).  At most `capacity` characters are taken.
platform::String ReadLine(std::size_t capacity = 255);

// The characters ReadKey gives for the keys the programs act on by name;
// the extended keys' scan codes are platform::ScanCode.
enum : std::uint8_t {
  keyBackspace = 8,
  keyTab = 9,
  keyEnter = 13,
  keyEscape = 27,
};

// True when a key is waiting (may block a few milliseconds; never spins).
bool KeyPressed();
// For a loop that asks KeyPressed and the mouse: when a round found nothing
// to do, this waits until there is input (a key, the mouse moved, pressed
// or turned) instead of the loop asking again and again.
void WaitForInput();
// One key without echo; an extended key is 0, then its scan code.
std::uint8_t ReadKey();
// One whole key: its character, or 0 for an extended key, whose scan code is
// read too, so that it is never taken later for a character of its own.
std::uint8_t ReadWholeKey();

void Delay(int ms);

// Shows the video memory and cursor now (the layer does it by itself when
// the program waits or sleeps; program ends call it too).
void PresentScreen();

}  // namespace lf::console
