#include "viewer/frame_window.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/strings.h"
#include "platform/base/heap.h"
#include "viewer/low_memory.h"
#include "viewer/path.h"
#include "viewer/placement.h"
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
    LowMemoryDialog(Level, header.Tag, record);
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

}  // namespace lf::viewer
