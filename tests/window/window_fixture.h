// A fresh program start for each window test, and screen helpers that read
// video memory directly (cell by cell, characters and attributes).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/memory/memory_backend.h"
#include "window/window.h"

using namespace lf::platform;
using namespace lf::window;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { StartUnits(); }
  void TearDown() override;
  // HeapReset(heap_size), then the console and every unit the programs start.
  void StartUnits(std::size_t heap_size = 500 * 1024);

  MemoryBackend backend;
};

// The characters of n cells from screen cell (x, y) on, as CP437 bytes.
std::string CellChars(int x, int y, int n);
std::uint8_t CellAttr(int x, int y);
// All 4000 bytes of video memory.
std::vector<std::uint8_t> VideoCells();
// Fills every cell with a character and attribute that differ from their
// neighbours', so a misplaced or missing cell shows.
void FillScreenPattern();

// DefineWindow with fixed attributes: Attr 0x1F, border 0x1E, title 0x1A,
// footer 0x1B, title and footer left-aligned.
void Define(std::uint8_t num, std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
            std::uint8_t options, std::string_view border = "12345678", std::string_view title = "",
            std::string_view footer = "", std::uint8_t items = 0);
