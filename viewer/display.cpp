#include "viewer/display.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/cursor.h"
#include "console/strings.h"
#include "platform/heap.h"
#include "viewer/commands.h"
#include "viewer/instructions.h"
#include "viewer/lists.h"
#include "viewer/low_memory.h"
#include "viewer/path.h"
#include "viewer/placement.h"
#include "viewer/reader.h"
#include "window/screen.h"
#include "window/window.h"

namespace lf::viewer {

int WindowResult = 0;

// The extra column is the blank in front of every text line.
void DrawButton(const window::ButtonItem& item, bool highlighted) {
  console::TextColor(highlighted ? item.SelectedFore : item.ButtonFore);
  console::TextBackground(highlighted ? item.SelectedBack : item.ButtonBack);
  console::GotoXY(item.Column + 1, item.Line);
  console::Write(item.Target);
}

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
    if (y == top + item.Line - 1 && x >= start && x < start + static_cast<int>(item.Target.size()))
      return j;
  }
  return -1;
}

}  // namespace

void ShowFrame(std::uint16_t record, format::DatabaseFile& database, std::uint8_t& Level,
               RecordBuffer& buffer) {
  const format::FrameHeader header = ReadFrameHeader(database, record);

  if (platform::MaxAvail() < ReserveSize || Level >= kMaxFrameLevel) {
    // Without a frame on the path the dialog would have nothing to offer
    // and nothing to go back to: the run ends before anything is drawn.
    if (Level == 0) {
      ViewerError = errReserveMemory;
      return;
    }
    // A path as deep as the frame window numbers go is treated like a full
    // heap, so that frame windows never reach windows 254 and 255.
    LowMemoryDialog(Level, header.Tag);
    return;
  }

  // The frame's records are read and checked before its window opens, so
  // that a damaged frame ends the program before anything of it is drawn.
  if (header.LineCount > 0) ReadFrameRecords(database, record, header, buffer);

  const platform::PString<8> border = window::BorderString(header.BorderStyle);
  ++Level;
  std::uint8_t x1, y1;
  if (Level == 1) {
    CentreFrameWindow(header.Width, header.LineCount, x1, y1);
  } else {
    PlaceFrameWindow(header.Width, header.LineCount, header.Tag, x1, y1);
  }

  platform::String title;
  if (!header.Tag.empty()) {
    title = " ";
    title += header.Tag;
    title += " [Frame ";
    title += console::RealStr(Level, 0, 0);
    title += "] ";
  }
  const format::WindowColors& colors = header.Colors;
  const std::uint8_t border_attr = window::MakeAttr(colors.BorderFore, colors.BorderBack);
  window::DefineWindow(
      Level, x1, y1, static_cast<std::uint8_t>(x1 + header.Width + kFrameBorderCols - 1),
      static_cast<std::uint8_t>(y1 + header.LineCount + kFrameBorderRows - 1),
      window::MakeAttr(colors.TextFore, colors.TextBack), border, border_attr, title, border_attr,
      1, " Press H for Help ", border_attr, 1, window::woClear | window::woSave | window::woBorder,
      header.Tag, header.ButtonCount);
  WindowResult = window::WindowError();
  if (WindowResult > 0) {
    --Level;
    return;
  }
  window::OpenWindow(Level);
  WindowResult = window::WindowError();
  if (WindowResult > 0) {
    window::DeleteWindow(Level);
    --Level;
    return;
  }
  SetPathFrame(Level, record);

  if (header.LineCount > 0) {
    for (int i = 0; i < header.LineCount; ++i) {
      format::TextLineRecord line;
      std::memcpy(&line, buffer[i], sizeof line);
      std::string piece = " ";
      piece += line.Text.view();
      // Every line but the last fills the text region exactly, so the console
      // wraps by itself; the last stops short of the bottom-right cell, which
      // would scroll the window.
      if (i + 1 < header.LineCount) {
        piece += console::Spaces(header.Width - static_cast<int>(line.Text.size())).view();
        piece += ' ';
      }
      console::Write(piece);
    }
  }

  if (header.ButtonCount == 0) return;
  window::ButtonItem* items = window::WindowItems(Level);
  for (int j = 0; j < header.ButtonCount; ++j) {
    format::ButtonEntry entry;
    std::memcpy(&entry, buffer[header.LineCount + j / 2] + (j % 2) * sizeof(format::ButtonEntry),
                sizeof entry);
    window::ButtonItem& item = items[j];
    item.Target = entry.Target;
    item.Column = entry.Column;
    item.Line = entry.Line;
    item.TargetRecord = entry.TargetRecord.get();
    item.ButtonBack = colors.ButtonBack;
    item.ButtonFore = colors.ButtonFore;
    item.SelectedBack = colors.SelectedBack;
    item.SelectedFore = colors.SelectedFore;
  }
  for (int j = 0; j < header.ButtonCount; ++j) DrawButton(items[j], false);
  window::SetWindowChoice(Level, 0);
}

