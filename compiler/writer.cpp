// Pass 2: the database and index records, in source order.
#include "compiler/writer.h"

#include <algorithm>

#include "compiler/button_text.h"
#include "compiler/diagnostics.h"
#include "platform/base/tag.h"

namespace lf::compiler {

namespace {

struct WriterState {
  ButtonList buttons;
  std::size_t next_target = 0;  // the next of FrameTable::button_targets
  bool disagreed = false;       // a frame or button pass 1 did not give this pass
};
WriterState state;

// The frame the next button leads to, as pass 1 found it; nullptr (a
// disagreement) for a button pass 1 never met.
const FrameEntry* NextTarget(const FrameTable& table) {
  if (state.next_target >= table.button_targets.size()) {
    state.disagreed = true;
    return nullptr;
  }
  const FrameEntry* target = table.button_targets[state.next_target++];
  if (target == nullptr) state.disagreed = true;  // a place pass 1 never settled
  return target;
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
  if (k >= table.unnamed.size()) state.disagreed = true;
  static const FrameEntry kNone{};
  const FrameEntry& entry = k < table.unnamed.size() ? table.unnamed[k] : kNone;
  format::FrameHeader header = HeaderOf(entry);
  database.Write(header);
}

}  // namespace

void WriteDatabaseHeader(format::DatabaseFile& database, const format::WindowColors& colors,
                         std::uint8_t border_style, double version) {
  format::DatabaseHeader header{};
  header.Version = format::EncodeReal48(version);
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
  const FrameEntry& entry = *table.slot[slot];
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
  const MarkedLine marked(line);
  // One walk over the line, from mark to mark.  The result is the line
  // without its marks whether or not they balance; the buttons (at most one
  // for every two characters) are noted on the way and kept only when they
  // do.
  struct Found {
    std::uint8_t start, length, column;
    bool may_be_named;
  };
  Found found[platform::String::capacity / 2 + 1];
  int buttons = 0;
  // Room for the word CopyToMark writes past the last character.
  char text[platform::String::capacity + 8];
  std::size_t length = 0;
  const std::size_t n = marked.size();
  // Only a line with a "|" in it can hold a named button.
  const bool bar_seen = line.find('|') != std::string_view::npos;
  bool balanced = true;
  bool named = false;  // a button whose "|" and tag are not shown
  std::size_t i = 0;
  for (;;) {
    std::size_t open = marked.CopyToMark(i, text + length);
    length += open - i;
    if (open == n) break;
    std::size_t start = open + 1;
    i = marked.CopyToMark(start, text + length);
    length += i - start;
    if (i == n) {
      balanced = false;  // an odd number of marks: no button at all
      break;
    }
    const std::size_t size = i - start;
    ++i;
    bool may_be_named = bar_seen && MayBeNamed(marked.view(start, size));
    // The column is where the button's text begins in the result (1-based).
    found[buttons++] = {static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(size),
                        static_cast<std::uint8_t>(length - size + 1), may_be_named};
    named = named || may_be_named;
  }
  if (!balanced) return platform::String(std::string_view(text, length));
  // With named buttons the line is built again: each shows its text alone.
  if (named) length = 0;
  std::size_t copied = 0;  // of `line`, with named buttons
  ButtonList& list = state.buttons;
  for (int k = 0; k < buttons; ++k) {
    std::string_view button = line.substr(found[k].start, found[k].length);
    // Pass 1 found where the button leads; a "|" in it still asks whether
    // the whole text is a tag, to tell what the button shows.
    ButtonText meaning = {button, button, false};
    if (found[k].may_be_named) {
      bool whole_is_tag = button.size() <= kMaxTagChars && FindFrame(table, button) != 0;
      meaning = SplitButtonText(button, whole_is_tag);
    }
    std::uint8_t column = found[k].column;
    if (named) {
      for (; copied + 1 < found[k].start; ++copied) text[length++] = line[copied];
      column = static_cast<std::uint8_t>(length + 1);
      for (char c : meaning.shown) text[length++] = c;
      copied = found[k].start + found[k].length + 1;
    }
    // Pass 1 refuses a frame of more than 200 buttons, so the list never fills.
    if (list.Count >= format::kMaxButtons) continue;
    format::ButtonEntry& entry = list.Entry[list.Count++];
    entry = format::ButtonEntry{};
    entry.Target = meaning.shown;
    entry.Column = column;
    entry.Line = static_cast<std::uint8_t>(frame_line);
    const FrameEntry* target = NextTarget(table);
    entry.TargetRecord.set(target == nullptr ? format::kFillerTarget
                                             : static_cast<std::uint16_t>(target->FrameRecord));
  }
  if (named) {
    for (; copied < n; ++copied) text[length++] = line[copied];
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
      platform::Tag tag = DefinitionTag(SourceLine);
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
  if (state.next_target != table.button_targets.size()) state.disagreed = true;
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
