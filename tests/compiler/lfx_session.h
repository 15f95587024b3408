// A compiler session on the memory backend, for the tests of the driver,
// the options, the option screens, the configuration file and the batch
// file: every unit started afresh, keys scripted, the screen read back.
#pragma once

#include <functional>
#include <string>

#include "compiler/diagnostics.h"
#include "compiler/driver.h"
#include "compiler/parser.h"
#include "compiler/writer.h"
#include "console/console.h"
#include "console/cursor.h"
#include "console/strings.h"
#include "platform/base/halt.h"
#include "platform/base/heap.h"
#include "platform/dos/command_tail.h"
#include "platform/dos/printer.h"
#include "platform/screen/memory/memory_backend.h"
#include "platform/screen/snapshot.h"
#include "platform/screen/video.h"
#include "window/window.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::compiler;

// `count` characters (CP437 bytes) of screen row `row` from column `col`,
// read from the video memory: exact where a snapshot line holds multi-byte
// border glyphs.
inline std::string ScreenChars(int row, int col, int count) {
  std::string text;
  const std::uint8_t* cells = VideoMemory() + (row - 1) * kRowStride;
  for (int x = col; x < col + count && x <= kScreenCols; ++x) {
    text += static_cast<char>(cells[(x - 1) * 2]);
  }
  return text;
}

// A configuration file of nine valid lines: colours 0, 7, 0, 15, 1, 14, 15,
// 1 and a double-line border.
inline const std::string kConfigLines =
    "BLACK\r\nLIGHTGRAY\r\nBLACK\r\nWHITE\r\nBLUE\r\nYELLOW\r\nWHITE\r\nBLUE\r\n2\r\n";

struct LfxSession {
  MemoryBackend backend;

  // Starts the units as the compiler's start-up does, with this command tail.
  explicit LfxSession(const std::string& tail = "") {
    StartCompilerUnits(&backend);
    SetCommandTail(tail);
  }
  ~LfxSession() { PrinterClose(); }

  // Runs a routine to its end: 0 when it returned, else the code it halted
  // with (kInputExhaustedCode when it waited for a key the script lacks).
  int Run(const std::function<void()>& routine) {
    return RunProgram([&] {
      routine();
      return 0;
    });
  }

  // Everything written through the console so far, as lines.
  std::string Written() const { return backend.Written(); }
};
