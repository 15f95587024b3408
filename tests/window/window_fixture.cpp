/*
 * Puts the heap, printer, console and window units back to their starting state, and reads or
 * fills video memory without going through the console. Cells are counted from 1 on the whole
 * screen and take two bytes, character then attribute. The helpers therefore see what reached the
 * screen whichever window is current.
 */
#include "tests/window/window_fixture.h"

#include "console/console.h"
#include "console/cursor.h"
#include "console/strings.h"
#include "platform/base/heap.h"
#include "platform/dos/printer.h"
#include "platform/screen/video.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;

void WindowTest::StartUnits(std::size_t heap_size) {
  HeapReset(heap_size);
  // Disarmed before the units start, so a failure left by an earlier case cannot hit their
  // allocations.
  HeapFailAfter(0);
  PrinterReset();
  InitConsole(&backend);
  VideoClear();
  InitStrings();
  InitCursor();
  InitWindows();
}

void WindowTest::TearDown() {
  HeapFailAfter(0);
}

std::string CellChars(int x, int y, int n) {
  std::string s;
  const std::uint8_t* video = VideoMemory();
  for (int i = 0; i < n; ++i) {
    s += static_cast<char>(video[(y - 1) * kRowStride + (x - 1 + i) * 2]);
  }
  return s;
}

std::uint8_t CellAttr(int x, int y) {
  return VideoMemory()[(y - 1) * kRowStride + (x - 1) * 2 + 1];
}

std::vector<std::uint8_t> VideoCells() {
  return std::vector<std::uint8_t>(VideoMemory(), VideoMemory() + kVideoBytes);
}

void FillScreenPattern() {
  std::uint8_t* video = VideoMemory();
  for (int i = 0; i < kScreenCols * kScreenRows; ++i) {
    // Rows are 80 cells and 80 % 26 = 2, so the letter below a cell differs too.
    video[i * 2] = static_cast<std::uint8_t>('a' + i % 26);
    video[i * 2 + 1] = static_cast<std::uint8_t>(1 + i % 127);
  }
}

void Define(std::uint8_t num, std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
            std::uint8_t options, std::string_view border, std::string_view title,
            std::string_view footer, std::uint8_t items) {
  DefineWindow(num, x1, y1, x2, y2, 0x1F, border, 0x1E, title, 0x1A, 0, footer, 0x1B, 0, options,
               "", items);
}
