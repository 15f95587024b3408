// Pass 2: the database and index records, in source order.
#include "compiler/writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "compiler/diagnostics.h"

namespace lf::compiler {

namespace {

struct WriterState {
  ButtonList buttons;
  std::size_t next_target = 0;  // the next of FrameTable::ButtonTargets
  bool disagreed = false;       // a frame or button pass 1 did not give this pass
};
WriterState state;

constexpr std::size_t kWord = 8;

// The position of the first mark at or after `from`; a mark must follow
// within the text, and the text must hold a whole word past it.
std::size_t NextMark(const char* text, std::size_t from) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = kOnes << 7;
  for (;; from += kWord) {
    std::uint64_t word;
    std::memcpy(&word, text + from, sizeof word);
    std::uint64_t x = word ^ (kOnes * '\\');  // a zero byte for each mark
    // The high bit of the first zero byte is set (later ones may be wrong,
    // but only the first counts).
    std::uint64_t zero = (x - kOnes) & ~x & kHighBits;
    if (zero != 0) {
      int bit = std::endian::native == std::endian::little ? std::countr_zero(zero)
                                                           : std::countl_zero(zero);
      return from + static_cast<std::size_t>(bit / 8);
    }
  }
}

// Copies `count` bytes a word at a time: up to a word past them is written
// too, so `to` must have the room.
void CopyWords(char* to, const char* from, std::size_t count) {
  for (std::size_t k = 0; k < count; k += kWord) std::memcpy(to + k, from + k, kWord);
}

// The frame the next button leads to, as pass 1 found it; nullptr (a
// disagreement) for a button pass 1 never met.
const FrameEntry* NextTarget(const FrameTable& table) {
  if (state.next_target >= table.ButtonTargets.size()) {
    state.disagreed = true;
    return nullptr;
  }
  return table.ButtonTargets[state.next_target++];
}

format::FrameHeader HeaderOf(const FrameEntry& entry) {
  format::FrameHeader header{};
  header.Tag = entry.Tag.view();
  header.Colors = entry.Colors;
  header.BorderStyle = entry.BorderStyle;
  header.Width = static_cast<std::uint8_t>(entry.Width);
  header.LineCount = static_cast<std::uint8_t>(entry.LineCount);
  header.ButtonCount = static_cast<std::uint8_t>(entry.ButtonCount);
  header.RecordCount = static_cast<std::uint8_t>(entry.RecordCount);
  return header;
}

// The lines after a definition line with an empty tag: pass 1 reserved
// records for them as for a frame, so they are written as one, with an
// empty tag and no index record; no button and no index entry leads there.
void WriteUnnamedHeader(const FrameTable& table, std::size_t k, format::DatabaseFile& database) {
  // Pass 1 kept an entry for every such section; without one the record
  // numbers pass 1 gave out no longer hold: the source is not the one pass
  // 1 read, or the compiler is at fault (RunPasses tells which).
  if (k >= table.Unnamed.size()) state.disagreed = true;
  static const FrameEntry kNone{};
  const FrameEntry& entry = k < table.Unnamed.size() ? table.Unnamed[k] : kNone;
  format::FrameHeader header = HeaderOf(entry);
  database.Write(header);
}

}  // namespace

void WriteDatabaseHeader(format::DatabaseFile& database, const format::WindowColors& colors,
                         std::uint8_t border_style) {
  format::DatabaseHeader header{};
  header.Version = format::EncodeReal48(format::kCompilerVersion);
  header.Colors = colors;
  header.BorderStyle = border_style;
  database.Write(header);
}

int FindFrame(const FrameTable& table, std::string_view tag) {
  return FindSlot(table, tag);
}

void WriteFrameHeader(const FrameTable& table, int slot, format::DatabaseFile& database,
                      format::IndexFile& index) {
  // Pass 1 gave every tag defined in the source a slot: a tag without one
  // means another source than pass 1 read, or a fault (RunPasses tells).
  if (slot < 1 || slot > table.Count) {
    state.disagreed = true;
    return;
  }
  const FrameEntry& entry = *table.Slot[slot];
  format::FrameHeader header = HeaderOf(entry);
  database.Write(header);
  format::IndexRecord record{};
  record.Tag = entry.Tag.view();
  record.FrameRecord.set(static_cast<std::uint16_t>(entry.FrameRecord));
  index.Write(record);
}

void WriteTextLine(format::DatabaseFile& database, std::string_view text) {
  format::TextLineRecord record{};
  record.Text = text.substr(0, format::kMaxLineWidth);
  database.Write(record);
}

