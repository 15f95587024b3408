// A list window's rows: each shows a frame's tag and one line of it, with
// the found text (or the linking button) marked, read from the database when
// the row is drawn.
#pragma once

#include <string_view>

#include "format/record_files.h"
#include "platform/base/pstring.h"
#include "viewer/path.h"

namespace lf::viewer {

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

}  // namespace lf::viewer
