// The reader's windows beside the current one: a list or a prompt opens
// where a followed button's frame would, by the frames' placement rules and
// under the frames' memory rule, and a frame found through them opens with
// the highlighter on the button nearest to what was found.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/record_files.h"
#include "platform/base/pstring.h"
#include "viewer/database.h"

namespace lf::viewer {

// True when another window fits the path and the heap; otherwise the
// low-memory dialog runs for `requested` (the name the reader asked for) and
// the answer is false.
bool RoomForWindow(std::uint8_t& Level, std::string_view requested);

// Makes window Level the current output window with the cursor just after
// its highlighted button or row, as following a button leaves it, so that
// the next window is placed beside it by the frames' rules; the text there,
// for the placement.  A frame without buttons is left as it stands.
platform::String PrepareBeside(format::DatabaseFile& database, std::uint8_t Level);

// Opens window Level + 1, `width` x `lines` of text, beside the current
// output window in the database's own colours and border, as ShowFrame opens
// a frame: titled `title` and its place on the path, `footer` in the bottom
// border; `width` grows to fit both (up to a frame's widest).  Level is
// raised on success; on a window failure it stays and WindowResult holds the
// code.
bool OpenReaderWindow(std::uint8_t& Level, int& width, int lines, std::string_view beside,
                      std::string_view title, std::string_view footer, std::string_view tag);

// Shows the frame `record` as a followed button does, with the highlighter
// on its first button at or after `line` and `column`.
void ShowFrameAt(std::uint16_t record, std::uint8_t line, std::uint8_t column,
                 format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer);

}  // namespace lf::viewer
