// The list windows of the path: the frames that hold a found text, and the
// frames that hold a button to the current one.  A row shows a frame's tag
// and one line of it with the found text (or the button) marked; the
// highlighter moves over the rows as over a frame's buttons, the list
// scrolls when it holds more rows than it shows, and Enter opens the
// highlighted row's frame beside the list.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/record_files.h"
#include "platform/pstring.h"
#include "viewer/database.h"
#include "viewer/path.h"

namespace lf::viewer {

// A list shows at most this many rows at once.
inline constexpr int kListRows = 15;

// One row as it is drawn: `text` fills the row's width, and the mark covers
// `mark_length` characters from `mark_start` (0-based) within it.
struct ListRow {
  platform::String text;
  int mark_start = 0;
  int mark_length = 0;
};

// The row for `tag` and the stored `line`, in a list `width` wide whose tags
// stand in a column `tag_width` wide: the tag, two blanks, then as much of
// the line as fits, taken from further right when the mark would not show.
ListRow ComposeRow(std::string_view tag, std::string_view line, const ListEntry& entry,
                   int tag_width, int width);

// Draws row `index` of `list` (window Level, current) with or without the
// highlighter and leaves the cursor just after it; the row's text.
platform::String DrawListRow(format::DatabaseFile& database, const ListWindow& list, int index,
                             bool highlighted);

// Opens, beside window Level, the list of the frames whose shown text holds
// `text`, starting after the frame of window Level (or the one a list there
// was opened from) and wrapping round the database; or a window saying "No
// frame holds TEXT".  The low-memory dialog runs instead when the heap cannot
// hold the list.
void OpenFindList(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer,
                  std::string_view text);

// Opens, beside window Level, the list of the frames that hold a button to
// the frame of window Level, each with the line of its first such button.
void OpenLinksList(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer);

// One turn of the navigation loop in the list window Level: the highlighter
// drawn, one command read and carried out.
void NavigateList(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer);

}  // namespace lf::viewer
