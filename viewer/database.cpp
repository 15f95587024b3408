#include "viewer/database.h"

#include <cstring>
#include <string>

#include "console/strings.h"
#include "platform/base/check.h"
#include "platform/base/halt.h"
#include "platform/base/heap.h"
#include "platform/base/tag.h"
#include "platform/dos/dos_names.h"

namespace lf::viewer {

int ViewerError = 0;
format::DatabaseHeader held_header{};
void* Reserve = nullptr;

namespace {

std::string Num(long n) {
  return std::to_string(n);
}

// Byte offsets of the length bytes of the string fields, read from the raw
// record before the record is taken as a structure: a length above the
// field's capacity would make the string reach past its field.
constexpr std::size_t kTextLength = offsetof(format::TextLineRecord, Text);
constexpr std::size_t kTargetLength = offsetof(format::ButtonEntry, Target);

}  // namespace

void DamagedFile(std::string_view file_name, std::string_view kind, std::string_view what) {
  platform::HaltWithReport(platform::ioReadError, "Runtime error " + Num(platform::ioReadError) +
                                                      ": " + std::string(file_name) + ": " +
                                                      std::string(kind) + " (" + std::string(what) +
                                                      ")");
}

void ResetDatabase() {
  ViewerError = 0;
  held_header = format::DatabaseHeader{};
  Reserve = nullptr;
}

void ReleaseReserve() {
  platform::HeapFree(Reserve, ReserveSize);
  Reserve = nullptr;
}

bool AllocateReserve() {
  if (Reserve == nullptr) Reserve = platform::HeapAlloc(ReserveSize);
  return Reserve != nullptr;
}

void ReadHeader(format::DatabaseFile& database) {
  std::uint8_t raw[format::kDatabaseRecordSize];
  database.Seek(0);
  database.Read(raw);
  std::memcpy(&held_header, raw, sizeof held_header);
  // The instructions window draws its border from this style.
  if (held_header.BorderStyle > 4) {
    DamagedFile(database.Name(), "damaged database",
                "the header record holds a border style of " + Num(held_header.BorderStyle));
  }
  // Every run takes a Reserve of its own; the one of an earlier run in the
  // same process stays where it is.
  Reserve = platform::HeapAlloc(ReserveSize);
  if (Reserve == nullptr) ViewerError = errReserveMemory;
}

IndexNode* LoadIndex(format::IndexFile& index) {
  std::uint32_t number = 0;
  // Reads the next index record into `node`, checked before its tag is used.
  auto read_entry = [&index, &number](IndexNode* node) {
    std::uint8_t raw[format::kIndexRecordSize];
    index.Read(raw);
    if (raw[offsetof(format::IndexRecord, Tag)] > platform::kMaxTagLength) {
      DamagedFile(index.Name(), "damaged index",
                  "index record " + Num(number) + " holds a tag of length " +
                      Num(raw[offsetof(format::IndexRecord, Tag)]));
    }
    std::memcpy(&node->Entry, raw, sizeof node->Entry);
    ++number;
  };

  // The compiler writes whole records only: a partial last one means the
  // index was cut short (a copy broken off, a full disk), and the entries
  // lost with it would read as frames that are not there.
  const std::uint64_t bytes = index.ByteCount();
  if (const std::uint64_t cut = bytes % format::kIndexRecordSize; cut != 0) {
    DamagedFile(index.Name(), "damaged index",
                "index record " + Num(static_cast<long>(bytes / format::kIndexRecordSize)) +
                    " holds " + Num(static_cast<long>(cut)) + " of its " +
                    Num(format::kIndexRecordSize) + " bytes");
  }

  // From record 0 even when an earlier load ran out of memory part way.
  index.Seek(0);
  IndexNode* first = platform::HeapNew<IndexNode>();
  if (first == nullptr) {
    ViewerError = errIndexMemory;
    return nullptr;
  }
  read_entry(first);
  first->Prev = nullptr;
  IndexNode* current = first;
  for (;;) {
    current->Next = nullptr;
    if (index.Eof()) return first;
    IndexNode* node =
        platform::MaxAvail() < sizeof(IndexNode) ? nullptr : platform::HeapNew<IndexNode>();
    if (node == nullptr) {
      ViewerError = errIndexMemory;
      return nullptr;
    }
    read_entry(node);
    node->Prev = current;
    current->Next = node;
    current = node;
  }
}

int FindFrameRecord(std::string_view name, const IndexNode* first) {
  const platform::String wanted = console::UpperCase(name);
  const IndexNode* node = first;
  while (node != nullptr && node->Next != nullptr &&
         console::UpperCase(node->Entry.Tag) != wanted.view()) {
    node = node->Next;
  }
  if (node != nullptr && console::UpperCase(node->Entry.Tag) == wanted.view()) {
    return node->Entry.FrameRecord.get();
  }
  ViewerError = errFrameNotFound;
  return 0;
}

format::FrameHeader ReadFrameHeader(format::DatabaseFile& database, std::uint16_t record) {
  std::uint8_t raw[format::kDatabaseRecordSize];
  database.Seek(record);
  database.Read(raw);
  const std::string at = "frame record " + Num(record) + " holds ";
  auto damaged = [&](const std::string& what) {
    DamagedFile(database.Name(), "damaged database", at + what);
  };

  if (raw[offsetof(format::FrameHeader, Tag)] > platform::kMaxTagLength) {
    damaged("a tag of length " + Num(raw[offsetof(format::FrameHeader, Tag)]));
  }
  format::FrameHeader header;
  std::memcpy(&header, raw, sizeof header);
  if (header.BorderStyle > 4) damaged("a border style of " + Num(header.BorderStyle));
  if (header.Width > format::kMaxLineWidth) damaged("a width of " + Num(header.Width));
  if (header.LineCount > format::kMaxFrameLines) {
    damaged("a line count of " + Num(header.LineCount));
  }
  if (header.ButtonCount > format::kMaxButtons) {
    damaged("a button count of " + Num(header.ButtonCount));
  }
  // Records are read only for a frame with text lines, so buttons without
  // lines would come from whatever the buffer held before.
  if (header.LineCount == 0 && header.ButtonCount > 0) {
    damaged(Num(header.ButtonCount) + " buttons but no text lines");
  }
  if (header.RecordCount > kRecordBufferSize) {
    damaged("a record count of " + Num(header.RecordCount));
  }
  if (header.RecordCount != header.LineCount + (header.ButtonCount + 1) / 2) {
    damaged("a record count of " + Num(header.RecordCount) + " for " + Num(header.LineCount) +
            " lines and " + Num(header.ButtonCount) + " buttons");
  }
  if (header.LineCount > 0 &&
      std::uint32_t{record} + header.RecordCount >= database.RecordCount()) {
    damaged("a record count of " + Num(header.RecordCount) + " that runs past the end of the file");
  }
  return header;
}

std::uint32_t NextFrame(std::uint32_t record, const format::FrameHeader& header,
                        std::uint32_t file_records) {
  const std::uint32_t next = record + 1u + header.RecordCount;
  // The chain of frames ends exactly at the file's end: a step past it would
  // walk records that are not there, or skip the frames that follow.
  LF_CHECK(record < file_records && next <= file_records);
  return next;
}

std::uint16_t CheckedFrameRecord(format::DatabaseFile& database, std::string_view index_name,
                                 std::string_view tag, int record) {
  const std::uint32_t records = database.RecordCount();
  const std::string entry = "the entry for " + std::string(tag) + " names record " + Num(record);
  auto foreign = [&](const std::string& what) {
    DamagedFile(index_name, "damaged index", entry + what);
  };
  if (record < 1 || static_cast<std::uint32_t>(record) >= records) {
    foreign(", outside the " + Num(records) + " records of " + database.Name());
  }
  // Frames follow each other from record 1, each header followed by its
  // own records: a record between them is a text line or buttons.
  std::uint32_t at = 1;
  while (at < static_cast<std::uint32_t>(record)) {
    at = NextFrame(at, ReadFrameHeader(database, static_cast<std::uint16_t>(at)), records);
  }
  if (at != static_cast<std::uint32_t>(record)) foreign(", not a frame of " + database.Name());
  const format::FrameHeader header = ReadFrameHeader(database, static_cast<std::uint16_t>(record));
  if (console::UpperCase(header.Tag) != console::UpperCase(tag).view()) {
    foreign(", the frame " + header.Tag.str() + " of " + database.Name());
  }
  return static_cast<std::uint16_t>(record);
}

void ReadFrameRecords(format::DatabaseFile& database, std::uint16_t record,
                      const format::FrameHeader& header, RecordBuffer& buffer) {
  const std::uint32_t file_records = database.RecordCount();
  // The buffer holds a frame's records, and they lie within the file:
  // ReadFrameHeader refused any header that says otherwise.
  LF_CHECK(header.RecordCount <= kRecordBufferSize &&
           std::uint32_t{record} + header.RecordCount < file_records);
  for (int i = 0; i < header.RecordCount; ++i) database.Read(buffer[i]);

  auto damaged = [&](int i, const std::string& what) {
    DamagedFile(database.Name(), "damaged database",
                "record " + Num(long{record} + 1 + i) + " holds " + what);
  };
  for (int i = 0; i < header.LineCount; ++i) {
    if (buffer[i][kTextLength] > format::kMaxLineWidth) {
      damaged(i, "a text line of length " + Num(buffer[i][kTextLength]));
    }
  }
  for (int j = 0; j < header.ButtonCount; ++j) {
    const int i = header.LineCount + j / 2;
    const std::uint8_t* raw = buffer[i] + (j % 2) * sizeof(format::ButtonEntry);
    if (raw[kTargetLength] > platform::kMaxTagLength) {
      damaged(i, "a button text of length " + Num(raw[kTargetLength]));
    }
    format::ButtonEntry entry;
    std::memcpy(&entry, raw, sizeof entry);
    if (entry.Line < 1 || entry.Line > header.LineCount) {
      damaged(i, "a button on line " + Num(entry.Line) + " of a frame of " + Num(header.LineCount) +
                     " lines");
    }
    // The text region is Width + 2 columns wide and every line starts after
    // one blank, so a button must start within Width + 1.
    if (entry.Column < 1 || entry.Column > header.Width + 1) {
      damaged(i, "a button at column " + Num(entry.Column) + " of a frame of width " +
                     Num(header.Width));
    }
    const std::uint16_t target = entry.TargetRecord.get();
    if (target < 1 || target >= file_records) {
      damaged(i, "a button leading to record " + Num(target) + ", outside the file's " +
                     Num(file_records) + " records");
    }
  }
}

format::TextLineRecord ReadFrameLine(format::DatabaseFile& database, std::uint16_t record,
                                     int line) {
  std::uint8_t raw[format::kDatabaseRecordSize];
  database.Seek(record + static_cast<std::uint32_t>(line));
  database.Read(raw);
  if (raw[kTextLength] > format::kMaxLineWidth) {
    DamagedFile(database.Name(), "damaged database",
                "record " + Num(long{record} + line) + " holds a text line of length " +
                    Num(raw[kTextLength]));
  }
  format::TextLineRecord text;
  std::memcpy(&text, raw, sizeof text);
  return text;
}

}  // namespace lf::viewer
