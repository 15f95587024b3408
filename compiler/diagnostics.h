// Compiler diagnostics: the messages of pass 1 and where they go.
//
// Pass 1 reports every problem through ReportMessage, which writes to the
// screen (the current window, CompilerWindow during the passes), to the
// printer or to both as ErrorRoute says, with the offending source line and
// its number above the message when asked.  Fatal messages set FatalError;
// pass 1 goes on to the end so that one run reports everything, and the
// driver then skips pass 2.  The table overflow ends the program at once.
//
// Every message is also handed as data (its number, its text and the lines
// it wrote to each device) to the message sink, if one is set: the POSIX
// form writes it on standard error, tests collect it.  Nothing is kept once
// it has been shown, printed and handed on, so a run of millions of
// messages takes no more memory than a run of one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/pstring.h"

namespace lf::compiler {

// Message routes, set by the driver from the first letter of ErrorChoice.
enum : int {
  erScreen = 0,   // "S"
  erPrinter = 1,  // "P"
  erBoth = 2,     // "B"
};

// Pass state shared by the driver, the parser and the writer.
extern int ErrorRoute;
extern bool ListingOn;               // pass 1 prints the numbered listing
extern bool FatalError;              // set by a fatal message, never cleared during a run
extern std::int32_t LineNumber;      // source line last read; the first line is 1
extern platform::String SourceLine;  // that line, trailing blanks removed (blank line: one blank)
// The source reads as UTF-8: its listing is printed in its own bytes, so the
// messages printed beside it are turned from CP437 into UTF-8 as well.
extern bool source_in_utf8;
// A screen shows what the run writes on it; without one (the POSIX form) the
// messages and progress dots are not drawn on a screen no one sees, and
// reach the message sink alone.
extern bool screen_in_use;

// Start of a run: route to the screen, a screen in use, listing off, CP437, no
// fatal error, line 0, and the collected messages forgotten.  The driver calls it at start-up so
// a second run in one process starts clean.
void ResetDiagnostics();

// Writes Text as a message on the devices of ErrorRoute:
//   screen:  when show_line, "nnnnn " + the first 73 characters of SourceLine
//            (LineNumber right-aligned in 5), then "***   " + Text;
//   printer: the numbered line only when show_line and the listing is off
//            (with the listing on it has just been printed), then
//            "***   " + Text.
void ReportMessage(std::string_view text, bool show_line);

// The ordinal suffix by the last digit only: 1 "st", 2 "nd", 3 "rd", else
// "th" (so 11 gives "11st" and 111 "111st", as the compiler always wrote).
std::string_view OrdinalSuffix(std::int32_t n);

// A note a message adds for the reader who looks for its cause: the place
// it points at (a line, and a column or 0) and its text.  The POSIX form
// writes each after its message; the screen and the printer never show
// them, so their messages stay as they always were.
struct MessageNote {
  std::int32_t Line;
  int Column;
  std::string Text;
};

// What a window parameter list may hold, for the note of message 1: the
// field at `field` (0 the first) could not be taken.
std::string AllowedParameters(int field);

// The messages, one routine each, with their numbers and kinds.  A column
// (1 the first character of SourceLine as read, tabs expanded; 0 when none
// is known) says where in the line the message points.
void ReportBadParameters(int column = 0, int field = 0);  // 1, warning
// `first_line` and `first_column` locate the tag's first definition.
void ReportDuplicateTag(std::string_view tag, int column = 0, std::int32_t first_line = 0,
                        int first_column = 0);  // 2, fatal
void ReportUnbalancedMarks(int column = 0);     // 3, warning
void ReportTooManyLines(std::int32_t n);        // 4, warning
void ReportNeverReferenced(std::string_view tag, std::int32_t def_line,
                           int def_column = 0);  // 5, warning
void ReportMissingTag();                         // 6, warning
void ReportEmptyFrame();                         // 7, warning
void ReportTagTooLong(int column = 0);           // 8, warning
void ReportButtonTooLong(int column = 0);        // 9, fatal
void ReportLineTooLong(int column = 0);          // 10, warning
// 11: a full frame table or pending table (or no memory for a new entry).
// The database left behind is incomplete, so the program ends with exit
// code 3 (Halt), like any other fatal error.
[[noreturn]] void ReportTableFull();
// `nearest` are the notes naming the defined tags nearest to it.
void ReportNeverDefined(std::string_view tag, std::int32_t ref_line, int ref_column = 0,
                        std::vector<MessageNote> nearest = {});  // 12, fatal
// 13: a frame whose first 23 lines hold more than 200 buttons; reported
// when the frame ends, no line shown.
void ReportTooManyButtons(std::string_view tag);  // 13, fatal
// 14: a frame whose header would lie beyond record 65535, which a button's
// 16-bit record number cannot reach; reported at its definition line.
void ReportDatabaseTooLarge(std::string_view tag, int column = 0);  // 14, fatal
// 15: the characters of a UTF-8 source that code page 437 has no code for,
// nor a plain equivalent; each reads as "?".  One message for the source,
// naming the first by its code point, line and column, and how many there
// are when more than one.
void ReportUnmappedChar(char32_t ch, std::int32_t line, int column,
                        std::int32_t count = 1);  // 15, warning
// The text of message 15 for one character; the configuration file's
// report names its file.
std::string UnmappedCharText(char32_t ch, std::int32_t line, int column,
                             std::string_view file = {});

// A message as reported: its number, its text (without "***   "), whether
// it is fatal, the source line it concerns (the definition line of a frame
// never referenced, the first button of a tag never defined, else the line
// last read) and, when the message shows it, that line's text; the column
// it points at in that line (0: none known) and its notes.
struct ReportedMessage {
  int number;
  std::string Text;
  bool fatal;
  std::int32_t Line = 0;
  std::string shown;
  int Column = 0;
  std::vector<MessageNote> notes;
};

// A problem of the run outside the source text (a file not found, an
// output that would overwrite an input, a configuration line): the file it
// concerns and its line (both may be empty or 0: the text says all), the
// text written on the screen, and whether it stops the run; handed to the
// message sink, so the POSIX form can report it.
struct RunProblem {
  std::string file;
  std::int32_t Line;
  std::string Text;
  bool fatal;  // false for a warning (a character CP437 lacks)
};
void ReportRunProblem(std::string file, std::int32_t line, std::string text, bool fatal = true);

// Where messages and run problems go as data, as they happen.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // ResetDiagnostics: a run starts.
  virtual void RunStarted() {}
  virtual void Reported(const ReportedMessage&) {}
  virtual void Problem(const RunProblem&) {}
  // A line ReportMessage wrote to the screen (erScreen) or the printer
  // (erPrinter); the listing and the progress dots are not among them.
  virtual void Shown(int, const std::string&) {}
};

// The sink (not owned; nullptr for none).  It is not part of a run's state:
// it stays set across ResetDiagnostics until it is replaced.
void SetMessageSink(MessageSink* sink);

}  // namespace lf::compiler
