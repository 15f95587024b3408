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
#include "platform/base/pstring.h"
#include "viewer/database.h"
#include "viewer/path.h"

namespace lf::viewer {

// A list shows at most this many rows at once.
inline constexpr int kListRows = 15;

// The list of the frames whose shown text holds `text`, in the order a
// reader meets them from after the frame `current`, ready to be opened; or
// nullptr when the heap cannot hold it.
ListWindow* CollectFoundFrames(format::DatabaseFile& database, std::uint16_t current,
                               std::string_view text, RecordBuffer& buffer);
// The list of the frames holding a button to the frame `target`, in file
// order, each with the line of its first such button; or nullptr when the
// heap cannot hold it (or the reverse links it is taken from).
ListWindow* CollectLinkingFrames(format::DatabaseFile& database, std::uint16_t target,
                                 RecordBuffer& buffer);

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

// The list window Level made current, with the highlighter on its row.
void DrawListHighlighter(format::DatabaseFile& database, std::uint8_t Level);

// Carries out `command` in the list window Level: the highlighter moved (the
// wheel scrolls the rows instead), the highlighted row's frame opened (or the
// clicked row's), Backspace and Esc as in a frame.  False for a command the
// list has no use for.
bool ListCommand(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer,
                 std::uint8_t command);

}  // namespace lf::viewer
