/*
 * Builds a one-off help window out of fixed CP437 text tables and takes it down again after one
 * command. The tables are stacked in order: the heading, the button rows if the frame has buttons,
 * then one of two closing tables chosen by depth. The window's height is worked out beforehand
 * from the same two conditions, so a row added to a table must also be added to that sum. Heap use
 * follows a strict order: the Reserve is released before the window is defined and allocated again
 * once the window is deleted.
 */
#include "viewer/instructions.h"

#include <string_view>

#include "console/console.h"
#include "viewer/commands.h"
#include "viewer/database.h"
#include "viewer/placement.h"
#include "window/screen.h"
#include "window/window.h"

namespace lf::viewer {

namespace {

// Defined and deleted within one ShowInstructions call, so the number is free again for the next
// call.
constexpr std::uint8_t kInstructionsWindow = 255;

// The table, in CP437 bytes: the operation right-aligned to character 26, a
// vertical line at 29, the key picture in 30 to 44, a line at 45 and the
// mouse seen from above in 46 to 54, its buttons pressed (full block) or not
// (light shade).  Each group is shown as it looks above its bytes.

// "                 OPERATION  │      KEY      │  MOUSE  "
// " ═══════════════════════════╪═══════════════╪═════════"
constexpr std::string_view kHeading[] = {
    "                 OPERATION  \263      KEY      \263  MOUSE  ",
    " \315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315"
    "\315\315\315\315\330\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\330\315\315"
    "\315\315\315\315\315\315\315",
};

// "                            │┌─┐ ┌─┐ ┌─┐ ┌─┐│  ┌─┴─┐  "
// "      Move highlighter bar  ││↑│ │←│ │→│ │↓││ ←│░ ░│→ "
// "                            │└─┘ └─┘ └─┘ └─┘│  └───┘  "
// " ───────────────────────────┼───────────────┼─────────"
// "                            │     ┌───┐     │  ┌─┴─┐  "
// "  Select highlighted topic  │     │◄─┘│     │  │█ ░│  "
// "                            │     └───┘     │  └───┘  "
// " ───────────────────────────┼───────────────┼─────────"
constexpr std::string_view kButtonRows[] = {
    "                            \263\332\304\277 \332\304\277 \332\304\277 \332\304\277\263  "
    "\332\304\301\304\277  ",
    "      Move highlighter bar  \263\263\030\263 \263\033\263 \263\032\263 \263\031\263\263 "
    "\033\263\260 \260\263\032 ",
    "                            \263\300\304\331 \300\304\331 \300\304\331 \300\304\331\263  "
    "\300\304\304\304\331  ",
    " \304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304"
    "\304\304\304\304\305\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\305\304\304"
    "\304\304\304\304\304\304\304",
    "                            \263     \332\304\304\304\277     \263  \332\304\301\304\277  ",
    "  Select highlighted topic  \263     \263\021\304\331\263     \263  \263\333 \260\263  ",
    "                            \263     \300\304\304\304\331     \263  \300\304\304\304\331  ",
    " \304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304"
    "\304\304\304\304\305\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\305\304\304"
    "\304\304\304\304\304\304\304",
};

// "                            │  ┌─────────┐  │  ┌─┴─┐  "
// "                      Quit  │  │Backspace│  │  │░ █│  "
// "                            │  └─────────┘  │  └───┘  "
// " ───────────────────────────┼───────────────┼─────────"
// "                            │     ┌───┐     │  ┌─┴─┐  "
// "                      Quit  │     │Esc│     │  │█ █│  "
// "                            │     └───┘     │  └───┘  "
// " ═══════════════════════════╧═══════════════╧═════════"
constexpr std::string_view kFirstFrameRows[] = {
    "                            \263  \332\304\304\304\304\304\304\304\304\304\277  \263  "
    "\332\304\301\304\277  ",
    "                      Quit  \263  \263Backspace\263  \263  \263\260 \333\263  ",
    "                            \263  \300\304\304\304\304\304\304\304\304\304\331  \263  "
    "\300\304\304\304\331  ",
    " \304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304"
    "\304\304\304\304\305\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\305\304\304"
    "\304\304\304\304\304\304\304",
    "                            \263     \332\304\304\304\277     \263  \332\304\301\304\277  ",
    "                      Quit  \263     \263Esc\263     \263  \263\333 \333\263  ",
    "                            \263     \300\304\304\304\331     \263  \300\304\304\304\331  ",
    " \315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315"
    "\315\315\315\315\317\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\317\315\315"
    "\315\315\315\315\315\315\315",
};

// "                            │  ┌─────────┐  │  ┌─┴─┐  "
// " Back up to previous frame  │  │Backspace│  │  │░ █│  "
// "                            │  └─────────┘  │  └───┘  "
// " ───────────────────────────┼───────────────┼─────────"
// "                            │     ┌───┐     │  ┌─┴─┐  "
// "     Return to first frame  │     │Esc│     │  │█ █│  "
// "                            │     └───┘     │  └───┘  "
// " ═══════════════════════════╧═══════════════╧═════════"
// " To quit, return to the first frame, then back up once"
// " more (Backspace/Esc or corresponding mouse buttons). "
constexpr std::string_view kDeeperFrameRows[] = {
    "                            \263  \332\304\304\304\304\304\304\304\304\304\277  \263  "
    "\332\304\301\304\277  ",
    " Back up to previous frame  \263  \263Backspace\263  \263  \263\260 \333\263  ",
    "                            \263  \300\304\304\304\304\304\304\304\304\304\331  \263  "
    "\300\304\304\304\331  ",
    " \304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304"
    "\304\304\304\304\305\304\304\304\304\304\304\304\304\304\304\304\304\304\304\304\305\304\304"
    "\304\304\304\304\304\304\304",
    "                            \263     \332\304\304\304\277     \263  \332\304\301\304\277  ",
    "     Return to first frame  \263     \263Esc\263     \263  \263\333 \333\263  ",
    "                            \263     \300\304\304\304\331     \263  \300\304\304\304\331  ",
    " \315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315"
    "\315\315\315\315\317\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\317\315\315"
    "\315\315\315\315\315\315\315",
    " To quit, return to the first frame, then back up once",
    " more (Backspace/Esc or corresponding mouse buttons). ",
};

}  // namespace

// Level decides the wording as well as the height: in the first frame Backspace and Esc both quit,
// while deeper down one backs up a frame and the other returns to the first. Neither the path nor
// Level is changed here.
void ShowInstructions(std::uint8_t Level, bool has_buttons) {
  // Counts the blank top line and the table rows: 3 is the blank line plus two heading rows, 11
  // adds the eight button rows, and 8 or 10 is the closing table. A second-level frame with
  // buttons gives 11 + 10 = 21; a first frame without buttons gives 3 + 8 = 11.
  const int rows = (has_buttons ? 11 : 3) + (Level == 1 ? 8 : 10);
  const platform::PString<8> border = window::BorderString(held_header.BorderStyle);

  // As wide as a frame of 57 columns and as tall as the screen allows: the
  // top row is always 1, the left column beside the current frame.
  std::uint8_t x1, y1;
  // The height passed is a fixed 23 lines, not rows, so the place chosen does not depend on which
  // tables will be shown.
  PlaceFrameWindow(57, 23, "", x1, y1);

  // Saving the screen under the window takes heap, and the Reserve is given up to provide it even
  // when little else is left.
  ReleaseReserve();
  // The current frame's palette is used with its roles shifted: the table takes the border
  // colours, while the border and both titles take the colours of a selected button.
  const format::WindowColors& colors = held_header.Colors;
  const std::uint8_t frame_attr = window::MakeAttr(colors.SelectedFore, colors.SelectedBack);
  // The bottom edge is rows + 3 without y1, which holds because the top row is 1. With 21 rows the
  // window ends on screen row 24, and inside the border one blank line remains below the table.
  // The width is 57 columns in all, leaving 55 inside for rows of 54 characters, so a row never
  // reaches the right edge and the console does not wrap by itself.
  window::DefineWindow(kInstructionsWindow, x1, y1, static_cast<std::uint8_t>(x1 + 56),
                       static_cast<std::uint8_t>(rows + 3),
                       window::MakeAttr(colors.BorderFore, colors.BorderBack), border, frame_attr,
                       " INSTRUCTIONS ", frame_attr, 1, " Press a key or mouse button to continue ",
                       frame_attr, 1, window::woClear | window::woSave | window::woBorder, "", 0);
  window::OpenWindow(kInstructionsWindow);

  console::GotoXY(1, 2);
  // Shared by the calls below, so a line break also falls between two tables but not before the
  // heading.
  bool first = true;
  // Generic because the tables are arrays of different lengths. The break is written ahead of a
  // row rather than after it, so the cursor stays on the last row when the table is complete.
  auto write_rows = [&first](const auto& table) {
    for (std::string_view line : table) {
      if (!first) console::WriteLn();
      console::Write(line);
      first = false;
    }
  };
  write_rows(kHeading);
  // A frame without buttons has nothing to move to or select, so these rows are left out; the 3 in
  // the height sum matches this case.
  if (has_buttons) write_rows(kButtonRows);
  if (Level == 1) {
    write_rows(kFirstFrameRows);
  } else {
    write_rows(kDeeperFrameRows);
  }

  std::uint8_t key, command;
  bool extended;
  // The command is read and dropped: Esc or Backspace pressed here closes the instructions and
  // does not also leave the frame underneath.
  ReadCommand(key, extended, command);

  // Closing comes first, as it puts back the screen saved through woSave; deleting then gives up
  // the definition.
  window::CloseWindow(kInstructionsWindow);
  window::DeleteWindow(kInstructionsWindow);
  // Must follow the deletion, so that the memory the window held is available again. ShowFrame
  // compares the free heap with ReserveSize before it opens another frame.
  AllocateReserve();
}

}  // namespace lf::viewer
