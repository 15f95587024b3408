// The reader's path: windows 1 to Level, the newest on top.  Most are
// frames; the others are lists the reader's tools opened (the frames that
// hold a found text, the frames that link to one) and the keys window,
// pushed on the path as a followed button's frame is, so that backing up
// leads back through them.
//
// A window of the path knows the frame it shows (or, for a list, the frame
// it was opened from); a list's rows live in the heap arena with it and go
// when its window goes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/pstring.h"
#include "platform/base/tag.h"

namespace lf::viewer {

// The windows of the path use numbers 1 to 253; 254 and 255 belong to the
// low-memory dialog and the instructions.
inline constexpr std::uint8_t kMaxFrameLevel = 253;

// One row of a list: a frame, and the place in it that the row shows and
// marks (the found text, or the button that links).
struct ListEntry {
  std::uint16_t record;  // the frame's header record
  std::uint8_t Line;     // the line shown, 1-based
  std::uint8_t Column;   // where the mark starts in the stored line, 1-based
  std::uint8_t length;   // how many characters the mark covers
};

// A list window's state, in the heap arena; its rows follow in a block of
// their own.
struct ListWindow {
  ListEntry* entries;
  std::uint16_t Count;
  std::uint16_t Choice;     // the highlighted row
  std::uint16_t top;        // the row shown first
  std::uint8_t rows;        // rows shown at once
  std::uint8_t Width;       // of the text region, less its two blank columns
  std::uint8_t tag_width;   // the frames' tags stand in a column this wide
  std::uint8_t line_width;  // the longest line the rows show
  platform::String empty;   // what a list without rows says
};

// A new run: no window on the path.
void StartPath();
// The end of a run: the lists of the windows still open are given back.
void EndPath(std::uint8_t Level);

// Window `level` shows the frame whose header is `record`.
void SetPathFrame(std::uint8_t level, std::uint16_t record);
// Window `level` shows `list` (taken over), opened from the frame `record`.
void SetPathList(std::uint8_t level, ListWindow* list, std::uint16_t record);
// Window `level` shows the keys window, opened from the window under it.
void SetPathKeys(std::uint8_t level);
bool PathShowsKeys(std::uint8_t level);
// The frame window `level` shows, or the frame a list or the keys window
// there was opened from.
std::uint16_t PathFrame(std::uint8_t level);
// The tag of the frame window `level`, or of the nearest frame window
// under a list or the keys window there.
platform::Tag PathFrameTag(std::uint8_t level);
// The list window `level` shows; nullptr for a frame.
ListWindow* PathList(std::uint8_t level);

// A new list of `count` rows in the heap arena, or nullptr (nothing held)
// when the heap cannot hold it.
ListWindow* NewList(std::uint16_t count);
void DeleteList(ListWindow* list);

// Backing up: the top window goes, and with it its saved area puts back
// exactly what it covered.
void BackUp(std::uint8_t& Level);
// Escape: back to the first frame, or from the first frame out of the run.
void ReturnToFirst(std::uint8_t& Level);
// Quit: every window of the path goes at once, as Escape and then Backspace
// would close them.
void Quit(std::uint8_t& Level);

}  // namespace lf::viewer
