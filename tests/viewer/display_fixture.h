// Test support for the display engine: small hypertext databases written
// record by record (the layout, not the compiler), and a fixture that starts
// the viewer's units on the memory backend and runs DisplayHypertext with
// scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/mouse.h"
#include "console/strings.h"
#include "format/records.h"
#include "platform/base/halt.h"
#include "platform/base/heap.h"
#include "platform/dos/dos_names.h"
#include "platform/screen/key_decoder.h"
#include "platform/screen/memory/memory_backend.h"
#include "platform/screen/snapshot.h"
#include "platform/screen/video.h"
#include "tests/support/golden.h"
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

namespace viewer_test {

// Blue text window, cyan border, buttons light cyan, the highlighter black on
// light gray.
inline constexpr WindowColors kColors = {1, 15, 1, 11, 1, 11, 7, 0};

struct Button {
  std::string target;
  int column = 0, line = 0;
  int record = -1;       // -1: the frame whose tag equals `leads_to` without case
  std::string leads_to;  // the tag of the frame it leads to: `target` but for a named button
};

// One frame as the database holds it.  Lines are written as in a source text:
// a button between two backslashes (a named one "\\shown|Tag\\"); the marks are
// removed and the button's column taken from the stored line.
struct Frame {
  std::string tag;
  std::vector<std::string> lines;
  std::uint8_t border = 1;
  WindowColors colors = kColors;
  int width = -1;  // -1: the longest line, but at least the tag's length + 14

  std::vector<std::string> stored = {};  // filled by Parse
  std::vector<Button> buttons = {};
};

inline void Parse(Frame& frame) {
  frame.stored.clear();
  frame.buttons.clear();
  for (std::size_t n = 0; n < frame.lines.size(); ++n) {
    std::string text;
    const std::string& line = frame.lines[n];
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '\\') {
        text += line[i];
        continue;
      }
      std::size_t end = line.find('\\', i + 1);
      Button b;
      b.target = line.substr(i + 1, end - i - 1);
      b.leads_to = b.target;
      if (std::size_t bar = b.target.find('|'); bar != std::string::npos) {
        b.leads_to = b.target.substr(bar + 1);
        b.target.resize(bar);
      }
      b.column = static_cast<int>(text.size()) + 1;
      b.line = static_cast<int>(n) + 1;
      text += b.target;
      frame.buttons.push_back(b);
      i = end;
    }
    while (text.size() > 1 && text.back() == ' ') text.pop_back();
    if (text.empty()) text = " ";
    frame.stored.push_back(text);
  }
}

inline int RecordCountOf(const Frame& f) {
  return static_cast<int>(f.stored.size() + (f.buttons.size() + 1) / 2);
}

