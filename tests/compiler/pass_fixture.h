// Runs the compiler's two passes on small sources in a scratch directory,
// and builds the records the database and index must hold byte by byte from
// their layout (independently of the writer and of the record structs).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostics.h"
#include "compiler/driver.h"
#include "compiler/parser.h"
#include "compiler/writer.h"
#include "console/console.h"
#include "console/cursor.h"
#include "console/strings.h"
#include "platform/base/halt.h"
#include "platform/base/heap.h"
#include "platform/dos/printer.h"
#include "platform/dos/text_file.h"
#include "platform/screen/memory/memory_backend.h"
#include "tests/compiler/message_log.h"
#include "tests/support/golden.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::format;
using namespace lf::compiler;

// The defaults a configuration file gave: yellow on blue text and so on.
inline constexpr WindowColors kDefaultColors = {1, 14, 1, 15, 3, 0, 7, 4};
inline constexpr std::uint8_t kDefaultBorder = 2;

// Source lines joined with CR LF, as an editor on a PC saves them.
inline std::string Source(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The lines of a text with CR LF or LF line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class PassTest : public ::testing::Test {
 protected:
  PassTest() { StartCompilerUnits(&backend); }
  ~PassTest() override { PrinterClose(); }

  // Pass 1 over the source; the code a halt ended it with, else 0.
  int Check(const std::string& source, int route = erScreen, bool listing = false) {
    scratch.Write("SOURCE.TXT", source);
    ErrorRoute = route;
    FatalError = false;
    return RunProgram([&] {
      TextFile file;
      file.Open("SOURCE.TXT");
      CheckSource(file, listing, kDefaultColors, kDefaultBorder, table);
      file.Close();
      return 0;
    });
  }

  // Record 0, pass 1 and, without a fatal error, pass 2 (in `groups`
  // groups, WriteDatabase), in the compiler's order; the source read from a
  // file, or from memory as a Markdown set's is when `in_memory`.
  int Compile(const std::string& source, int groups = 0, bool in_memory = false) {
    scratch.Write("SOURCE.TXT", source);
    ErrorRoute = erScreen;
    return RunProgram([&] {
      TextFile file;
      if (in_memory) {
        file.OpenText("SOURCE.TXT", source);
      } else {
        file.Open("SOURCE.TXT");
      }
      DatabaseFile database;
      IndexFile index;
      database.Create("OUT.HYP");
      index.Create("OUT.HYX");
      WriteDatabaseHeader(database, kDefaultColors, kDefaultBorder);
      RunPasses(file, false, kDefaultColors, kDefaultBorder, table, database, index, groups);
      file.Close();
      database.Close();
      index.Close();
      return 0;
    });
  }

  std::string Database() const { return scratch.Read("OUT.HYP"); }
  std::string Index() const { return scratch.Read("OUT.HYX"); }
  std::string Printed() {
    PrinterClose();
    return scratch.Read("LPT1");
  }

  // The message numbers reported, in order.
  static std::vector<int> MessageNumbers() {
    std::vector<int> numbers;
    for (const ReportedMessage& m : ReportedMessages()) numbers.push_back(m.number);
    return numbers;
  }

  const FrameEntry& Entry(int slot) const { return *table.slot[slot]; }

  MessageLog log;  // what the fixture's runs report
  MemoryBackend backend;
  ScratchDirectory scratch;
  FrameTable table;
};

// ---- Records, byte by byte ----------------------------------------------

inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

inline std::string WordBytes(int n) {
  return Bytes({n & 0xFF, (n >> 8) & 0xFF});
}

// A string field of capacity `capacity`: length byte, characters, zeros.
inline std::string StringField(std::string_view s, std::size_t capacity) {
  std::string field(capacity + 1, '\0');
  field[0] = static_cast<char>(s.size());
  field.replace(1, s.size(), s);
  return field;
}

inline std::string ColorBytes(const WindowColors& c) {
  return Bytes({c.TextBack, c.TextFore, c.BorderBack, c.BorderFore, c.ButtonBack, c.ButtonFore,
                c.SelectedBack, c.SelectedFore});
}

inline std::string DatabaseHeaderBytes(const WindowColors& colors = kDefaultColors,
                                       int border = kDefaultBorder) {
  return Bytes({0x81, 0x9A, 0x99, 0x99, 0x99, 0x19}) + ColorBytes(colors) + Bytes({border}) +
         std::string(65, '\0');
}

inline std::string FrameHeaderBytes(std::string_view tag, int width, int lines, int buttons,
                                    const WindowColors& colors = kDefaultColors,
                                    int border = kDefaultBorder) {
  return StringField(tag, 35) + ColorBytes(colors) +
         Bytes({border, width, lines, buttons, lines + (buttons + 1) / 2}) + std::string(31, '\0');
}

inline std::string TextLineBytes(std::string_view text) {
  return StringField(text, 76) + std::string(3, '\0');
}

inline std::string ButtonBytes(std::string_view target, int column, int line, int record) {
  return StringField(target, 35) + Bytes({column, line}) + WordBytes(record);
}

inline std::string FillerBytes() {
  return ButtonBytes("", 0, 0, 0xFFFF);
}

inline std::string IndexBytes(std::string_view tag, int record) {
  return StringField(tag, 35) + WordBytes(record);
}

// Splits a file into records, for readable failure output.
inline std::vector<std::string> Records(const std::string& file, std::size_t size) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at < file.size(); at += size) records.push_back(file.substr(at, size));
  return records;
}
