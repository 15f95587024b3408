// A console started on a fresh memory backend, with helpers to read a
// rectangle of the screen back as text and attributes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cursor.h"
#include "platform/screen/memory/memory_backend.h"
#include "platform/screen/video.h"

using namespace lf::platform;
using namespace lf::console;

namespace console_test {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsole(&backend);
    InitCursor();
  }

  // The characters of screen rows y1..y2, columns x1..x2 (CP437 bytes).
  static std::vector<std::string> Cells(int x1, int y1, int x2, int y2) {
    std::vector<std::string> rows;
    for (int y = y1; y <= y2; ++y) {
      std::string row;
      for (int x = x1; x <= x2; ++x) row += static_cast<char>(CellChar(x, y));
      rows.push_back(row);
    }
    return rows;
  }
  static std::uint8_t CellChar(int x, int y) {
    return VideoMemory()[(y - 1) * kRowStride + (x - 1) * 2];
  }
  static std::uint8_t CellAttr(int x, int y) {
    return VideoMemory()[(y - 1) * kRowStride + (x - 1) * 2 + 1];
  }

  MemoryBackend backend;
};

}  // namespace console_test