inline std::string Upper(std::string s) {
  for (char& c : s) {
    {
      {
        {
          {
            {
              {
                {
                  {
                    {
                      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                    }
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  return s;
}

// Writes `name`.HYP and `name`.HYX in the current directory.
inline void WriteHypertext(const std::string& name, std::vector<Frame> frames, double version = 1.2,
                           std::uint8_t default_border = 2) {
  std::vector<int> records;
  int next = 1;
  for (Frame& f : frames) {
    Parse(f);
    records.push_back(next);
    next += 1 + RecordCountOf(f);
  }
  auto record_of = [&](const std::string& tag) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      {
        {
          {
            {
              {
                {
                  {
                    {
                      {
                        if (Upper(frames[i].tag) == Upper(tag)) return records[i];
                      }
                    }
                  }
                }
              }
            }
          }
        }
      }
    }
    ADD_FAILURE() << "no frame " << tag;
    return 1;
  };

  DatabaseFile db;
  db.Create(name + ".HYP");
  DatabaseHeader header{};
  header.Version = EncodeReal48(version);
  header.Colors = kColors;
  header.BorderStyle = default_border;
  db.Write(header);
  IndexFile index;
  index.Create(name + ".HYX");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    FrameHeader fh{};
    fh.Tag = f.tag;
    fh.Colors = f.colors;
    fh.BorderStyle = f.border;
    int width = static_cast<int>(f.tag.size()) + 14;
    for (const std::string& s : f.stored) width = std::max(width, static_cast<int>(s.size()));
    fh.Width = static_cast<std::uint8_t>(f.width >= 0 ? f.width : std::min(width, 76));
    fh.LineCount = static_cast<std::uint8_t>(f.stored.size());
    fh.ButtonCount = static_cast<std::uint8_t>(f.buttons.size());
    fh.RecordCount = static_cast<std::uint8_t>(RecordCountOf(f));
    db.Write(fh);
    for (const std::string& s : f.stored) {
      TextLineRecord line{};
      line.Text = s;
      db.Write(line);
    }
    for (std::size_t j = 0; j < f.buttons.size(); j += 2) {
      ButtonRecord br{};
      for (std::size_t h = 0; h < 2; ++h) {
        ButtonEntry& e = br.Entry[h];
        if (j + h < f.buttons.size()) {
          const Button& b = f.buttons[j + h];
          e.Target = b.target;
          e.Column = static_cast<std::uint8_t>(b.column);
          e.Line = static_cast<std::uint8_t>(b.line);
          e.TargetRecord.set(
              static_cast<std::uint16_t>(b.record >= 0 ? b.record : record_of(b.leads_to)));
        } else {
          e.TargetRecord.set(kFillerTarget);
        }
      }
      db.Write(br);
    }
    IndexRecord ir{};
    ir.Tag = f.tag;
    ir.FrameRecord.set(static_cast<std::uint16_t>(records[i]));
    index.Write(ir);
  }
  db.Close();
  index.Close();
}

// Changes one byte of a file in the current directory.
inline void PatchByte(const ScratchDirectory& dir, const std::string& file, std::size_t offset,
                      std::uint8_t value) {
  std::string bytes = dir.Read(file);
  ASSERT_LT(offset, bytes.size());
  bytes[offset] = static_cast<char>(value);
  dir.Write(file, bytes);
}

// Each test starts the viewer's units afresh, in a scratch directory of its
// own, with a heap of the given size.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { StartUnits(kDefaultHeapSize); }

  void StartUnits(std::size_t heap_size) { StartViewerUnits(&backend, heap_size); }

  // Opens DEMO.HYP and DEMO.HYX and runs one display run to its end or
  // until the scripted keys are used up (code kInputExhaustedCode).
  int Run(const std::string& first_frame = "") {
    database.Close();
    index.Close();
    database.OpenRead("DEMO.HYP");
    index.OpenRead("DEMO.HYX");
    return Again(first_frame);
  }
  // Another run on the files already open, with the same index list.
  int Again(const std::string& first_frame) {
    result = -1;
    return RunProgram([&] {
      result = DisplayHypertext(index, index_list, database, first_frame);
      return result;
    });
  }

  void Keys(std::string_view keys) { backend.TypeKeys(keys); }
  void Up() { backend.TypeExtended(kScanUp); }
  void Down() { backend.TypeExtended(kScanDown); }
  void Left() { backend.TypeExtended(kScanLeft); }
  void Right() { backend.TypeExtended(kScanRight); }

  // The number of the topmost open frame window (the Level), 0 for none.
  static int OpenLevel() {
    int level = 0;
    for (int n = 1; n <= kMaxFrameLevel; ++n) {
      const WDR* w = WindowDescriptor(static_cast<std::uint8_t>(n));
      if (w != nullptr && (w->State & wsOpen)) level = n;
    }
    return level;
  }

  // The attribute of screen cell (x, y), 1-based.
  static std::uint8_t AttrAt(int x, int y) {
    const std::string plane = ScreenAttributes();
    return static_cast<std::uint8_t>(
        std::stoi(plane.substr((y - 1) * 161 + (x - 1) * 2, 2), nullptr, 16));
  }

  // The CP437 characters of n screen cells from (x, y), 1-based.
  static std::string CellsAt(int x, int y, int n) {
    std::string cells;
    for (int i = 0; i < n; ++i) {
      {
        {
          {
            {
              {
                {
                  {
                    {
                      {
                        cells += static_cast<char>(
                            VideoMemory()[(y - 1) * kRowStride + (x - 1 + i) * 2]);
                      }
                    }
                  }
                }
              }
            }
          }
        }
      }
    }
    return cells;
  }

  // Starts afresh and runs `script` until its keys are used up.
  std::string ScreenAfter(const std::function<void()>& script,
                          std::size_t heap_size = kDefaultHeapSize) {
    StartUnits(heap_size);
    database.Close();
    index.Close();
    index_list = nullptr;
    script();
    EXPECT_EQ(Run(), kInputExhaustedCode);
    return ScreenText() + ScreenAttributes();
  }

  // The heap size at which the frame asked for next, after `path` has been
  // walked, finds the largest free block just short of a Reserve: the path
  // itself still fits, the next frame does not.
  std::size_t HeapShortAfter(const std::function<void()>& path) {
    ScreenAfter(path);
    return kDefaultHeapSize - MemAvail() + ReserveSize - kHeapGranule;
  }

  static std::uint8_t Attr(std::uint8_t fore, std::uint8_t back) {
    return static_cast<std::uint8_t>(fore + 16 * back);
  }

  ScratchDirectory dir;
  MemoryBackend backend;
  DatabaseFile database;
  IndexFile index;
  IndexNode* index_list = nullptr;
  int result = -1;
};

}  // namespace viewer_test
