// Fuzz target for the viewer's database reader: any bytes as a database and
// an index, read through a whole reading journey.  Every input must end in a
// result, the end of the scripted keys, or a run-time error report naming a
// file; never in a crash, an overrun or a hang.
//
// Not part of the ordinary build.  From the top of the tree:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     tests/fuzz/database_fuzz.cpp viewer/database.cpp viewer/display.cpp \
//     viewer/low_memory.cpp viewer/instructions.cpp viewer/commands.cpp \
//     window/*.cpp console/console.cpp console/cursor.cpp console/mouse.cpp \
//     console/strings.cpp platform/*.cpp compiler/records.cpp -lncursesw -o database_fuzz
//   ./database_fuzz -max_len=4096
//
// Input: byte 0 chooses the first frame (even: the database's first frame,
// odd: the frame named "NEXT"); bytes 1 and 2 give the index's length; the
// index follows, then the database.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler/records.h"
#include "console/console.h"
#include "console/cursor.h"
#include "console/mouse.h"
#include "console/strings.h"
#include "platform/files.h"
#include "platform/halt.h"
#include "platform/heap.h"
#include "platform/memory_backend.h"
#include "platform/printer.h"
#include "platform/video.h"
#include "viewer/commands.h"
#include "viewer/database.h"
#include "viewer/display.h"
#include "window/window.h"

namespace {

void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void EnterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  char pattern[] = "/tmp/lf_database_fuzz_XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
  entered = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  EnterScratchDirectory();
  const bool named = (data[0] & 1) != 0;
  std::size_t index_size = data[1] | (data[2] << 8);
  if (index_size > size - 3) index_size = size - 3;
  WriteFile("F.HYX", data + 3, index_size);
  WriteFile("F.HYP", data + 3 + index_size, size - 3 - index_size);

  MemoryBackend backend;
  HeapReset();
  PrinterReset();
  VideoClear();
  InitConsole(&backend);
  InitStrings();
  InitWindows();
  InitCursor();
  InitMouse();
  InitCommands();
  backend.TypeKeys("\r");
  backend.TypeExtended(80);
  backend.TypeKeys("\rhx\b\r\b\x1b\x1b");

  RecordFile database, index;
  IndexNode* list = nullptr;
  bool returned = false;
  RunProgram([&] {
    database.OpenRead("F.HYP", kDatabaseRecordSize);
    index.OpenRead("F.HYX", kIndexRecordSize);
    const int result = DisplayHypertext(index, list, database, named ? "NEXT" : "");
    returned = true;
    return result;
  });
  // A halt is the end of the scripted keys or a run-time error that names
  // one of the two files.
  if (!returned && !LastHaltReport().empty() &&
      LastHaltReport().find(": F.HY") == std::string::npos)
    std::abort();
  return 0;
}