platform::String ExtractButtons(const FrameTable& table, std::string_view line, int frame_line) {
  line = line.substr(0, platform::String::capacity);
  // One walk from mark to mark, eight characters at a time: the line is
  // copied where a mark after its end stops every search, and the text
  // between the marks is moved in words (the result has room for the
  // bytes past the end of the last one).  The result is the line without
  // its marks whether or not they balance; the buttons go to the list on
  // the way and are taken back when the marks do not balance.
  char marked[platform::String::capacity + kWord];
  char text[platform::String::capacity + kWord];
  const std::size_t n = line.size();
  std::memcpy(marked, line.data(), n);
  std::memset(marked + n, '\\', kWord);
  ButtonList& list = state.buttons;
  const int first = list.Count;
  std::size_t length = 0;
  std::size_t i = 0;
  for (;;) {
    std::size_t open = NextMark(marked, i);
    CopyWords(text + length, marked + i, open - i);
    length += open - i;
    if (open >= n) break;
    std::size_t start = open + 1;
    std::size_t close = NextMark(marked, start);
    CopyWords(text + length, marked + start, std::min(close, n) - start);
    if (close >= n) {
      length += n - start;
      list.Count = first;  // an odd number of marks: no button at all
      return platform::String(std::string_view(text, length));
    }
    // Pass 1 refuses a frame of more than 200 buttons, so the list never fills.
    if (list.Count < format::kMaxButtons) {
      format::ButtonEntry& entry = list.Entry[list.Count++];
      entry = format::ButtonEntry{};
      entry.Target = line.substr(start, close - start);
      // The column is where the button's text begins in the result (1-based).
      entry.Column = static_cast<std::uint8_t>(length + 1);
      entry.Line = static_cast<std::uint8_t>(frame_line);
    }
    length += close - start;
    i = close + 1;
  }
  for (int k = first; k < list.Count; ++k) {
    const FrameEntry* target = NextTarget(table);
    list.Entry[k].TargetRecord.set(target == nullptr
                                       ? format::kFillerTarget
                                       : static_cast<std::uint16_t>(target->FrameRecord));
  }
  return platform::String(std::string_view(text, length));
}

void WriteButtonRecords(format::DatabaseFile& database) {
  ButtonList& list = state.buttons;
  for (int k = 0; k < list.Count; k += 2) {
    format::ButtonRecord record{};
    record.Entry[0] = list.Entry[k];
    if (k + 1 < list.Count) {
      record.Entry[1] = list.Entry[k + 1];
    } else {
      record.Entry[1] = format::ButtonEntry{};  // the filler: empty target, column and line 0
      record.Entry[1].TargetRecord.set(format::kFillerTarget);
    }
    database.Write(record);
  }
  list.Count = 0;
}

void WriteDatabase(const FrameTable& table, platform::TextFile& source,
                   format::DatabaseFile& database, format::IndexFile& index) {
  ListingOn = false;  // the source is listed once, in pass 1
  LineNumber = 0;
  ResetWriter();
  source.Rewind();

  int kind = ReadSourceLine(source, ListingOn, SourceLine, LineNumber);
  if (kind == lkEnd) return;
  // The first significant line opens frame 1 whatever it is: an unnamed
  // first frame, or the frame its definition line names (perhaps with an
  // empty tag).
  WriteFrameHeader(table, 1, database, index);
  if (kind == lkDefinition) kind = ReadSourceLine(source, ListingOn, SourceLine, LineNumber);

  std::size_t unnamed = 0;
  int frame_line = 0;
  while (kind != lkEnd) {
    if (kind == lkDefinition) {
      if (state.buttons.Count > 0) WriteButtonRecords(database);
      frame_line = 0;
      platform::PString<35> tag = DefinitionTag(SourceLine);
      if (tag.empty()) {
        WriteUnnamedHeader(table, unnamed++, database);
      } else {
        WriteFrameHeader(table, FindFrame(table, tag), database, index);
      }
    } else if (++frame_line <= format::kMaxFrameLines) {
      // Lines past the 23rd leave no trace, so later record numbers hold.
      if (SourceLine[0] == '!') {
        WriteTextLine(database, SourceLine.view().substr(1));
      } else {
        WriteTextLine(database, ExtractButtons(table, SourceLine, frame_line));
      }
    }
    kind = ReadSourceLine(source, ListingOn, SourceLine, LineNumber);
  }
  if (state.buttons.Count > 0) WriteButtonRecords(database);
  // Every button pass 1 met was written.
  if (state.next_target != table.ButtonTargets.size()) state.disagreed = true;
}

const ButtonList& CurrentButtons() {
  return state.buttons;
}

bool PassesDisagreed() {
  return state.disagreed;
}

void ResetWriter() {
  state.buttons.Count = 0;
  state.next_target = 0;
  state.disagreed = false;
}

}  // namespace lf::compiler
