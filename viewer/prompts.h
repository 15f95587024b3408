// The reader's prompt windows: a line of text typed beside the current
// window, edited with Backspace, taken with Enter and cancelled with Esc (or
// with Backspace once the line is empty).  Each names its keys in its bottom
// border.  A prompt is a window of the stack while it is open, and it is
// closed again before what it asked for is opened, so the path holds what the
// prompt opened, not the prompt.
#pragma once

#include <cstdint>

#include "format/record_files.h"
#include "platform/base/pstring.h"
#include "viewer/database.h"

namespace lf::viewer {

// The longest text the find prompt takes.
inline constexpr int kFindTextLength = 40;
using FindText = platform::PString<kFindTextLength>;

// The find prompt: true, with `text`, when the reader took a text with
// Enter; false when the prompt was cancelled or could not be shown (the
// low-memory dialog ran instead, and Level may be lower).
bool AskFindText(format::DatabaseFile& database, std::uint8_t& Level, FindText& text);

// The go-to prompt over the index's tags (the index list is loaded on first
// use): Tab completes the typed text to the longest beginning that the tags
// starting with it share, and the tags that start with it are listed below
// the line.  The frame record of the tag taken with Enter, checked against
// the database as CheckedFrameRecord checks it (an unknown tag rings the
// bell and keeps the prompt), or 0 when cancelled or not shown.
std::uint16_t AskFrameTag(format::DatabaseFile& database, std::uint8_t& Level,
                          format::IndexFile& index_file, IndexNode*& index_list);

}  // namespace lf::viewer
