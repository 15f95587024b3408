// LFVIEW's main routine.  Everything between the opening of the two files and
// the final message belongs to DisplayHypertext; this driver settles what to
// show, checks that it exists and reports how the run ended.
#include "viewer/driver.h"

#include <string>

#include "console/console.h"
#include "console/cursor.h"
#include "console/mouse.h"
#include "console/strings.h"
#include "format/record_files.h"
#include "format/records.h"
#include "platform/base/halt.h"
#include "platform/base/heap.h"
#include "platform/dos/command_tail.h"
#include "platform/dos/dos_names.h"
#include "platform/screen/video.h"
#include "viewer/commands.h"
#include "viewer/database.h"
#include "viewer/display.h"
#include "window/window.h"

namespace lf::viewer {

namespace {

// Set by each of the three questions; reset by the main routine.
bool prompted = false;

platform::String AnswerOf(const platform::String& typed) {
  return console::UpperCase(console::TrimRight(typed));
}

// The question for a file name: the same four lines and two hint lines for
// the database and the index, only the wording and the switch differ.
platform::String AskFileName(std::string_view what, std::string_view label,
                             std::string_view option) {
  prompted = true;
  console::WriteLn();
  platform::String line = "Please enter the name of the HyperText ";
  line += what;
  line += ".";
  console::WriteLn(line);
  console::WriteLn();
  console::Write(label);
  platform::String typed = console::ReadLine();
  console::WriteLn();
  console::WriteLn("You can specify this name on the command line when you start LFVIEW by");
  std::string hint = "including \"";
  hint += option;
  hint += typed.view();
  hint += "\".";
  console::WriteLn(hint);
  return AnswerOf(typed);
}

// A name from the command line, or else the answer to its question; cut to
// the length a file name is used with.
platform::String SettleFileName(const platform::PString<80>& given, platform::String (*ask)()) {
  platform::String name = given.empty() ? ask() : platform::String(given);
  return platform::String(name.view().substr(0, platform::kFileNameLength));
}

[[noreturn]] void Terminate(std::string_view message, int code) {
  console::Write(message);
  platform::Halt(code);
}

[[noreturn]] void TerminateNotFound(std::string_view what, const platform::String& name, int code) {
  std::string line = "HyperText ";
  line += what;
  line += " (";
  line += name.view();
  line += ") not found -- ";
  console::Write(line);
  console::WriteLn("program terminating with code " + std::to_string(code));
  platform::Halt(code);
}

}  // namespace

void ParseViewerTail(std::string_view tail, ViewerOptions& options) {
  std::string_view rest = tail;
  for (;;) {
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return;
    rest.remove_prefix(slash + 1);
    if (rest.empty()) return;
    char letter = console::UpperCase(rest.substr(0, 1))[0];
    rest.remove_prefix(1);
    std::size_t start = rest.find_first_not_of(' ');
    rest.remove_prefix(start == std::string_view::npos ? rest.size() : start);
    // The remainder (`rest` now) still holds the value: the next option
    // starts at its next "/", so a value can never contain one.
    platform::PString<80> value = console::TrimRight(rest.substr(0, rest.find('/')));
    switch (letter) {
      case 'D':
        options.DatabaseName = console::UpperCase(value);
        break;
      case 'I':
        options.IndexName = console::UpperCase(value);
        break;
      case 'F':
        options.FrameName = console::UpperCase(value);
        break;
      case '1':
        options.FirstSwitch = "1";
        break;
      default:
        break;  // an option LFVIEW does not know is ignored
    }
  }
}

void ParseCommandLine(ViewerOptions& options) {
  ParseViewerTail(platform::GetCommandTail(), options);
}

bool Prompted() {
  return prompted;
}

platform::String AskDatabaseName() {
  return AskFileName("database", "Database => ", "/D ");
}

platform::String AskIndexName() {
  return AskFileName("index file", "Index File => ", "/I ");
}

platform::String AskFirstFrame() {
  prompted = true;
  console::WriteLn();
  console::WriteLn("You must tell this program which frame is to be displayed first.  It may");
  console::WriteLn("be the first frame in the HypertText database or it may be a particular");
  console::WriteLn("(named) frame.  To display the first frame, just press [Enter]; to specify");
  console::WriteLn("another frame, type its name and press [Enter].");
  console::WriteLn();
  console::Write("First frame => ");
  platform::String typed = console::ReadLine();
  console::WriteLn();
  platform::String answer = AnswerOf(typed);
  if (answer.empty()) {
    console::WriteLn("You chose the first frame in the database.");
    console::WriteLn();
    console::WriteLn("You can also do this by including");
    console::WriteLn("    \"/1\"");
  } else {
    console::WriteLn("You chose \"" + typed.str() + "\"");
    console::WriteLn();
    console::WriteLn("You can also do this by including");
    console::WriteLn("    \"/F " + typed.str() + "\"");
  }
  console::WriteLn("on the command line when you start LFVIEW.");
  return answer;
}

void PressAnyKey() {
  console::WriteLn();
  console::Write("Press any key to continue ...");
  // An extended key is two bytes: both are taken, so that an arrow or a
  // function key pressed here does not leave its scan code behind to be
  // read as a letter by the first frame (72, the Up arrow, is "H": Help).
  console::ReadWholeKey();
}

void StartViewerUnits(platform::ConsoleBackend* backend, std::size_t heap_size) {
  // The units, in LFVIEW's start-up order: the runtime (the heap), the
  // console text layer, the string utilities, the window manager, the cursor
  // shape, the mouse, and the display engine's mouse speed; then the state
  // of the database reader and of the questions.
  platform::HeapReset(heap_size);
  platform::VideoClear();
  console::InitConsole(backend);
  console::InitStrings();
  window::InitWindows();
  console::InitCursor();
  console::InitMouse();
  InitCommands();
  ResetDatabase();
  prompted = false;
}

int LfviewMain(platform::ConsoleBackend* backend) {
  return ViewWith(backend, nullptr);
}

int ViewWith(platform::ConsoleBackend* backend, const ViewerOptions* settled) {
  // The command tail was handed over by the program entry before this runs.
  StartViewerUnits(backend);

  // Without cursor addressing no frame can be shown; say so at once rather
  // than ask questions whose answers could not be used.
  if (!backend->ShowsScreen()) {
    // Output that is not a terminal is named; a terminal that cannot draw
    // the screen is no question of its size.
    const std::string why = backend->WhyNoScreen();
    std::string report = std::string(kNeedsTerminalMessage);
    if (why == platform::kOutputNotATerminal) {
      report.back() = ';';
      report += " " + why + ".";
    } else if (!why.empty()) {
      report = std::string(kCannotDrawMessage) + why + ".";
    }
    platform::HaltWithReport(exitNoTerminal, report);
  }

  console::ClearRegion();
  ViewerOptions options;
  if (settled != nullptr) {
    options = *settled;
  } else {
    ParseCommandLine(options);
  }

  // Both names are settled before either file is tested, so the reader
  // answers every question before learning that a file is missing.
  platform::String database_name = SettleFileName(options.DatabaseName, AskDatabaseName);
  if (database_name.empty()) {
    Terminate(
        "No database specified -- program terminating with code " + std::to_string(exitNoDatabase),
        exitNoDatabase);
  }
  platform::String index_name = SettleFileName(options.IndexName, AskIndexName);
  if (index_name.empty()) {
    Terminate("No index specified -- program terminating with code " + std::to_string(exitNoIndex),
              exitNoIndex);
  }

  format::DatabaseFile database;
  if (!platform::ReadableFileExists(database_name)) {
    TerminateNotFound("database", database_name, exitDatabaseMissing);
  }
  database.OpenRead(database_name);
  format::IndexFile index;
  if (!platform::ReadableFileExists(index_name)) {
    TerminateNotFound("index", index_name, exitIndexMissing);
  }
  index.OpenRead(index_name);
  IndexNode* index_list = nullptr;

  platform::String first_frame;
  if (options.FrameName.empty() && options.FirstSwitch.empty()) {
    first_frame = AskFirstFrame();
  } else if (!options.FrameName.empty()) {
    first_frame = options.FrameName;
  }
  if (prompted) PressAnyKey();

  int result = DisplayHypertext(index, index_list, database, first_frame);
  // DisplayHypertext has put the cursor back where it found it: the line
  // follows what stood on the screen before the first frame (the hints and
  // "Press any key", or the top of the cleared screen), which the closed
  // frame windows have uncovered, and stays there after the program ends.
  console::WriteLn("DisplayHypertext ended with an error code of " + std::to_string(result));
  // A failed run must not look like a good one to a calling batch file.
  return result == 0 ? 0 : exitDisplayFailed;
}

}  // namespace lf::viewer
