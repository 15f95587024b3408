// Fuzz target for the compiler's reading of a source text: any bytes as the
// source, through pass 1 and, without fatal errors, pass 2, as the driver
// runs them (numbered listing on, messages to screen and printer).
//
// Every input must end with the passes done or with the full-table halt
// (code 3); never in a crash, an overrun or another halt.  When pass 2 ran,
// the database and index it wrote must keep every promise their readers rely
// on: record 0 as written first; every frame occupying exactly 1 +
// RecordCount records up to the end of the file; counts, lengths, colours and
// border styles within their limits; the width as the frame's lines and tag
// make it; buttons in order, on their lines, at their columns, a filler after
// an odd last one; every real button's TargetRecord a frame header of the
// database whose tag equals the button text without regard to case (but in
// a database of version 1.3, which only a source with a "|" gives); the
// index naming, in order, every frame that has a tag or is the first.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "compiler/diagnostics.h"
#include "compiler/driver.h"
#include "compiler/parser.h"
#include "compiler/writer.h"
#include "format/records.h"
#include "platform/base/halt.h"
#include "platform/dos/printer.h"
#include "platform/dos/text_file.h"
#include "platform/screen/memory/memory_backend.h"
#include "tests/fuzz/fuzz_support.h"

using namespace lf::platform;
using namespace lf::format;
using namespace lf::compiler;

namespace {

using fuzz::Require;

// The defaults a configuration file would give.
constexpr WindowColors kColors = {1, 14, 1, 15, 3, 0, 7, 4};
constexpr std::uint8_t kBorder = 2;

// The full frame or pending table ends pass 1 at once with this code.
constexpr int kTableFullCode = 3;

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return u;
}

// A string field as stored: length byte, then characters; its length must
// be within the field's capacity.
std::string Field(const std::string& record, std::size_t at, std::size_t capacity,
                  const char* what) {
  const std::size_t length = static_cast<std::uint8_t>(record[at]);
  Require(length <= capacity, what);
  return record.substr(at + 1, length);
}

int Byte(const std::string& record, std::size_t at) {
  return static_cast<std::uint8_t>(record[at]);
}

int WordAt(const std::string& record, std::size_t at) {
  return Byte(record, at) | (Byte(record, at + 1) << 8);
}

struct Button {
  std::string target;
  int column, line, target_record;
};

struct Frame {
  int record = 0;
  std::string tag;
  int line_count = 0;
  std::vector<Button> buttons;
  bool indexed = false;
};

// True for version 1.3: the database holds a button that shows another
// text than its target's tag.
bool CheckHeaderRecord(const std::string& record) {
  static const std::uint8_t kVersion[6] = {0x81, 0x9A, 0x99, 0x99, 0x99, 0x19};
  static const std::uint8_t kNamedVersion[6] = {0x81, 0x66, 0x66, 0x66, 0x66, 0x26};
  const bool named = std::memcmp(record.data(), kNamedVersion, 6) == 0;
  Require(named || std::memcmp(record.data(), kVersion, 6) == 0,
          "record 0 holds version 1.2, or 1.3 with named buttons");
  Require(std::memcmp(record.data() + 6, &kColors, 8) == 0, "record 0 holds the default colours");
  Require(Byte(record, 14) == kBorder, "record 0 holds the default border style");
  return named;
}

// One frame from its header at `at`; the records that follow are read and
// checked too.
Frame ReadFrame(const std::string& db, int at, int records) {
  auto record = [&](int n) { return db.substr(n * kDatabaseRecordSize); };
  const std::string header = record(at);
  Frame frame;
  frame.record = at;
  frame.tag =
      Field(header, 0, lf::platform::kMaxTagLength, "a frame tag has at most 35 characters");
  for (int c = 36; c < 44; ++c) Require(Byte(header, c) <= 15, "a colour is 0 to 15");
  Require(Byte(header, 44) <= 2, "a frame's border style is 0, 1 or 2");
  const int width = Byte(header, 45);
  frame.line_count = Byte(header, 46);
  const int button_count = Byte(header, 47);
  const int record_count = Byte(header, 48);
  Require(frame.line_count <= kMaxFrameLines, "LineCount is 0 to 23");
  Require(button_count <= kMaxButtons, "ButtonCount is 0 to 200");
  Require(record_count == frame.line_count + (button_count + 1) / 2,
          "RecordCount is LineCount + (ButtonCount + 1) div 2");
  Require(at + 1 + record_count <= records, "a frame's records lie within the database");

  std::vector<std::string> lines;
  int widest = static_cast<int>(frame.tag.size()) + 14;
  for (int n = 1; n <= frame.line_count; ++n) {
    lines.push_back(
        Field(record(at + n), 0, kMaxLineWidth, "a text line has at most 76 characters"));
    widest = std::max(widest, static_cast<int>(lines.back().size()));
  }
  Require(width == std::min(widest, kMaxLineWidth),
          "Width is the longest stored line, at least the tag's length + 14, at most 76");

  for (int k = 0; k < (button_count + 1) / 2 * 2; ++k) {
    const std::string buttons = record(at + 1 + frame.line_count + k / 2);
    const std::size_t half = (k % 2) * 40;
    const std::string target = Field(buttons, half, lf::platform::kMaxTagLength,
                                     "a button text has at most 35 characters");
    const Button b{target, Byte(buttons, half + 36), Byte(buttons, half + 37),
                   WordAt(buttons, half + 38)};
    if (k == button_count) {
      Require(b.target.empty() && b.column == 0 && b.line == 0 && b.target_record == kFillerTarget,
              "an odd last button is followed by the filler entry");
      continue;
    }
    Require(b.line >= 1 && b.line <= frame.line_count, "a button's Line is 1 to LineCount");
    Require(b.column >= 1, "a button's Column is 1 upward");
    if (!frame.buttons.empty()) {
      // A button starts where the text of the one before it on its line
      // ends, or further on; two empty buttons ("\\\\") share a column.
      const Button& before = frame.buttons.back();
      const int end = before.column + static_cast<int>(before.target.size());
      Require(b.line > before.line || (b.line == before.line && b.column >= end),
              "buttons stand in order, line by line and left to right, none over another");
    }
    // The button text stands at its column of the stored line, as far as the
    // line was not cut at 76 characters.
    const std::string& text = lines[b.line - 1];
    if (b.column <= kMaxLineWidth) {
      const std::size_t shown =
          std::min(b.target.size(), static_cast<std::size_t>(kMaxLineWidth - b.column + 1));
      Require(text.compare(b.column - 1, shown, b.target, 0, shown) == 0,
              "a button's text stands at its column of its line");
    }
    frame.buttons.push_back(b);
  }
  return frame;
}

