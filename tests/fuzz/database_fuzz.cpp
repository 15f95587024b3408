// Fuzz target for the viewer's reading of a database and its index: any
// bytes as the two files, read through a short reading journey.  Every input
// must end in a result of DisplayHypertext, in the end of the scripted keys,
// or in a run-time error report, code 100, naming one of the two files;
// never in a crash, an overrun, a hang or another halt.
//
// Input: byte 0 chooses the run, bytes 1 and 2 give the index's length
// (least significant first, cut to what remains), the index follows, then
// the database.  Byte 0: bit 0 asks for the frame named "NEXT" first (else
// the database's first frame); bits 1 and 2 choose the keys; bits 3 and 4
// the heap (short heaps bring in the low-memory dialog).
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "format/records.h"
#include "platform/base/halt.h"
#include "platform/base/heap.h"
#include "platform/dos/dos_names.h"
#include "platform/screen/memory/memory_backend.h"
#include "tests/fuzz/fuzz_support.h"
#include "viewer/commands.h"
#include "viewer/database.h"
#include "viewer/display.h"
#include "viewer/driver.h"
#include "window/window.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::viewer;

namespace {

void TypeScript(MemoryBackend& backend, int choice) {
  switch (choice) {
    case 0:  // follow a button, move on, the instructions, back up, Esc
      backend.TypeKeys("\r");
      backend.TypeExtended(80);
      backend.TypeKeys("\rhx\b\r\b\x1b\x1b");
      break;
    case 1:  // deep along first buttons, then home
      backend.TypeKeys("\r\r\r\r\r\r");
      backend.TypeKeys("\x1b\b");
      break;
    case 2:  // every movement key between selections
      for (std::uint8_t scan : {72, 80, 75, 77, 71, 79, 73, 81, 15}) {
        backend.TypeExtended(scan);
        backend.TypeKeys("\r");
      }
      backend.TypeKeys("\b\b\b");
      break;
    default:  // the mouse: move onto the frame, click left, click right, then
              // clicks that come in at once (a left one, both buttons) and the wheel
      backend.SetMousePresent(true);
      backend.MouseAt(10, MouseReport{0, 80, 40});
      backend.MouseAt(300, MouseReport{1, 80, 40});
      backend.MouseAt(600, MouseReport{0, 80, 40});
      backend.MouseAt(900, MouseReport{2, 80, 40});
      backend.MouseAt(1200, MouseReport{0, 80, 40});
      for (std::uint16_t buttons : {1, 0, 1, 3, 2, 0}) {
        backend.MouseAt(1500, MouseReport{buttons, 80, 40});
      }
      backend.MouseAt(1800, MouseReport{.x = 80, .y = 40, .wheel = 2});
      backend.MouseAt(2100, MouseReport{.x = 80, .y = 40, .wheel = -1});
      backend.TypeKeys("\r\b");
      break;
  }
}

constexpr std::size_t kHeapSizes[4] = {kDefaultHeapSize, 24 * 1024, 8 * 1024, 5 * 1024};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string database_name = fuzz::ScratchPath() + "F.HYP";
  const std::string index_name = fuzz::ScratchPath() + "F.HYX";
  const bool named = (data[0] & 1) != 0;
  std::size_t index_size = data[1] | (data[2] << 8);
  if (index_size > size - 3) index_size = size - 3;
  fuzz::WriteWholeFile(index_name, data + 3, index_size);
  fuzz::WriteWholeFile(database_name, data + 3 + index_size, size - 3 - index_size);

  MemoryBackend backend;
  StartViewerUnits(&backend, kHeapSizes[(data[0] >> 3) & 3]);
  TypeScript(backend, (data[0] >> 1) & 3);

  DatabaseFile database;
  IndexFile index;
  IndexNode* list = nullptr;
  bool returned = false;
  const int code = RunProgram([&] {
    database.OpenRead(database_name);
    index.OpenRead(index_name);
    const int result = DisplayHypertext(index, list, database, named ? "NEXT" : "");
    returned = true;
    return result;
  });
  if (returned) return 0;
  const std::string& report = LastHaltReport();
  if (code == kInputExhaustedCode) {
    fuzz::Require(report.starts_with("The scripted input is used up"),
                  "only the end of the scripted keys halts with its code");
    return 0;
  }
  fuzz::Require(code == ioReadError, "a damaged file halts with code 100");
  fuzz::Require(report.starts_with("Runtime error 100: " + database_name + ": ") ||
                    report.starts_with("Runtime error 100: " + index_name + ": "),
                "a damaged file's report names the file");
  return 0;
}
