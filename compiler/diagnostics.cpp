// Compiler diagnostics: message texts, routes and the message sink.
#include "compiler/diagnostics.h"

#include <cstdio>
#include <string>

#include "compiler/exit_codes.h"
#include "console/console.h"
#include "format/records.h"
#include "platform/base/cp437.h"
#include "platform/base/halt.h"
#include "platform/base/tag.h"
#include "platform/dos/printer.h"

namespace lf::compiler {

// Holds the state the passes share and turns each numbered problem into text for the devices and
// the sink. A message routine builds its text and calls Report, which hands the whole record to
// the sink, lets ReportMessage write the lines that ErrorRoute asks for, and then raises
// FatalError for a fatal one. The quoted line comes from LineNumber and SourceLine as they stand
// at the call, so both must be set before anything is reported. Problems outside the source text
// skip this path and go to the sink alone.
int ErrorRoute = erScreen;
bool ListingOn = false;
bool FatalError = false;
std::int32_t LineNumber = 0;
platform::String SourceLine;
bool source_in_utf8 = false;
bool screen_in_use = true;

namespace {

// The limits named in the messages.
constexpr int kShownLineChars = 73;                   // of SourceLine above a message
constexpr std::int32_t kHighestFrameRecord = 0xFFFF;  // a TargetRecord is a word
const char* const kMark = "***   ";

MessageSink* sink = nullptr;

std::string Num(std::int32_t n) {
  return std::to_string(n);
}

// LineNumber right-aligned in 5, a blank, the first 73 characters of SourceLine.
std::string NumberedLine() {
  std::string number = Num(LineNumber);
  // 42 becomes three blanks and "42". The size test keeps the unsigned subtraction from wrapping;
  // 123456 is written whole and moves the text one column right.
  std::string line = number.size() < 5 ? std::string(5 - number.size(), ' ') + number : number;
  line += ' ';
  std::string_view text = SourceLine.view();
  line += text.substr(0, kShownLineChars);
  return line;
}

// The sink receives the line even when no screen is in use, so it sees the same lines either way.
void ToScreen(const std::string& line) {
  if (screen_in_use) console::WriteLn(line);
  if (sink != nullptr) sink->Shown(erScreen, line);
}

// Only the printed copy is converted to UTF-8; the sink gets the line as it was built.
void ToPrinter(const std::string& line) {
  platform::PrintLine(source_in_utf8 ? platform::Cp437ToUtf8(line) : line);
  if (sink != nullptr) sink->Shown(erPrinter, line);
}

// Hands the message to the sink, reports it and sets FatalError for the
// fatal ones.
void Report(int number, std::string text, bool show_line, bool fatal,
            std::int32_t line = LineNumber, int column = 0, std::vector<MessageNote> notes = {}) {
  if (sink != nullptr) {
    // The sink gets the record before the Shown calls for the same message. The text is copied
    // because ReportMessage still needs it, while the notes are moved since nothing below reads
    // them. The record carries SourceLine in full, not cut to 73 characters.
    sink->Reported(
        {number, text, fatal, line, show_line ? SourceLine.str() : "", column, std::move(notes)});
  }
  ReportMessage(text, show_line);
  // Set but not cleared here, so a later warning leaves an earlier fatal error standing.
  if (fatal) FatalError = true;
}

}  // namespace

void ResetDiagnostics() {
  ErrorRoute = erScreen;
  ListingOn = false;
  source_in_utf8 = false;
  // StartCompilerUnits sets this from its backend after calling ResetDiagnostics; in the other
  // order a run without a screen would be marked as having one.
  screen_in_use = true;
  FatalError = false;
  LineNumber = 0;
  SourceLine = "";
  if (sink != nullptr) sink->RunStarted();
}

void SetMessageSink(MessageSink* new_sink) {
  sink = new_sink;
}

void ReportMessage(std::string_view text, bool show_line) {
  std::string message = kMark;
  // The cut to 255 characters affects the devices only; the record Report gave the sink has the
  // whole text.
  message += text.substr(0, 255);
  if (ErrorRoute == erScreen || ErrorRoute == erBoth) {
    if (show_line) ToScreen(NumberedLine());
    ToScreen(message);
  }
  if (ErrorRoute == erPrinter || ErrorRoute == erBoth) {
    // With the listing on, the numbered line was printed just before.
    if (show_line && !ListingOn) ToPrinter(NumberedLine());
    ToPrinter(message);
  }
}

std::string_view OrdinalSuffix(std::int32_t n) {
  // The sign is dropped first because % keeps it: -21 % 10 is -1 and would fall to "th", while 21
  // % 10 gives 1 and "st".
  switch ((n < 0 ? -n : n) % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

std::string AllowedParameters(int field) {
  static const char* const kFields[8] = {
      "the text background",        "the text foreground",       "the border background",
      "the border foreground",      "the button background",     "the button foreground",
      "the highlighter background", "the highlighter foreground"};
  std::string first;
  // field counts from 0 and indexes kFields directly, so it must not be negative and the names
  // must stay in parameter order. Field 2 reads "parameter 3 is the border background", and 9 or
  // more means too many parameters.
  if (field < 8) {
    first = "parameter " + Num(field + 1) + " is " + kFields[field] +
            ", a colour 0 to 15 (decimal, or $ and hexadecimal)";
  } else if (field == 8) {
    first = "parameter 9 is the border style, 0, 1 or 2 (none, single, double)";
  } else {
    first = "there are at most 9 parameters";
  }
  return first + "; a frame takes up to eight colours separated by commas, then a border style";
}

void ReportBadParameters(int column, int field) {
  std::vector<MessageNote> notes;
  // Without a known column the note is left out, as it would have no place to point at.
  if (column > 0) notes.push_back({LineNumber, column, AllowedParameters(field)});
  Report(1, "Non-numeric or out-of-range parameters specified above -- using defaults.", true,
         false, LineNumber, column, std::move(notes));
}

void ReportDuplicateTag(std::string_view tag, int column, std::int32_t first_line,
                        int first_column) {
  std::vector<MessageNote> notes;
  // Source lines count from 1, so 0 means the first definition is not known and no note is added.
  if (first_line > 0) {
    notes.push_back({first_line, first_column, "first defined here"});
  }
  Report(2, "FATAL: Frame tag (" + std::string(tag) + ") defined more than once.", true, true,
         LineNumber, column, std::move(notes));
}

void ReportUnbalancedMarks(int column) {
  Report(3, "Above line contains unbalanced \"\\\" -- all buttons ignored.", true, false,
         LineNumber, column);
}

void ReportTooManyLines(std::int32_t n) {
  Report(4,
         "Maximum of " + Num(format::kMaxFrameLines) + " lines allowed per frame -- " + Num(n) +
             std::string(OrdinalSuffix(n)) + " line ignored.",
         true, false);
}

void ReportNeverReferenced(std::string_view tag, std::int32_t def_line, int def_column) {
  // The line is not shown because SourceLine holds the line last read, not the definition;
  // def_line goes into the text and the record instead.
  Report(5, "Frame (" + std::string(tag) + ", line " + Num(def_line) + ") never referenced.", false,
         false, def_line, def_column);
}

void ReportMissingTag() {
  // The colon begins the line.
  Report(6, "Found defintion character (:) but no frame tag -- line ignored.", true, false,
         LineNumber, 1);
}

void ReportEmptyFrame() {
  Report(7, "Warning -- previous frame contained no lines of text.", false, false);
}

void ReportTagTooLong(int column) {
  Report(8,
         "Frame tag exceeds maximum allowed size (" + Num(platform::kMaxTagLength) +
             ") -- truncating.",
         true, false, LineNumber, column);
}

void ReportButtonTooLong(int column) {
  // The limit is the one for frame tags, but here exceeding it is fatal, whereas message 8 only
  // truncates.
  Report(9,
         "FATAL: Too many characters (" + Num(platform::kMaxTagLength) +
             " maximum allowed ) between \"\\\".",
         true, true, LineNumber, column);
}

void ReportLineTooLong(int column) {
  Report(10,
         "Too many characters in line (" + Num(format::kMaxLineWidth) +
             " maximum allowed) -- truncating.",
         true, false, LineNumber, column);
}

void ReportTableFull() {
  // Must come before Halt: it sets FatalError, and Compile calls leave_failed for this halt only
  // when the code is kExitFatalErrors and FatalError is set.
  Report(11, "Too many frame tags or buttons -- Program Terminating", true, true);
  // The database is incomplete: end as after any fatal error.
  platform::Halt(kExitFatalErrors);
}

void ReportNeverDefined(std::string_view tag, std::int32_t ref_line, int ref_column,
                        std::vector<MessageNote> nearest) {
  Report(12,
         "FATAL: frame (" + std::string(tag) + ") referenced in line " + Num(ref_line) +
             " never defined.",
         false, true, ref_line, ref_column, std::move(nearest));
}

void ReportTooManyButtons(std::string_view tag) {
  Report(13,
         "FATAL: Frame (" + std::string(tag) + ") contains more than " + Num(format::kMaxButtons) +
             " buttons.",
         false, true);
}

void ReportDatabaseTooLarge(std::string_view tag, int column) {
  Report(14,
         "FATAL: Frame (" + std::string(tag) + ") starts beyond record " +
             Num(kHighestFrameRecord) + " -- database too large.",
         true, true, LineNumber, column);
}

std::string UnmappedCharText(char32_t ch, std::int32_t line, int column, std::string_view file) {
  char code[16];
  // At least four digits: 0x41 gives "U+0041" and 0x1F600 gives "U+1F600". Even eight digits fit
  // the buffer with the closing zero.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
  std::string where = file.empty() ? "" : " of " + std::string(file);
  return "Character (" + std::string(code) + ", line " + Num(line) + ", column " + Num(column) +
         ")" + where + " not in code page 437 -- replaced by \"?\".";
}

void ReportUnmappedChar(char32_t ch, std::int32_t line, int column, std::int32_t count) {
  std::string text = UnmappedCharText(ch, line, column);
  if (count > 1) text += " " + Num(count) + " characters in all.";
  // line goes only into the text and the record. The numbered line above the message is built from
  // LineNumber and SourceLine, so these must already hold that same line.
  Report(15, text, true, false, line, column);
}

// Writes nothing on a device and leaves FatalError alone; callers such as EndEarly write the text
// on the screen and end the run themselves.
void ReportRunProblem(std::string file, std::int32_t line, std::string text, bool fatal) {
  if (sink != nullptr) sink->Problem({std::move(file), line, std::move(text), fatal});
}

}  // namespace lf::compiler