void Navigate(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer) {
  std::uint8_t key, command;
  bool extended;
  while (Level > 0) {
    // A list on top names the frame it was opened from: a host's address
    // names frames only.
    console::Backend().ShowTopFrame(PathFrameTag(Level), Level);
    if (PathList(Level) != nullptr) {
      NavigateList(database, Level, buffer);
      if (WindowResult > 0) return;
      continue;
    }
    const int count = window::WindowItemCount(Level);
    if (count == 0) {
      // The frame's window is not selected here: after a back-up to such a
      // frame the output window is still the whole screen.
      ReadCommand(key, extended, command);
      if (command == cmdEscape)
        ReturnToFirst(Level);
      else if (command == cmdBackspace)
        BackUp(Level);
      else if (!ReaderKey(key, command, database, Level, buffer) && CommandSource != srcMouseWheel)
        ShowInstructions(Level, false);  // the wheel finds no highlighter to move here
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
    if (command == cmdEnter && CommandSource == srcMouseButton) {
      const int pointed = ButtonAt(Level, PointerColumn, PointerRow);
      if (pointed >= 0 && pointed != choice) {
        DrawButton(items[choice], false);
        choice = pointed;
      }
    }
    switch (command) {
      case cmdEnter:
        window::SetWindowChoice(Level, static_cast<std::uint8_t>(choice));
        DrawButton(items[choice], false);
        ShowFrame(items[choice].TargetRecord, database, Level, buffer);
        if (WindowResult > 0) return;
        break;
      case cmdBackspace:
        BackUp(Level);
        break;
      case cmdUp:
      case cmdLeft:
        DrawButton(items[choice], false);
        choice = choice == 0 ? count - 1 : choice - 1;
        window::SetWindowChoice(Level, static_cast<std::uint8_t>(choice));
        break;
      case cmdDown:
      case cmdRight:
        DrawButton(items[choice], false);
        choice = choice == count - 1 ? 0 : choice + 1;
        window::SetWindowChoice(Level, static_cast<std::uint8_t>(choice));
        break;
      case cmdEscape:
        ReturnToFirst(Level);
        break;
      default:
        if (!ReaderKey(key, command, database, Level, buffer)) ShowInstructions(Level, true);
        if (WindowResult > 0) return;
        break;
    }
  }
}

int DisplayHypertext(format::IndexFile& index_file, IndexNode*& index_list,
                     format::DatabaseFile& database, std::string_view first_frame) {
  const platform::PString<35> name = first_frame;
  WindowResult = 0;
  ViewerError = 0;
  const std::uint8_t caller_attr = console::TextAttr();
  const int caller_x = console::WhereX();
  const int caller_y = console::WhereY();
  console::HideCursor();
  std::uint8_t Level = 0;
  RecordBuffer buffer{};
  StartReader(index_file, index_list);

  std::uint16_t start = 1;
  if (!name.empty()) {
    if (index_list == nullptr) index_list = LoadIndex(index_file);
    if (ViewerError == 0) {
      const int found = FindFrameRecord(name, index_list);
      if (ViewerError == 0) {
        // An index that names a record outside the database belongs to
        // another database, or is damaged.
        if (found < 1 || static_cast<std::uint32_t>(found) >= database.RecordCount())
          DamagedFile(index_file.Name(), "damaged index",
                      "the entry for " + name.str() + " names record " + std::to_string(found) +
                          ", outside the " + std::to_string(database.RecordCount()) +
                          " records of " + database.Name());
        start = static_cast<std::uint16_t>(found);
      }
    }
  }

  if (ViewerError == 0) ReadHeader(database);

  if (ViewerError == 0) {
    if (format::VersionNewerThanReadable(HeldHeader.Version)) {
      ViewerError = errDatabaseVersion;
    } else {
      window::SelectWindow(0);
      WindowResult = window::WindowError();
      if (WindowResult == 0) {
        console::GotoXY(1, 1);
        ShowFrame(start, database, Level, buffer);
        if (WindowResult == 0 && ViewerError == 0) Navigate(database, Level, buffer);
      }
    }
  }

  EndReader(Level);
  while (Level > 0) {
    window::CloseWindow(Level);
    --Level;
  }

  console::SetTextAttr(caller_attr);
  console::NormalCursor();
  console::GotoXY(caller_x, caller_y);
  return WindowResult + ViewerError;
}

}  // namespace lf::viewer
