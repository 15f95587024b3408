// Finding text and tags: the reader's find over the shown text of every
// frame, the button a found frame opens on, and the completion of a tag typed
// in the go-to prompt.
//
// Text is compared without regard to the case of letters: a to z and the
// CP437 letters that have both cases (Ç ü é ä å æ ö ñ and their capitals).
// Tags are compared the way the index lookup does, a to z only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "format/record_files.h"
#include "format/records.h"
#include "platform/base/pstring.h"
#include "platform/base/tag.h"
#include "viewer/database.h"
#include "window/window.h"

namespace lf::viewer {

// The capital of a letter that has one in CP437; any other code unchanged.
std::uint8_t FoldCase(std::uint8_t c);

// The 1-based column of the first place where `line` holds `text` without
// regard to case, or 0 when it holds none.  An empty text is never found.
int FindInLine(std::string_view line, std::string_view text);

// Where a frame first holds the text: its frame record, the 1-based line and
// the column of the match in the stored text.
struct FrameMatch {
  std::uint16_t record;
  std::uint8_t Line;
  std::uint8_t Column;
};

// Visits every frame whose header lies in records [first, last), in file
// order from `first` (a frame record), with its records read and checked into
// `buffer` (a damaged frame ends the program, as when it is shown) unless
// `headers_only`.  Stops, returning false, when `visit` returns false.
using FrameVisit = std::function<bool(std::uint16_t record, const format::FrameHeader& header,
                                      const RecordBuffer& buffer)>;
bool WalkFrames(format::DatabaseFile& database, std::uint32_t first, std::uint32_t last,
                RecordBuffer& buffer, const FrameVisit& visit, bool headers_only = false);

// Calls `found` for every frame whose shown text (buttons as they appear)
// holds `text`, in the order a reader meets them: from the frame after
// `current` to the last, then from the first frame round to `current` itself.
// Stops when `found` returns false.
using MatchVisit = std::function<bool(const FrameMatch& match, const format::FrameHeader& header,
                                      const RecordBuffer& buffer)>;
void FindFrames(format::DatabaseFile& database, std::uint16_t current, std::string_view text,
                RecordBuffer& buffer, const MatchVisit& found);

// The first button (0-based, in the frame's order) that reaches to or past
// column `column` of line `line`, so a button the match lies in counts; 0 when
// every button stands before it.
int ButtonAtOrAfter(const window::ButtonItem* items, int count, int line, int column);

// True when `tag` begins with `typed`, letters a to z compared without
// regard to case.
bool TagBegins(std::string_view tag, std::string_view typed);

// The order of the go-to list: by the tags' capitals, byte by byte.
bool TagBefore(std::string_view a, std::string_view b);

// How many characters `a` and `b` share from their beginning, letters a to z
// compared without regard to case.
std::size_t SharedBeginning(std::string_view a, std::string_view b);

// Tab in the go-to prompt: `typed` grown to the longest beginning that the
// `count` tags beginning with it (`tag(0)` to `tag(count - 1)`) all share,
// spelled as the first of them; `typed` itself when there are none.
platform::Tag CompleteTag(std::string_view typed, std::uint32_t count,
                          const std::function<std::string_view(std::uint32_t)>& tag);

}  // namespace lf::viewer
