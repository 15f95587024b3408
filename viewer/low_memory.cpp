#include "viewer/low_memory.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/strings.h"
#include "platform/base/tag.h"
#include "platform/screen/video.h"
#include "viewer/commands.h"
#include "viewer/database.h"
#include "viewer/path.h"
#include "window/screen.h"
#include "window/window.h"

namespace lf::viewer {

namespace {

constexpr std::uint8_t kDialogWindow = 254;
constexpr int kMaxEntries = 15;

// Entry markers: the first character of each entry's 19-character prefix.
constexpr char kDuplicateMark = '\xF0';  // same tag as the current frame
constexpr char kRequestedMark = '\x02';  // the requested frame itself
constexpr char kReferenceMark = '\x0F';  // holds a button to the requested frame

struct MenuItem {
  std::string text;
  int column, row;
  std::uint8_t level;  // for a back-up entry: the frame it leads back to
};

// True when a button of frame window `level` leads to the frame at header
// record `requested`.  The record, not the button's text, says where a
// button leads: a named button shows another text than its target's tag.
bool RefersTo(std::uint8_t level, std::uint16_t requested) {
  if (requested == 0) return false;  // no frame: no button leads there
  const window::ButtonItem* items = window::WindowItems(level);
  for (int j = 0; j < window::WindowItemCount(level); ++j) {
    if (items[j].TargetRecord == requested) return true;
  }
  return false;
}

// Writes a menu item at its own place in the menu or the highlight colours.
void DrawItem(const MenuItem& item, bool highlighted) {
  const format::WindowColors& colors = held_header.Colors;
  console::TextColor(highlighted ? colors.SelectedFore : colors.ButtonFore);
  console::TextBackground(highlighted ? colors.SelectedBack : colors.ButtonBack);
  console::GotoXY(item.column, item.row);
  console::Write(item.text);
}

}  // namespace

void LowMemoryDialog(std::uint8_t& Level, std::string_view requested,
                     std::uint16_t requested_record) {
  const platform::String req = console::UpperCase(requested);
  const platform::Tag current_tag = window::WindowTag(Level);
  const platform::String cur = console::UpperCase(current_tag);
  const format::WindowColors& colors = held_header.Colors;

  ReleaseReserve();

  std::string title = " ERROR: Unable to display \"";
  title += requested;
  title += "\" ";
  const std::uint8_t border_attr = window::MakeAttr(colors.BorderFore, colors.BorderBack);
  window::DefineWindow(
      kDialogWindow, 1, 1, platform::kScreenCols, platform::kScreenRows,
      window::MakeAttr(colors.TextFore, colors.TextBack), window::BorderString(window::bsDouble),
      border_attr, title, border_attr, 1,
      " TO SELECT: Use \x18 \x1B \x1A \x19 \x11\xC4\xD9 or Corresponding Mouse Buttons ",
      border_attr, 1, window::woClear | window::woSave | window::woBorder, "", 0);
  window::OpenWindow(kDialogWindow);

  console::WriteLn("  Due to limited computer memory, the requested topic cannot be displayed.");
  console::WriteLn("  You can (1) cancel the request and back up a few frames on your own, ");
  console::WriteLn("  (2) return to the first screen and start over, or (3) back up to one of ");
  console::WriteLn("  the frames listed below.  Make your choice in the usual manner.");

  console::GotoXY(24 - static_cast<int>(current_tag.size()) / 2, 23);
  std::string viewing = "Currently Viewing \"";
  viewing += current_tag;
  viewing += "\" [Frame ";
  viewing += console::RealStr(Level, 0, 0);
  viewing += "]";
  console::Write(viewing);

  std::vector<MenuItem> menu = {{"Cancel request", 13, 5, 0},
                                {"Return to the first screen", 36, 5, 0}};
  DrawItem(menu[0], false);
  DrawItem(menu[1], false);

  // The back-up entries, from the frame under the current one down to the
  // second; on a long path plain entries stop after six so that the marked
  // frames deeper down still find a place.
  int entries = 0;
  for (int k = Level - 1; k >= 2 && entries < kMaxEntries; --k) {
    const platform::Tag tag = window::WindowTag(static_cast<std::uint8_t>(k));
    const platform::String upper = console::UpperCase(tag);
    char marker;
    if (upper == cur.view()) {
      marker = kDuplicateMark;
    } else if (upper == req.view()) {
      marker = kRequestedMark;
    } else if (RefersTo(static_cast<std::uint8_t>(k), requested_record)) {
      marker = kReferenceMark;
    } else if (Level <= 15 || entries < 6) {
      marker = ' ';
    } else {
      continue;
    }
    std::string text(1, marker);
    text += " Back Up To [Frame";
    text += console::RealStr(k, 4, 0);
    text += "] ";
    text += tag;
    if (text.size() > 60) text.resize(60);
    ++entries;
    menu.push_back({text, 11, entries + 5, static_cast<std::uint8_t>(k)});
    DrawItem(menu.back(), false);
  }

  console::TextColor(colors.TextFore);
  console::TextBackground(colors.TextBack);
  console::WriteLn();
  console::WriteLn("          \x02 Requested Frame        \xF0 Duplicate of Current Frame");
  console::Write("          \x0F Contains a Reference to the Requested Frame");

  const int count = static_cast<int>(menu.size());
  int m = 0;  // 0-based: item 1 is "Cancel request"
  DrawItem(menu[m], true);
  std::uint8_t key, command;
  bool extended;
  for (;;) {
    ReadCommand(key, extended, command);
    if (command == cmdEnter) break;
    if (command == cmdUp || command == cmdLeft) {
      DrawItem(menu[m], false);
      m = m == 0 ? count - 1 : m - 1;
      DrawItem(menu[m], true);
    } else if (command == cmdDown || command == cmdRight) {
      DrawItem(menu[m], false);
      m = m == count - 1 ? 0 : m + 1;
      DrawItem(menu[m], true);
    } else {
      console::Write("\x07");
    }
  }

  window::CloseWindow(kDialogWindow);
  window::DeleteWindow(kDialogWindow);

  // Closing frames frees their memory; the requested frame is not shown, the
  // reader selects it again.
  const std::uint8_t back_to = m == 0 ? Level : m == 1 ? 1 : menu[m].level;
  while (Level > back_to) BackUp(Level);

  AllocateReserve();
}

}  // namespace lf::viewer
