#include "viewer/lists.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/strings.h"
#include "viewer/beside.h"
#include "viewer/commands.h"
#include "viewer/list_rows.h"
#include "viewer/low_memory.h"
#include "viewer/reverse_links.h"
#include "viewer/search.h"
#include "window/window.h"

namespace lf::viewer {

namespace {

// The keys of a list, in its bottom border: the arrows and the pages, Enter
// (the symbol the low-memory dialog shows for it) and Backspace.
constexpr std::string_view kListFooter =
    " \x18\x19 PgUp PgDn \xB3 \x11\xC4\xD9 open \xB3 Backspace back ";
constexpr std::string_view kEmptyFooter = " Backspace back ";

// "1 frame holds", "12 frames hold": the count of a list's title.
std::string Counted(int count, std::string_view one, std::string_view many) {
  return console::RealStr(count, 0, 0).str() + (count == 1 ? " frame " : " frames ") +
         std::string(count == 1 ? one : many);
}

// A row's tag and line, as the list collects it: the list grows wide
// enough for both.
void TakeWidths(ListWindow& list, std::string_view tag, std::string_view line) {
  list.tag_width = std::max<std::uint8_t>(list.tag_width, static_cast<std::uint8_t>(tag.size()));
  list.line_width = std::max<std::uint8_t>(list.line_width, static_cast<std::uint8_t>(line.size()));
}

void DrawRows(format::DatabaseFile& database, const ListWindow& list) {
  const int last = std::min<int>(list.Count, list.top + list.rows);
  for (int i = list.top; i < last; ++i) DrawListRow(database, list, i, false);
}

// Opens the window for a collected list (taken over) and draws its rows, or,
// for a list without rows, its message.
void OpenList(format::DatabaseFile& database, std::uint8_t& Level, ListWindow* list,
              std::string_view title, std::string_view tag) {
  const std::uint16_t from = PathFrame(Level);
  if (list == nullptr) return LowMemoryDialog(Level, tag);
  if (!RoomForWindow(Level, tag)) {
    DeleteList(list);
    return;
  }
  const platform::String beside = PrepareBeside(database, Level);
  const bool empty = list->Count == 0;
  // A row: the tags' column, two blanks, the line.
  int width = empty ? static_cast<int>(list->empty.size()) : list->tag_width + 2 + list->line_width;
  const int rows = empty ? 1 : std::min<int>(list->Count, kListRows);
  if (!OpenReaderWindow(Level, width, rows, beside, title, empty ? kEmptyFooter : kListFooter,
                        tag)) {
    DeleteList(list);
    return;
  }
  list->rows = static_cast<std::uint8_t>(rows);
  list->Width = static_cast<std::uint8_t>(width);
  list->tag_width = static_cast<std::uint8_t>(std::min<int>(list->tag_width, width));
  SetPathList(Level, list, from);
  if (empty) {
    console::GotoXY(2, 1);
    console::Write(list->empty);
  } else {
    DrawRows(database, *list);
  }
}

// Moves the highlighter to row `to`, scrolling the rows when it leaves them.
void MoveTo(format::DatabaseFile& database, ListWindow& list, int to) {
  DrawListRow(database, list, list.Choice, false);
  list.Choice = static_cast<std::uint16_t>(to);
  int top = list.top;
  if (to < top) top = to;
  if (to >= top + list.rows) top = to - list.rows + 1;
  if (top != list.top) {
    list.top = static_cast<std::uint16_t>(top);
    DrawRows(database, list);
  }
}

// The wheel: the rows scroll by one, the highlighter staying on its row while
// that row is shown.
void Scroll(format::DatabaseFile& database, ListWindow& list, int by) {
  const int top = std::clamp(list.top + by, 0, std::max(0, list.Count - list.rows));
  if (top == list.top) return;
  list.top = static_cast<std::uint16_t>(top);
  list.Choice = static_cast<std::uint16_t>(std::clamp<int>(list.Choice, top, top + list.rows - 1));
  DrawRows(database, list);
}

// The row of list window `level` under the screen cell (x, y), or -1.
int RowAt(std::uint8_t level, const ListWindow& list, int x, int y) {
  const window::WDR* w = window::WindowDescriptor(level);
  const int row = y - w->Y1 - 1;  // 0-based within the text region
  if (x < w->X1 + 2 || x > w->X1 + 1 + list.Width || row < 0 || row >= list.rows) return -1;
  const int index = list.top + row;
  return index < list.Count ? index : -1;
}

}  // namespace

ListWindow* CollectFoundFrames(format::DatabaseFile& database, std::uint16_t current,
                               std::string_view text, RecordBuffer& buffer) {
  // Counted first, then collected into a block of exactly that size.
  int count = 0;
  FindFrames(database, current, text, buffer,
             [&](const FrameMatch&, const format::FrameHeader&, const RecordBuffer&) {
               ++count;
               return true;
             });
  ListWindow* list = NewList(static_cast<std::uint16_t>(count));
  if (list == nullptr) return nullptr;
  int n = 0;
  FindFrames(
      database, current, text, buffer,
      [&](const FrameMatch& match, const format::FrameHeader& header, const RecordBuffer& lines) {
        list->entries[n++] = {match.record, match.Line, match.Column,
                              static_cast<std::uint8_t>(text.size())};
        format::TextLineRecord line;
        std::memcpy(&line, lines[match.Line - 1], sizeof line);
        TakeWidths(*list, header.Tag, line.Text);
        return n < count;
      });
  if (count == 0) {
    list->empty = "No frame holds ";
    list->empty += text;
  }
  return list;
}

ListWindow* CollectLinkingFrames(format::DatabaseFile& database, std::uint16_t target,
                                 RecordBuffer& buffer) {
  const std::uint16_t* sources = nullptr;
  std::uint32_t count = 0;
  if (!FramesLinkingTo(database, buffer, target, sources, count)) return nullptr;
  ListWindow* list = NewList(static_cast<std::uint16_t>(count));
  if (list == nullptr) return nullptr;
  for (std::uint32_t n = 0; n < count; ++n) {
    const format::FrameHeader source = ReadFrameHeader(database, sources[n]);
    ReadFrameRecords(database, sources[n], source, buffer);
    // The row shows the line of the frame's first button to the target.
    for (int j = 0; j < source.ButtonCount; ++j) {
      format::ButtonEntry button;
      std::memcpy(&button, buffer[source.LineCount + j / 2] + (j % 2) * sizeof(format::ButtonEntry),
                  sizeof button);
      if (button.TargetRecord.get() != target) continue;
      list->entries[n] = {sources[n], button.Line, button.Column,
                          static_cast<std::uint8_t>(button.Target.size())};
      format::TextLineRecord line;
      std::memcpy(&line, buffer[button.Line - 1], sizeof line);
      TakeWidths(*list, source.Tag, line.Text);
      break;
    }
  }
  if (count == 0) {
    list->empty = "No frame links to ";
    list->empty += ReadFrameHeader(database, target).Tag;
  }
  return list;
}

void OpenFindList(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer,
                  std::string_view text) {
  ListWindow* list = CollectFoundFrames(database, PathFrame(Level), text, buffer);
  const int count = list != nullptr ? list->Count : 0;
  const std::string title =
      count == 0 ? std::string("Find")
                 : Counted(count, "holds", "hold") + " \"" + std::string(text) + "\"";
  OpenList(database, Level, list, title, "Find: " + std::string(text));
}

void OpenLinksList(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer) {
  const std::uint16_t target = PathFrame(Level);
  const std::string frame_tag = ReadFrameHeader(database, target).Tag.str();
  ListWindow* list = CollectLinkingFrames(database, target, buffer);
  const int count = list != nullptr ? list->Count : 0;
  const std::string title =
      count == 0 ? std::string("Links") : Counted(count, "links", "link") + " to " + frame_tag;
  OpenList(database, Level, list, title, "Links to: " + frame_tag);
}

void DrawListHighlighter(format::DatabaseFile& database, std::uint8_t Level) {
  const ListWindow& list = *PathList(Level);
  window::SelectWindow(Level);
  if (list.Count > 0) DrawListRow(database, list, list.Choice, true);
}

bool ListCommand(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer,
                 std::uint8_t command) {
  ListWindow& list = *PathList(Level);
  if (command == cmdEscape) {
    ReturnToFirst(Level);
    return true;
  }
  if (command == cmdBackspace) {
    BackUp(Level);
    return true;
  }
  if (list.Count == 0) return false;

  // A click on a row opens that row; anywhere else it is Enter on the
  // highlighted one.
  if (command == cmdEnter && command_source == srcMouseButton) {
    const int pointed = RowAt(Level, list, pointer_column, pointer_row);
    if (pointed >= 0) MoveTo(database, list, pointed);
  }
  const bool wheel = command_source == srcMouseWheel;
  const int last = list.Count - 1;
  switch (command) {
    case cmdEnter: {
      DrawListRow(database, list, list.Choice, false);
      const ListEntry entry = list.entries[list.Choice];
      ShowFrameAt(entry.record, entry.Line, entry.Column, database, Level, buffer);
      return true;
    }
    case cmdUp:
    case cmdLeft:
      if (wheel) {
        Scroll(database, list, -1);
      } else {
        MoveTo(database, list, list.Choice == 0 ? last : list.Choice - 1);
      }
      return true;
    case cmdDown:
    case cmdRight:
      if (wheel) {
        Scroll(database, list, 1);
      } else {
        MoveTo(database, list, list.Choice == last ? 0 : list.Choice + 1);
      }
      return true;
    case cmdPageUp:
      MoveTo(database, list, std::max(0, list.Choice - list.rows));
      return true;
    case cmdPageDown:
      MoveTo(database, list, std::min(last, list.Choice + list.rows));
      return true;
    case cmdHome:
      MoveTo(database, list, 0);
      return true;
    case cmdEnd:
      MoveTo(database, list, last);
      return true;
    default:
      return false;
  }
}

}  // namespace lf::viewer
