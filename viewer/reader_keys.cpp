/*
 * One constant table ties each reader key to its command, its mouse equivalent, its action and its
 * wording, and the lookup and both help texts are drawn from it, so they cannot disagree.
 * ReaderActionOf turns a key press into an action, KeysLine lays out one row for the keys window,
 * and KeysUsage folds neighbouring rows into the lines of the --help text. Row order therefore
 * matters: it sets the order shown and decides which rows share a usage line.
 */
#include "viewer/reader_keys.h"

#include <array>

#include "viewer/commands.h"

namespace lf::viewer {

namespace {

using enum ReaderAction;

// The seed's keys first, then the pages, then the tools; a reader scanning
// the window finds moving before opening before leaving.
constexpr std::array kReaderKeys = {
    ReaderKeyRow{cmdUp, 0, "Up", "wheel up", kPrevious, "the highlighter to the button before"},
    ReaderKeyRow{cmdLeft, 0, "Left", "mouse left", kPrevious,
                 "the highlighter to the button before"},
    ReaderKeyRow{cmdDown, 0, "Down", "wheel down", kNext, "the highlighter to the next button"},
    ReaderKeyRow{cmdRight, 0, "Right", "mouse right", kNext, "the highlighter to the next button"},
    ReaderKeyRow{cmdEnter, 0, "Enter", "left button", kOpen, "open the highlighted button's frame"},
    ReaderKeyRow{cmdBackspace, 0, "Backspace", "right button", kBackUp,
                 "close the top window, back to the one below"},
    ReaderKeyRow{cmdEscape, 0, "Esc", "both buttons", kFirst,
                 "back to the first frame; from there, quit"},
    ReaderKeyRow{cmdPageDown, 0, "PgDn", "", kPageDown,
                 "the next frame of the database, in this one's place"},
    ReaderKeyRow{cmdSpace, 0, "Space", "", kPageDown,
                 "the next frame of the database, in this one's place"},
    ReaderKeyRow{cmdPageUp, 0, "PgUp", "", kPageUp, "the previous frame of the database, likewise"},
    ReaderKeyRow{cmdChar, 'q', "q", "", kQuit, "quit at once"},
    ReaderKeyRow{cmdChar, '/', "/", "", kFind, "find a text in every frame"},
    ReaderKeyRow{cmdChar, 'n', "n", "", kFindAgain, "find it again, in the next frame"},
    ReaderKeyRow{cmdChar, 'g', "g", "", kGoTo, "go to a frame by its tag"},
    ReaderKeyRow{cmdChar, 'r', "r", "", kLinks, "the frames that link to this one"},
    ReaderKeyRow{cmdChar, '?', "?", "", kKeys, "the list of these keys"},
    ReaderKeyRow{cmdF1, 0, "F1", "", kKeys, "the list of these keys"},
    ReaderKeyRow{cmdChar, 'H', "H", "", kInstructions, "the instructions (so does any other key)"},
};

// Each width includes the space that ends the column: "Backspace" takes 9 characters and is padded
// to 11, so the mouse text starts at offset 11 and the description at 25.
constexpr std::size_t kNameColumn = 11;
constexpr std::size_t kMouseColumn = 14;
constexpr std::size_t kUsageKeysColumn = 16;

// Pads but never cuts: a text already at the width or over it comes back whole and pushes the
// later columns right.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run.
std::span<const ReaderKeyRow> ReaderKeys() {
  return kReaderKeys;
}

// The first matching row wins. Only cmdChar rows compare the character, and case counts: 'q'
// quits, while 'Q' matches no row and gives kInstructions.
ReaderAction ReaderActionOf(std::uint8_t key, std::uint8_t command) {
  for (const ReaderKeyRow& row : kReaderKeys) {
    if (row.Command == command && (command != cmdChar || row.character == key)) return row.action;
  }
  return kInstructions;
}

// The space is added before padding, so a name that outgrows its column still stands apart from
// what follows. A row without a mouse equivalent gets a blank column, which keeps the descriptions
// aligned.
std::string KeysLine(const ReaderKeyRow& row) {
  return Padded(std::string(row.name) + ' ', kNameColumn) +
         Padded(std::string(row.mouse) + ' ', kMouseColumn) + std::string(row.does);
}

std::string KeysUsage() {
  std::string usage;
  // Rows that do the same thing stand next to each other: one usage line.
  for (std::size_t i = 0; i < kReaderKeys.size();) {
    std::string keys, mice;
    std::size_t end = i;
    // Row i always matches itself, so end moves past i and the outer loop finishes.
    for (; end < kReaderKeys.size() && kReaderKeys[end].action == kReaderKeys[i].action; ++end) {
      keys += (keys.empty() ? "" : ", ") + std::string(kReaderKeys[end].name);
      if (!kReaderKeys[end].mouse.empty()) {
        mice += (mice.empty() ? "" : ", ") + std::string(kReaderKeys[end].mouse);
      }
    }
    // The description comes from the first row of the group alone, so rows sharing an action need
    // the same wording. Up and Left give "Up, Left" padded to 16, the description, then "(wheel
    // up, mouse left)".
    usage += "  " + Padded(keys + ' ', kUsageKeysColumn) + std::string(kReaderKeys[i].does);
    if (!mice.empty()) usage += " (" + mice + ")";
    usage += "\n";
    i = end;
  }
  return usage;
}

}  // namespace lf::viewer
