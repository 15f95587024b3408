// LFVIEW's main routine: the unit start-up, the file names and the first
// frame (from the command line or asked on the plain console), the two files
// tested and opened, one run of DisplayHypertext, and its result reported.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/heap.h"
#include "platform/base/pstring.h"
#include "platform/screen/backend.h"

namespace lf::viewer {

// Exit codes of LFVIEW.
enum : int {
  exitNoTerminal = 50,       // no terminal that can show the screen
  exitNoDatabase = 51,       // no database name after command line and question
  exitNoIndex = 52,          // no index name
  exitDatabaseMissing = 53,  // the database file cannot be opened for reading
  exitIndexMissing = 54,     // the index file cannot be opened for reading
  exitDisplayFailed = 55,    // DisplayHypertext returned a non-zero result
  exitNoSuchFrame = 56,      // the POSIX form's FRAME is not in the index
};

// What the command line gave; every field empty when not given.
struct ViewerOptions {
  platform::PString<80> DatabaseName;  // "/D", upper case
  platform::PString<80> IndexName;     // "/I", upper case
  platform::PString<80> FrameName;     // "/F", upper case
  platform::PString<80> FirstSwitch;   // "1" when "/1" was given
};

// The line LFVIEW writes on standard error when it cannot show a screen
// because its output is not a terminal; "; standard output is not a
// terminal." takes the place of its period when the backend says so.
inline constexpr std::string_view kNeedsTerminalMessage =
    "LFVIEW needs a terminal of at least 80 x 25 characters to display a hypertext.";
// The line for a terminal that cannot show it, followed by why (the
// backend's WhyNoScreen, which names the terminal type) and a period.
inline constexpr std::string_view kCannotDrawMessage =
    "LFVIEW cannot display a hypertext on this terminal: ";

// Fills `options` from a command tail, cut at every "/": the first character
// after a "/" is the option letter (D, I, F, 1; any other is ignored), the
// text after it up to the next "/", without leading and trailing blanks and
// cut to 80 characters, its value.  Text before the first "/" is ignored; an
// option given twice takes its last value.  Fields not given are left alone.
void ParseViewerTail(std::string_view tail, ViewerOptions& options);

// ParseViewerTail of GetCommandTail.
void ParseCommandLine(ViewerOptions& options);

// True once one of the three questions has been asked in this run.
bool Prompted();

// The three questions on the plain console.  Each returns the answer with
// its trailing blanks removed and in upper case (leading blanks stay), writes
// the hint that echoes the answer as typed, and sets Prompted.
platform::String AskDatabaseName();
platform::String AskIndexName();
platform::String AskFirstFrame();

// An empty line, "Press any key to continue ...", and one key read.
void PressAnyKey();

// The viewer's start-up: every unit it uses started afresh, in LFVIEW's
// order, on the backend (not owned) with a heap of `heap_size` bytes, the
// screen blank.  LfviewMain begins with it; tests and the database fuzzer
// that drive a part of the viewer start with it too.
void StartViewerUnits(platform::ConsoleBackend* backend,
                      std::size_t heap_size = platform::kDefaultHeapSize);

// The program: starts the units in LFVIEW's order on `backend`, then runs the
// main routine.  Returns the exit code or halts with it (RunProgram catches).
int LfviewMain(platform::ConsoleBackend* backend);

// The same program with the options settled (`settled` not null) instead
// of read from the command tail: with both names and a frame (or "1") given,
// nothing is asked.  LfviewMain is ViewWith(backend, nullptr).
int ViewWith(platform::ConsoleBackend* backend, const ViewerOptions* settled);

}  // namespace lf::viewer
