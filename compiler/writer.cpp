// Pass 2: the database and index records, in source order.
#include "compiler/writer.h"

#include <algorithm>

#include "compiler/diagnostics.h"

namespace {

struct WriterState {
  ButtonList buttons;
};
WriterState state;

FrameHeader HeaderOf(const FrameEntry& entry) {
  FrameHeader header{};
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
void WriteUnnamedHeader(const FrameTable& table, std::size_t k, RecordFile& database) {
  static const FrameEntry kNone{};
  const FrameEntry& entry = k < table.Unnamed.size() ? table.Unnamed[k] : kNone;
  FrameHeader header = HeaderOf(entry);
  database.Write(&header);
}

}  // namespace

void WriteDatabaseHeader(RecordFile& database, const WindowColors& colors,
                         std::uint8_t border_style) {
  DatabaseHeader header{};
  header.Version = EncodeReal48(kCompilerVersion);
  header.Colors = colors;
  header.BorderStyle = border_style;
  database.Write(&header);
}

int FindFrame(const FrameTable& table, std::string_view tag) {
  return FindSlot(table, tag);
}

void WriteFrameHeader(const FrameTable& table, int slot, RecordFile& database, RecordFile& index) {
  if (slot < 1 || slot > table.Count) return;  // pass 1 found every frame; never here
  const FrameEntry& entry = *table.Slot[slot];
  FrameHeader header = HeaderOf(entry);
  database.Write(&header);
  IndexRecord record{};
  record.Tag = entry.Tag.view();
  record.FrameRecord.set(static_cast<std::uint16_t>(entry.FrameRecord));
  index.Write(&record);
}

void WriteTextLine(RecordFile& database, std::string_view text) {
  TextLineRecord record{};
  record.Text = text.substr(0, kMaxLineWidth);
  database.Write(&record);
}

String ExtractButtons(const FrameTable& table, std::string_view line, int frame_line) {
  String text(line);
  std::string s = text.str();
  if (std::count(s.begin(), s.end(), '\\') % 2 != 0) {
    s.erase(std::remove(s.begin(), s.end(), '\\'), s.end());
    return String(s);
  }
  for (std::size_t open = s.find('\\'); open != std::string::npos; open = s.find('\\')) {
    std::size_t close = s.find('\\', open + 1);
    std::string_view button = std::string_view(s).substr(open + 1, close - open - 1);
    ButtonList& list = state.buttons;
    // Pass 1 refuses a frame of more than 200 buttons, so the list never fills.
    if (list.Count < kMaxButtons) {
      ButtonEntry& entry = list.Entry[list.Count++];
      entry = ButtonEntry{};
      entry.Target = button;
      entry.Column = static_cast<std::uint8_t>(open + 1);
      entry.Line = static_cast<std::uint8_t>(frame_line);
      int slot = FindFrame(table, button);
      entry.TargetRecord.set(slot == 0 ? kFillerTarget
                                       : static_cast<std::uint16_t>(table.Slot[slot]->FrameRecord));
    }
    s.erase(close, 1);
    s.erase(open, 1);
  }
  return String(s);
}

void WriteButtonRecords(RecordFile& database) {
  ButtonList& list = state.buttons;
  for (int k = 0; k < list.Count; k += 2) {
    ButtonRecord record{};
    record.Entry[0] = list.Entry[k];
    if (k + 1 < list.Count) {
      record.Entry[1] = list.Entry[k + 1];
    } else {
      record.Entry[1] = ButtonEntry{};  // the filler: empty target, column and line 0
      record.Entry[1].TargetRecord.set(kFillerTarget);
    }
    database.Write(&record);
  }
  list.Count = 0;
}

void WriteDatabase(const FrameTable& table, TextFile& source, RecordFile& database,
                   RecordFile& index) {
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
      PString<35> tag = DefinitionTag(SourceLine);
      if (tag.empty())
        WriteUnnamedHeader(table, unnamed++, database);
      else
        WriteFrameHeader(table, FindFrame(table, tag), database, index);
    } else if (++frame_line <= kMaxFrameLines) {
      // Lines past the 23rd leave no trace, so later record numbers hold.
      if (SourceLine[0] == '!')
        WriteTextLine(database, SourceLine.view().substr(1));
      else
        WriteTextLine(database, ExtractButtons(table, SourceLine, frame_line));
    }
    kind = ReadSourceLine(source, ListingOn, SourceLine, LineNumber);
  }
  if (state.buttons.Count > 0) WriteButtonRecords(database);
}

const ButtonList& CurrentButtons() {
  return state.buttons;
}

void ResetWriter() {
  state.buttons.Count = 0;
}
