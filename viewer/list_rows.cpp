#include "viewer/list_rows.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "viewer/database.h"

namespace lf::viewer {

namespace {

// The row's text from the frame's tag and line, read when it is drawn: a list
// keeps only where its rows point.
ListRow RowOf(format::DatabaseFile& database, const ListWindow& list, const ListEntry& entry) {
  const format::FrameHeader header = ReadFrameHeader(database, entry.record);
  const format::TextLineRecord line = ReadFrameLine(database, entry.record, entry.Line);
  return ComposeRow(header.Tag, line.Text, entry, list.tag_width, list.Width);
}

}  // namespace

ListRow ComposeRow(std::string_view tag, std::string_view line, const ListEntry& entry,
                   int tag_width, int width) {
  std::string text(tag.substr(0, std::min<std::size_t>(tag.size(), tag_width)));
  text.resize(tag_width, ' ');
  text += "  ";
  const int column = static_cast<int>(text.size());  // where the line starts in the row
  const int room = std::max(0, width - column);
  const int length = static_cast<int>(line.size());
  const int mark = entry.Column - 1;  // in the line, 0-based
  // A mark that would stand past the row's end: the line is shown from
  // further right, the mark in the middle of what fits.
  int start = 0;
  if (mark + entry.length > room) {
    start =
        std::clamp(mark - std::max(0, (room - entry.length) / 2), 0, std::max(0, length - room));
  }
  if (start < length) text += line.substr(start, room);
  text.resize(width, ' ');
  ListRow row;
  row.text = text;
  row.mark_start = std::clamp(column + mark - start, 0, width);
  row.mark_length = std::clamp<int>(entry.length, 0, width - row.mark_start);
  return row;
}

platform::String DrawListRow(format::DatabaseFile& database, const ListWindow& list, int index,
                             bool highlighted) {
  const format::WindowColors& colors = held_header.Colors;
  const ListRow row = RowOf(database, list, list.entries[index]);
  const std::string_view text = row.text.view();
  auto put = [](std::string_view piece, std::uint8_t fore, std::uint8_t back) {
    console::TextColor(fore);
    console::TextBackground(back);
    console::Write(piece);
  };
  const std::uint8_t fore = highlighted ? colors.SelectedFore : colors.TextFore;
  const std::uint8_t back = highlighted ? colors.SelectedBack : colors.TextBack;
  console::GotoXY(2, index - list.top + 1);
  put(text.substr(0, row.mark_start), fore, back);
  put(text.substr(row.mark_start, row.mark_length), colors.ButtonFore, colors.ButtonBack);
  put(text.substr(row.mark_start + row.mark_length), fore, back);
  return row.text;
}

}  // namespace lf::viewer
