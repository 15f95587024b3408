// The reader's keys: one table of every key the navigation loop acts on,
// with the mouse action that does the same and what it does.  The loop looks
// a command up in it, the keys window (? or F1) shows it a row a line, and
// lfview's usage lists it, so the three cannot tell different stories.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lf::viewer {

// What a key does in the navigation loop.
enum class ReaderAction : std::uint8_t {
  kInstructions,  // H and every key the table does not name
  kPrevious,      // the highlighter to the button before, wrapping
  kNext,          // the highlighter to the next button, wrapping
  kOpen,          // the highlighted button's frame, beside this one
  kBackUp,        // the top window closed
  kFirst,         // back to the first frame, or out of the run from it
  kPageDown,      // the next frame of the database in place of the top one
  kPageUp,        // the frame before it in the database, in its place
  kQuit,
  kFind,
  kFindAgain,
  kGoTo,
  kLinks,
  kKeys,  // the keys window
};

struct ReaderKeyRow {
  std::uint8_t Command;    // the command code ReadCommand gives for it
  std::uint8_t character;  // for cmdChar the character; 0 for any other code
  std::string_view name;   // as the keys window and the usage name the key
  std::string_view mouse;  // the mouse action that gives the same command, or empty
  ReaderAction action;
  std::string_view does;
};

// Every row, in the order the keys window shows them; the last is H, which
// stands for every key the table does not name.
std::span<const ReaderKeyRow> ReaderKeys();

// What the command (and, for cmdChar, the key) does in the navigation loop.
ReaderAction ReaderActionOf(std::uint8_t key, std::uint8_t command);

// One line of the keys window: the key, the mouse action and what it does,
// in columns, after the blank every window line begins with.
std::string KeysLine(const ReaderKeyRow& row);

// The keys for lfview's usage: a line for each thing a key does, its keys
// and mouse actions before it, indented by two blanks.
std::string KeysUsage();

}  // namespace lf::viewer