void CheckDatabase(const std::string& db, const std::string& index, bool source_has_bar) {
  Require(db.size() % kDatabaseRecordSize == 0, "the database holds whole records");
  Require(index.size() % kIndexRecordSize == 0, "the index holds whole records");
  Require(!db.empty(), "the database holds record 0");
  const bool named = CheckHeaderRecord(db.substr(0, kDatabaseRecordSize));
  Require(!named || source_has_bar, "version 1.3 only for a source with a named button");

  const int records = static_cast<int>(db.size() / kDatabaseRecordSize);
  std::vector<Frame> frames;
  std::vector<int> frame_at(records, -1);  // record -> frame, for headers
  for (int at = 1; at < records;) {
    frame_at[at] = static_cast<int>(frames.size());
    frames.push_back(ReadFrame(db, at, records));
    at += 1 + static_cast<int>(frames.back().line_count + (frames.back().buttons.size() + 1) / 2);
  }

  // The index: one record per frame of the frame table, in database order.
  int last = 0;
  for (std::size_t at = 0; at < index.size(); at += kIndexRecordSize) {
    const std::string record = index.substr(at);
    const std::string tag =
        Field(record, 0, lf::platform::kMaxTagLength, "an index tag has at most 35 characters");
    const int frame_record = WordAt(record, 36);
    Require(at > 0 || frame_record == 1, "the first index record names record 1");
    Require(frame_record > last, "the index's frame records rise strictly");
    last = frame_record;
    Require(frame_record < records && frame_at[frame_record] >= 0,
            "an index record names a frame header");
    Frame& frame = frames[frame_at[frame_record]];
    Require(frame.tag == tag, "an index record holds its frame's tag");
    frame.indexed = true;
  }
  for (const Frame& frame : frames) {
    // Only the lines after a later definition line without a tag take
    // records without a frame of their own.
    const bool unnamed_section = frame.record != 1 && frame.tag.empty();
    Require(frame.indexed != unnamed_section,
            "every frame with a tag, and the first, has an index record");
  }
  // Once per frame, not per pair: sources of 999 frames are common here.
  std::set<std::string> tags;
  for (const Frame& frame : frames) {
    if (frame.indexed) {
      Require(tags.insert(Upper(frame.tag)).second,
              "no two frames have tags equal without regard to case");
    }
  }
  for (const Frame& frame : frames) {
    for (const Button& b : frame.buttons) {
      Require(b.target_record < records && frame_at[b.target_record] >= 0,
              "a button leads to a frame header");
      const Frame& target = frames[frame_at[b.target_record]];
      Require(target.indexed, "a button leads to a frame that has a tag or is the first");
      Require(named || Upper(target.tag) == Upper(b.target),
              "a button leads to the frame whose tag is its text, named buttons aside");
    }
  }
}

// Notes whether a fatal message was reported.
struct FatalSeen : MessageSink {
  FatalSeen() { SetMessageSink(this); }
  ~FatalSeen() override { SetMessageSink(nullptr); }
  void Reported(const ReportedMessage& m) override { seen |= m.fatal; }
  bool seen = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InScratchDirectory here;
  fuzz::WriteWholeFile("SOURCE.TXT", data, size);

  MemoryBackend backend;
  FatalSeen fatal_reported;
  StartCompilerUnits(&backend);
  ErrorRoute = erBoth;
  bool passes_done = false;
  const int code = RunProgram([&] {
    TextFile source;
    source.Open("SOURCE.TXT");
    DatabaseFile database;
    IndexFile index;
    database.Create("OUT.HYP");
    index.Create("OUT.HYX");
    WriteDatabaseHeader(database, kColors, kBorder);
    FrameTable table;
    RunPasses(source, true, kColors, kBorder, table, database, index);
    source.Close();
    database.Close();
    index.Close();
    passes_done = true;
    return 0;
  });
  PrinterClose();

  if (!passes_done) {
    Require(code == kTableFullCode && LastHaltReport().empty(),
            "the passes end only with the full-table halt");
    return 0;
  }
  Require(code == 0, "the passes returned");
  Require(FatalError == fatal_reported.seen,
          "FatalError is set exactly when a fatal message was given");
  if (!FatalError) {
    CheckDatabase(fuzz::ReadWholeFile("OUT.HYP"), fuzz::ReadWholeFile("OUT.HYX"),
                  std::memchr(data, '|', size) != nullptr);
  }
  return 0;
}
