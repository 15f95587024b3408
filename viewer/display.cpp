/*
 * Runs one reading session on the screen, from finding the first frame to giving the screen back
 * to the caller. DisplayHypertext settles the starting record and the database header, shows the
 * first frame and hands over to Navigate, which reads commands until no window is left or one
 * fails. Level, the number of the top window, is passed by reference through the calls that open
 * or close windows, so it tells both loops what is still open. Failures travel in WindowResult and
 * ViewerError, and the closing steps run whichever of them is set.
 */
#include "viewer/display.h"

#include <string>

#include "console/console.h"
#include "console/cursor.h"
#include "platform/base/tag.h"
#include "viewer/commands.h"
#include "viewer/instructions.h"
#include "viewer/lists.h"
#include "viewer/path.h"
#include "viewer/reader.h"
#include "viewer/reader_keys.h"
#include "window/window.h"

namespace lf::viewer {

namespace {

// The button of frame window `level` under the screen cell (x, y), or -1.
int ButtonAt(std::uint8_t level, int x, int y) {
  const window::WDR* w = window::WindowDescriptor(level);
  const window::ButtonItem* items = window::WindowItems(level);
  // Buttons stand in the text region, one blank in from its left edge.
  const int left = w->X1 + 1, top = w->Y1 + 1;
  for (int j = 0; j < window::WindowItemCount(level); ++j) {
    const window::ButtonItem& item = items[j];
    const int start = left + item.Column;
    if (y == top + item.Line - 1 && x >= start &&
        x < start + static_cast<int>(item.Target.size())) {
      return j;
    }
  }
  return -1;
}

}  // namespace

// Each pass looks at the top window afresh, because the command before may have changed Level. A
// window failure returns with the windows still open; DisplayHypertext closes them.
void Navigate(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer) {
  std::uint8_t key, command;
  bool extended;
  while (Level > 0) {
    // A list or the keys window on top names the frame it was opened from:
    // a host's address names frames only.
    console::Backend().ShowTopFrame(PathFrameTag(Level), Level);
    if (PathShowsKeys(Level)) {
      window::SelectWindow(Level);
      ReadCommand(key, extended, command);
      KeysWindowCommand(key, command, database, Level, buffer);
      if (WindowResult > 0) return;
      continue;
    }
    if (PathList(Level) != nullptr) {
      DrawListHighlighter(database, Level);
      ReadCommand(key, extended, command);
      // Taken before the calls below, which receive Level by reference and may leave it naming
      // another window.
      const bool rows = PathList(Level)->Count > 0;
      // The order matters: the list has first claim on a command, then the general reader actions,
      // and only a command that both refuse brings up the instructions.
      if (!ListCommand(database, Level, buffer, command) &&
          !ReaderTool(ReaderActionOf(key, command), database, Level, buffer) &&
          command_source != srcMouseWheel) {
        ShowInstructions(Level, rows);
      }
      if (WindowResult > 0) return;
      continue;
    }
    const int count = window::WindowItemCount(Level);
    if (count == 0) {
      // The frame's window is not selected here: after a back-up to such a
      // frame the output window is still the whole screen.
      ReadCommand(key, extended, command);
      // With no highlighter here, opening, previous and next have no case of their own and fall
      // through to ReaderTool.
      const ReaderAction action = ReaderActionOf(key, command);
      if (action == ReaderAction::kFirst) {
        ReturnToFirst(Level);
      } else if (action == ReaderAction::kBackUp) {
        BackUp(Level);
      } else if (action == ReaderAction::kPageDown || action == ReaderAction::kPageUp) {
        TurnPage(action == ReaderAction::kPageDown, database, Level, buffer);
      } else if (!ReaderTool(action, database, Level, buffer) && command_source != srcMouseWheel) {
        ShowInstructions(Level, false);  // the wheel finds no highlighter to move here
      }
      if (WindowResult > 0) return;
      continue;
    }

    window::SelectWindow(Level);
    int choice = window::WindowChoice(Level);
    window::ButtonItem* items = window::WindowItems(Level);
    DrawButton(items[choice], true);
    ReadCommand(key, extended, command);
    // A click on a button selects that button; anywhere else it is Enter on
    // the highlighted one.
    if (command == cmdEnter && command_source == srcMouseButton) {
      const int pointed = ButtonAt(Level, pointer_column, pointer_row);
      if (pointed >= 0 && pointed != choice) {
        DrawButton(items[choice], false);
        // Only the local choice moves; the window's stored choice follows when the button is
        // opened.
        choice = pointed;
      }
    }
    switch (const ReaderAction action = ReaderActionOf(key, command)) {
      case ReaderAction::kOpen:
        // Stored before the new frame opens, so that backing up to this window finds the followed
        // button highlighted again.
        window::SetWindowChoice(Level, static_cast<std::uint8_t>(choice));
        // Must come before ShowFrame: it leaves the cursor just after the button, and the new
        // window is placed from there.
        DrawButton(items[choice], false);
        ShowFrame(items[choice].TargetRecord, database, Level, buffer);
        if (WindowResult > 0) return;
        break;
      case ReaderAction::kBackUp:
        BackUp(Level);
        break;
      case ReaderAction::kPrevious:
        DrawButton(items[choice], false);
        // Wraps round: with five buttons, previous from 0 goes to 4, and next from 4 goes to 0.
        choice = choice == 0 ? count - 1 : choice - 1;
        window::SetWindowChoice(Level, static_cast<std::uint8_t>(choice));
        break;
      case ReaderAction::kNext:
        DrawButton(items[choice], false);
        choice = choice == count - 1 ? 0 : choice + 1;
        window::SetWindowChoice(Level, static_cast<std::uint8_t>(choice));
        break;
      case ReaderAction::kFirst:
        ReturnToFirst(Level);
        break;
      case ReaderAction::kPageDown:
      case ReaderAction::kPageUp:
        TurnPage(action == ReaderAction::kPageDown, database, Level, buffer);
        if (WindowResult > 0) return;
        break;
      default:
        if (!ReaderTool(action, database, Level, buffer)) ShowInstructions(Level, true);
        if (WindowResult > 0) return;
        break;
    }
  }
}

int DisplayHypertext(format::IndexFile& index_file, IndexNode*& index_list,
                     format::DatabaseFile& database, std::string_view first_frame) {
  const platform::Tag name = first_frame;
  WindowResult = 0;
  ViewerError = 0;
  const std::uint8_t caller_attr = console::TextAttr();
  const int caller_x = console::WhereX();
  const int caller_y = console::WhereY();
  console::HideCursor();
  std::uint8_t Level = 0;
  RecordBuffer buffer{};
  StartReader(index_file, index_list);

  // Record 0 is the database header, so the first frame's header is record 1. An empty name starts
  // there without loading the index.
  std::uint16_t start = 1;
  if (!name.empty()) {
    if (index_list == nullptr) index_list = LoadIndex(index_file);
    if (ViewerError == 0) {
      const int found = FindFrameRecord(name, index_list);
      // ViewerError is tested again because a failed lookup also returns a number, which must not
      // be used as a record.
      if (ViewerError == 0) start = CheckedFrameRecord(database, index_file.Name(), name, found);
    }
  }

  if (ViewerError == 0) ReadHeader(database);

  if (ViewerError == 0) {
    if (format::VersionNewerThanReadable(held_header.Version)) {
      ViewerError = errDatabaseVersion;
    } else {
      window::SelectWindow(0);
      WindowResult = window::WindowError();
      if (WindowResult == 0) {
        // The first frame has no button to stand beside, so the cursor is put at a known place
        // first.
        console::GotoXY(1, 1);
        ShowFrame(start, database, Level, buffer);
        if (WindowResult == 0 && ViewerError == 0) Navigate(database, Level, buffer);
      }
    }
  }

  // Called while Level still counts the open windows; the loop below then closes them from the top
  // down.
  EndReader(Level);
  while (Level > 0) {
    window::CloseWindow(Level);
    --Level;
  }

  console::SetTextAttr(caller_attr);
  console::NormalCursor();
  console::GotoXY(caller_x, caller_y);
  // Zero means success. ViewerError's codes are whole hundreds, so 200 with no window failure
  // means the named frame is not in the index.
  return WindowResult + ViewerError;
}

}  // namespace lf::viewer
