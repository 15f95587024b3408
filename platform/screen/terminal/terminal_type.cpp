// What the terminal database says of a terminal type: whether curses can
// draw on it, and the strings the terminal backend sends it (term.h is kept
// apart here: its capability macros would clash with ordinary names
// elsewhere).
#include "platform/screen/terminal/terminal_type.h"

#include <unistd.h>

#include <string>
#include <string_view>

// Last, after every name its macros could meet.
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace lf::platform {

namespace {

// The text of a string capability without its padding ("$<5>"), empty when
// the terminal lacks it.
std::string WithoutPadding(const char* text) {
  std::string out;
  // tigetstr answers null for a capability the terminal lacks and (char*)-1 for a name that is no
  // string capability; both become empty, so callers need test only empty().
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return out;
  for (const char* c = text; *c != 0; ++c) {
    // A "$<" that is never closed stays in the text as it is. Leaving c on the '>' lets the loop's
    // own step pass it: "ab$<5>c" gives "abc".
    if (c[0] == '$' && c[1] == '<') {
      const char* end = c + 2;
      while (*end != 0 && *end != '>') ++end;
      if (*end == '>') {
        c = end;
        continue;
      }
    }
    out += *c;
  }
  return out;
}

// Reads from the terminal that setupterm made current, so that call comes first.
std::string Capability(const char* name) {
  return WithoutPadding(tigetstr(name));
}

bool Flag(const char* name) {
  // tigetflag gives 0 for an absent flag and -1 for a name that is no flag; both count as false.
  return tigetflag(name) > 0;
}

}  // namespace

// Needs no terminal database. ReadTerminalDescription also uses the result as the yardstick for
// whether a real terminal speaks plain ANSI.
TerminalCapabilities AnsiCapabilities(ColorDepth depth, bool erases_in_background) {
  TerminalCapabilities caps;
  caps.depth = depth;
  caps.erases_in_background = erases_in_background;
  // The %i adds one to both numbers, so callers count from 0: row 11, column 22 gives "ESC [ 12 ;
  // 23 H".
  caps.move_to = "\033[%i%p1%d;%p2%dH";
  caps.move_right = "\033[%p1%dC";
  caps.erase_run = "\033[%p1%dX";
  caps.insert_blank = "\033[@";
  caps.wrap_waits = true;
  caps.ansi_moves = true;
  caps.normal = "\033[m";
  caps.bold = "\033[1m";
  caps.reverse = "\033[7m";
  caps.underline = "\033[4m";
  // All sixteen are filled whatever the depth: colour 9 becomes 91 as a foreground and 101 as a
  // background.
  for (int colour = 0; colour < 16; ++colour) {
    caps.foreground[colour] = "\033[" + std::to_string(SgrColour(colour, 30)) + "m";
    caps.background[colour] = "\033[" + std::to_string(SgrColour(colour, 40)) + "m";
  }
  caps.ansi_renditions = true;
  return caps;
}

std::string ExpandCapability(const std::string& format, int first, int second) {
  if (format.empty()) return {};
  // tiparm's result lies in a buffer that its next call reuses; WithoutPadding copies it into a
  // string of its own.
  return WithoutPadding(tiparm(format.c_str(), first, second));
}

std::string WhyTerminalCannotDraw(const char* term) {
  if (term == nullptr || *term == 0) return "TERM is not set";
  // The name as the message shows it: whatever TERM holds, nothing of it
  // reaches the terminal as a control.
  std::string name;
  for (const char* c = term; *c != 0 && name.size() < 64; ++c) {
    name += (*c >= 0x20 && *c < 0x7F) ? *c : '?';
  }
  const std::string type = "the terminal type \"" + name + "\"";
  int found = 0;
  // Given a place for its error code, setupterm returns on failure; with a null there it would
  // print a message and end the program.
  if (setupterm(term, STDOUT_FILENO, &found) != OK) return type + " is not known here";
  // The answer is kept as a bool because del_curterm frees the strings of the description.
  const bool addressing = !Capability("cup").empty();
  del_curterm(cur_term);
  if (!addressing) return type + " has no cursor addressing";
  return {};
}

bool ReadTerminalDescription(TerminalDescription& description) {
  int found = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &found) != OK) return false;
  // Filled in a local and handed over at the end, so a failure leaves the caller's description as
  // it was.
  TerminalDescription d;
  TerminalCapabilities& paint = d.paint;
  paint.move_to = Capability("cup");
  if (paint.move_to.empty()) {
    del_curterm(cur_term);
    return false;
  }
  paint.move_right = Capability("cuf");
  paint.erase_run = Capability("ech");
  paint.insert_blank = Capability("ich1");
  paint.erases_in_background = Flag("bce");
  paint.last_cell_scrolls = Flag("am") && !Flag("xenl");
  paint.wrap_waits = Flag("am") && Flag("xenl");
  paint.normal = Capability("sgr0");
  paint.bold = Capability("bold");
  paint.reverse = Capability("rev");
  paint.underline = Capability("smul");

  // As many colours as the attributes need, in pairs enough for all of them.
  const std::string setaf = Capability("setaf"), setab = Capability("setab");
  const int colours = tigetnum("colors"), pairs = tigetnum("pairs");
  if (!setaf.empty() && !setab.empty()) {
    // StyleForAttribute numbers its pairs up to 15 + 16 * 15 = 255, or 7 + 8 * 7 = 63 with eight
    // colours, hence 256 and 64. An absent number is negative and fails both tests; a terminal of
    // 256 colours but 64 pairs gets eight.
    if (colours >= 16 && pairs >= 256) {
      paint.depth = ColorDepth::kSixteen;
    } else if (colours >= 8 && pairs >= 64) {
      paint.depth = ColorDepth::kEight;
    }
  }
  const TerminalCapabilities ansi = AnsiCapabilities(paint.depth, paint.erases_in_background);
  // Stays true without colours, where there are none to compare.
  bool ansi_colours = true;
  if (paint.depth != ColorDepth::kNone) {
    const int used = paint.depth == ColorDepth::kSixteen ? 16 : 8;
    for (int colour = 0; colour < used; ++colour) {
      paint.foreground[colour] = ExpandCapability(setaf, colour);
      paint.background[colour] = ExpandCapability(setab, colour);
      ansi_colours = ansi_colours && paint.foreground[colour] == ansi.foreground[colour] &&
                     paint.background[colour] == ansi.background[colour];
    }
  }
  const std::string_view normal = paint.normal;
  // The reset is searched, not compared whole, since many descriptions add a character set switch
  // to sgr0.
  paint.ansi_renditions =
      ansi_colours &&
      (normal.find("\033[m") != std::string::npos || normal.find("\033[0m") != std::string::npos) &&
      paint.bold == ansi.bold && paint.reverse == ansi.reverse && paint.underline == ansi.underline;
  // The expanded results are compared, as one sequence can be written in several notations. Two
  // different numbers also expose a swapped row and column or a count from 0. A missing ech does
  // no harm, but a missing cuf expands to nothing and makes this false.
  paint.ansi_moves = ExpandCapability(paint.move_to, 11, 22) == "\033[12;23H" &&
                     ExpandCapability(paint.move_right, 5) == "\033[5C" &&
                     (paint.erase_run.empty() || ExpandCapability(paint.erase_run, 5) == "\033[5X");

  d.screen_on = Capability("smcup");
  d.screen_off = Capability("rmcup");
  d.wipe = Capability("clear");
  d.scroll_region = Capability("csr");
  d.cursor_hidden = Capability("civis");
  d.cursor_shown = Capability("cnorm");
  d.cursor_block = Capability("cvvis");
  d.beep = Capability("bel");
  if (d.beep.empty()) d.beep = Capability("flash");
  d.knows_mouse = !Capability("kmous").empty();
  const int width = tigetnum("cols"), height = tigetnum("lines");
  // An absent size is negative, which leaves the default of 80 x 25.
  if (width > 0) d.width = width;
  if (height > 0) d.height = height;
  description = std::move(d);
  return true;
}

}  // namespace lf::platform
