/*
 * Parses a database and its index, both held in memory, into frames, and stops at the first broken
 * rule with a text naming it. ReadHypertext walks the database from frame header to frame header,
 * ReadFrame filling one frame at a time. Once all frames are known it looks up the buttons'
 * targets and then the index entries, both through FrameAt. A tag, line or button text has its
 * length byte checked before its record is copied out.
 */
#include "publisher/hypertext.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/base/tag.h"

namespace lf::publisher {

namespace {

// The record's bytes taken as its layout struct, after its string fields'
// length bytes have been checked.
template <class Record>
Record RecordAt(const std::string& file, std::size_t offset) {
  Record record;
  std::memcpy(&record, file.data() + offset, sizeof record);
  return record;
}

std::uint8_t LengthByte(const std::string& file, std::size_t offset) {
  // Where char is signed, a byte of 200 would read as -56 and pass every upper limit; the cast
  // keeps it 200.
  return static_cast<std::uint8_t>(file[offset]);
}

bool SameTag(std::string_view a, std::string_view b) {
  // Folds ASCII letters alone; CP437 bytes above 127 must match exactly.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

std::string Num(long n) {
  return std::to_string(n);
}

// Reads the frame whose header is `record`; answers what is wrong, or "".
std::string ReadFrame(const std::string& database, std::uint32_t record, Frame& frame) {
  const std::uint32_t records = static_cast<std::uint32_t>(database.size() / 80);
  const std::size_t at = std::size_t{record} * format::kDatabaseRecordSize;
  const std::string where = "record " + Num(record) + " of the database";
  if (LengthByte(database, at) > platform::kMaxTagLength) {
    return where + " is not a frame header (its tag is longer than 35 characters)";
  }
  const auto header = RecordAt<format::FrameHeader>(database, at);
  // Two buttons share a record, so 5 lines and 3 buttons must give a RecordCount of 5 + 2 = 7.
  if (header.LineCount > format::kMaxFrameLines || header.ButtonCount > format::kMaxButtons ||
      header.Width > format::kMaxLineWidth ||
      header.RecordCount != header.LineCount + (header.ButtonCount + 1) / 2 ||
      header.BorderStyle > 4) {
    return where + " is not a frame header (its counts, width or border do not hold)";
  }
  // The frame's last record is record + RecordCount: a header at record 1 with 7 more ends at
  // record 8 and needs at least 9 records. The line and button reads below rely on this check.
  if (record + header.RecordCount >= records) {
    return "the frame of " + where + " runs past the end of the file";
  }
  frame.record = static_cast<std::uint16_t>(record);
  frame.Tag = header.Tag.str();
  frame.Colors = header.Colors;
  frame.BorderStyle = header.BorderStyle;
  frame.Width = header.Width;
  for (int i = 0; i < header.LineCount; ++i) {
    const std::size_t line_at = at + format::kDatabaseRecordSize * (1 + i);
    if (LengthByte(database, line_at) > format::kMaxLineWidth) {
      return "record " + Num(record + 1 + i) + " of the database holds a line longer than 76";
    }
    frame.lines.push_back(RecordAt<format::TextLineRecord>(database, line_at).Text.str());
  }
  for (int k = 0; k < header.ButtonCount; ++k) {
    // With 5 lines, the third button (k = 2) is the first entry of the seventh record after the
    // header.
    const std::size_t entry_at = at + format::kDatabaseRecordSize * (1 + header.LineCount + k / 2) +
                                 sizeof(format::ButtonEntry) * (k % 2);
    const std::string button_where = "button " + Num(k + 1) + " of the frame at " + where;
    if (LengthByte(database, entry_at) > platform::kMaxTagLength) {
      return button_where + " has a text longer than 35 characters";
    }
    const auto entry = RecordAt<format::ButtonEntry>(database, entry_at);
    if (entry.Line < 1 || entry.Line > header.LineCount || entry.Column < 1) {
      return button_where + " stands outside the frame's lines";
    }
    frame.buttons.push_back(
        {entry.Target.str(), entry.Column, entry.Line, entry.TargetRecord.get()});
  }
  return "";
}

}  // namespace

const Frame* Hypertext::FrameAt(std::uint16_t record) const {
  // The binary search needs frames in ascending record order, which ReadHypertext keeps by
  // appending as it walks. The pointer answered leads into the vector and lasts only until frames
  // is changed.
  auto found =
      std::lower_bound(frames.begin(), frames.end(), record,
                       [](const Frame& frame, std::uint16_t r) { return frame.record < r; });
  return found != frames.end() && found->record == record ? &*found : nullptr;
}

std::string ReadHypertext(const std::string& database, const std::string& index,
                          Hypertext& hypertext) {
  // Frames read before a problem stay in the result, so a caller uses it only after an empty
  // answer.
  hypertext = Hypertext{};
  if (database.size() < format::kDatabaseRecordSize ||
      database.size() % format::kDatabaseRecordSize != 0) {
    return "the database is not a whole number of 80-byte records";
  }
  const auto header = RecordAt<format::DatabaseHeader>(database, 0);
  if (format::VersionNewerThanReadable(header.Version)) {
    return "the database was written by a newer compiler";
  }
  if (header.BorderStyle > 4) return "the database's header holds no border style";
  const std::uint32_t records =
      static_cast<std::uint32_t>(database.size() / format::kDatabaseRecordSize);
  // Record 0 is the database's own header. A database of that record alone passes with no frames.
  for (std::uint32_t record = 1; record < records;) {
    // Frame::record has 16 bits; this check must come before ReadFrame narrows the number.
    if (record > 0xFFFF) return "the database holds frames past record 65535";
    Frame frame;
    std::string problem = ReadFrame(database, record, frame);
    if (!problem.empty()) return problem;
    // Equals 1 + RecordCount, as ReadFrame has verified: 5 lines and 3 buttons at record 1 put the
    // next header at record 9.
    record += 1 + static_cast<std::uint32_t>(frame.lines.size() + (frame.buttons.size() + 1) / 2);
    hypertext.frames.push_back(std::move(frame));
  }
  // A button may lead to a later frame, so targets can be checked only after the whole walk.
  for (const Frame& frame : hypertext.frames) {
    for (const Button& button : frame.buttons) {
      if (hypertext.FrameAt(button.TargetRecord) == nullptr) {
        return "a button of the frame at record " + Num(frame.record) + " leads to record " +
               Num(button.TargetRecord) + ", which is no frame";
      }
    }
  }

  if (index.size() % format::kIndexRecordSize != 0) {
    return "the index is not a whole number of 38-byte records";
  }
  for (std::size_t at = 0; at < index.size(); at += format::kIndexRecordSize) {
    // Entries are numbered from 0: byte 38 starts entry 1.
    const std::string where =
        "entry " + Num(static_cast<long>(at / format::kIndexRecordSize)) + " of the index";
    if (LengthByte(index, at) > platform::kMaxTagLength) {
      return where + " holds a tag longer than 35 characters";
    }
    const auto entry = RecordAt<format::IndexRecord>(index, at);
    const Frame* frame = hypertext.FrameAt(entry.FrameRecord.get());
    if (frame == nullptr || !SameTag(frame->Tag, entry.Tag.view())) {
      return where + " names no frame of this database: the index belongs to another";
    }
  }
  return "";
}

}  // namespace lf::publisher
