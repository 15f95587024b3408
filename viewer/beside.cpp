/*
 * Opens reader windows next to the current one and keeps the frame level in step with them.
 * PrepareBeside redraws the chosen row or button of the current window and returns its text,
 * OpenReaderWindow sizes, places, defines and opens the window one level up, and ShowFrameAt shows
 * a frame and picks its starting button. Level doubles as the window number and goes up only once
 * a window is open.
 */
#include "viewer/beside.h"

#include <algorithm>
#include <string>

#include "console/strings.h"
#include "platform/base/heap.h"
#include "viewer/frame_window.h"
#include "viewer/list_rows.h"
#include "viewer/low_memory.h"
#include "viewer/path.h"
#include "viewer/placement.h"
#include "viewer/search.h"
#include "window/screen.h"
#include "window/window.h"

namespace lf::viewer {

bool RoomForWindow(std::uint8_t& Level, std::string_view requested) {
  // The frames' rule: a window is opened only while a Reserve's worth is
  // free, and never past the frame window numbers.
  if (platform::MaxAvail() >= ReserveSize && Level < kMaxFrameLevel) return true;
  LowMemoryDialog(Level, requested);
  return false;
}

platform::String PrepareBeside(format::DatabaseFile& database, std::uint8_t Level) {
  if (const ListWindow* list = PathList(Level)) {
    // Selected before drawing, since output goes to the current window. An empty list still
    // becomes current but yields an empty string.
    window::SelectWindow(Level);
    if (list->Count == 0) return {};
    return DrawListRow(database, *list, list->Choice, false);
  }
  if (window::WindowItemCount(Level) == 0) return {};
  window::SelectWindow(Level);
  // The count was checked above because an empty item table is null. The choice is an index from 0
  // and must be below the count.
  const window::ButtonItem& item = window::WindowItems(Level)[window::WindowChoice(Level)];
  DrawButton(item, false);
  return item.Target;
}

bool OpenReaderWindow(std::uint8_t& Level, int& width, int lines, std::string_view beside,
                      std::string_view title, std::string_view footer, std::string_view tag) {
  const format::WindowColors& colors = held_header.Colors;
  const std::uint8_t level = Level + 1;
  std::string full_title = " ";
  full_title += title;
  full_title += " [Frame ";
  full_title += console::RealStr(level, 0, 0).view();
  full_title += "] ";
  // The title and the footer stand between the border's corners, on a
  // window two columns wider than its text.
  width = std::max(
      {width, static_cast<int>(full_title.size()) - 2, static_cast<int>(footer.size()) - 2});
  // The cap comes after the widening, so a long title or footer cannot push the width past the
  // limit.
  width = std::min(width, format::kMaxLineWidth);
  std::uint8_t x1, y1;
  PlaceFrameWindow(static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(lines), beside, x1,
                   y1);
  const std::uint8_t border_attr = window::MakeAttr(colors.BorderFore, colors.BorderBack);
  window::DefineWindow(level, x1, y1, static_cast<std::uint8_t>(x1 + width + kFrameBorderCols - 1),
                       static_cast<std::uint8_t>(y1 + lines + kFrameBorderRows - 1),
                       window::MakeAttr(colors.TextFore, colors.TextBack),
                       window::BorderString(held_header.BorderStyle), border_attr, full_title,
                       border_attr, 1, footer, border_attr, 1,
                       window::woClear | window::woSave | window::woBorder, tag, 0);
  // WindowError hands a code out once, so it is kept in WindowResult for the caller.
  WindowResult = window::WindowError();
  if (WindowResult > 0) return false;
  window::OpenWindow(level);
  WindowResult = window::WindowError();
  if (WindowResult > 0) {
    // The definition succeeded, so it is taken back; otherwise the next try at this level would be
    // refused as a redefinition.
    window::DeleteWindow(level);
    return false;
  }
  Level = level;
  // The new level starts with the path frame of the level below it.
  SetPathFrame(Level, PathFrame(static_cast<std::uint8_t>(Level - 1)));
  return true;
}

void ShowFrameAt(std::uint16_t record, std::uint8_t line, std::uint8_t column,
                 format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer) {
  const std::uint8_t before = Level;
  ShowFrame(record, database, Level, buffer);
  if (Level <= before) return;  // not shown: the low-memory dialog ran, or a window failed
  const int count = window::WindowItemCount(Level);
  if (count > 0) {
    // Moves the choice to the button found from the given line and column. A frame without buttons
    // skips this, having no item to choose.
    window::SetWindowChoice(Level, static_cast<std::uint8_t>(ButtonAtOrAfter(
                                       window::WindowItems(Level), count, line, column)));
  }
}

}  // namespace lf::viewer
