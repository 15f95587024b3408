// LFVIEW's main routine.  Everything between the opening of the two files and
// the final message belongs to DisplayHypertext; this driver settles what to
// show, checks that it exists and reports how the run ended.
#include "viewer/driver.h"

#include <string>

#include "compiler/records.h"
#include "console/console.h"
#include "console/cursor.h"
#include "console/mouse.h"
#include "console/strings.h"
#include "platform/command_tail.h"
#include "platform/files.h"
#include "platform/halt.h"
#include "platform/heap.h"
#include "viewer/commands.h"
#include "viewer/database.h"
#include "viewer/display.h"
#include "window/window.h"

namespace {

// File names are used up to this many characters when a file is opened.
constexpr std::size_t kFileNameLength = 67;

// Set by each of the three questions; reset by the main routine.
bool prompted = false;

String AnswerOf(const String& typed) {
  return UpperCase(TrimRight(typed));
}

// The question for a file name: the same four lines and two hint lines for
// the database and the index, only the wording and the switch differ.
String AskFileName(std::string_view what, std::string_view label, std::string_view option) {
  prompted = true;
  WriteLn();
  String line = "Please enter the name of the HyperText ";
  line += what;
  line += ".";
  WriteLn(line);
  WriteLn();
  Write(label);
  String typed = ReadLine();
  WriteLn();
  WriteLn("You can specify this name on the command line when you start LFVIEW by");
  std::string hint = "including \"";
  hint += option;
  hint += typed.view();
  hint += "\".";
  WriteLn(hint);
  return AnswerOf(typed);
}

// A name from the command line, or else the answer to its question; cut to
// the length a file name is used with.
String SettleFileName(const PString<80>& given, String (*ask)()) {
  String name = given.empty() ? ask() : String(given);
  return String(name.view().substr(0, kFileNameLength));
}

[[noreturn]] void Terminate(std::string_view message, int code) {
  Write(message);
  Halt(code);
}

[[noreturn]] void TerminateNotFound(std::string_view what, const String& name, int code) {
  std::string line = "HyperText ";
  line += what;
  line += " (";
  line += name.view();
  line += ") not found -- ";
  Write(line);
  WriteLn("program terminating with code " + std::to_string(code));
  Halt(code);
}

}  // namespace

void ParseCommandTail(std::string_view tail, ViewerOptions& options) {
  std::string_view rest = tail;
  for (;;) {
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return;
    rest.remove_prefix(slash + 1);
    if (rest.empty()) return;
    char letter = UpperCase(rest.substr(0, 1))[0];
    rest.remove_prefix(1);
    std::size_t start = rest.find_first_not_of(' ');
    rest.remove_prefix(start == std::string_view::npos ? rest.size() : start);
    // The remainder (`rest` now) still holds the value: the next option
    // starts at its next "/", so a value can never contain one.
    PString<80> value = TrimRight(rest.substr(0, rest.find('/')));
    switch (letter) {
      case 'D':
        options.DatabaseName = UpperCase(value);
        break;
      case 'I':
        options.IndexName = UpperCase(value);
        break;
      case 'F':
        options.FrameName = UpperCase(value);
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
  ParseCommandTail(GetCommandTail(), options);
}

bool Prompted() {
  return prompted;
}

String AskDatabaseName() {
  return AskFileName("database", "Database => ", "/D ");
}

String AskIndexName() {
  return AskFileName("index file", "Index File => ", "/I ");
}

String AskFirstFrame() {
  prompted = true;
  WriteLn();
  WriteLn("You must tell this program which frame is to be displayed first.  It may");
  WriteLn("be the first frame in the HypertText database or it may be a particular");
  WriteLn("(named) frame.  To display the first frame, just press [Enter]; to specify");
  WriteLn("another frame, type its name and press [Enter].");
  WriteLn();
  Write("First frame => ");
  String typed = ReadLine();
  WriteLn();
  String answer = AnswerOf(typed);
  if (answer.empty()) {
    WriteLn("You chose the first frame in the database.");
    WriteLn();
    WriteLn("You can also do this by including");
    WriteLn("    \"/1\"");
  } else {
    WriteLn("You chose \"" + typed.str() + "\"");
    WriteLn();
    WriteLn("You can also do this by including");
    WriteLn("    \"/F " + typed.str() + "\"");
  }
  WriteLn("on the command line when you start LFVIEW.");
  return answer;
}

void PressAnyKey() {
  WriteLn();
  Write("Press any key to continue ...");
  // An extended key is two bytes: both are taken, so that an arrow or a
  // function key pressed here does not leave its scan code behind to be
  // read as a letter by the first frame (72, the Up arrow, is "H": Help).
  if (ReadKey() == 0) ReadKey();
}

int LfviewMain(ConsoleBackend* backend) {
  // The units, in LFVIEW's start-up order: the runtime (the heap), the
  // console text layer, the string utilities, the window manager, the cursor
  // shape, the mouse, and the display engine's mouse speed.  The command
  // tail was handed over by the program entry before this runs.
  HeapReset();
  InitConsole(backend);
  InitStrings();
  InitWindows();
  InitCursor();
  InitMouse();
  InitCommands();

  // Without cursor addressing no frame can be shown; say so at once rather
  // than ask questions whose answers could not be used.
  if (!backend->ShowsScreen()) HaltWithReport(exitNoTerminal, std::string(kNeedsTerminalMessage));

  prompted = false;
  ClearRegion();
  ViewerOptions options;
  ParseCommandLine(options);

  // Both names are settled before either file is tested, so the reader
  // answers every question before learning that a file is missing.
  String database_name = SettleFileName(options.DatabaseName, AskDatabaseName);
  if (database_name.empty())
    Terminate("No database specified -- program terminating with code 51", exitNoDatabase);
  String index_name = SettleFileName(options.IndexName, AskIndexName);
  if (index_name.empty())
    Terminate("No index specified -- program terminating with code 52", exitNoIndex);

  RecordFile database;
  if (!FileExists(database_name)) TerminateNotFound("database", database_name, exitDatabaseMissing);
  database.OpenRead(database_name, kDatabaseRecordSize);
  RecordFile index;
  if (!FileExists(index_name)) TerminateNotFound("index", index_name, exitIndexMissing);
  index.OpenRead(index_name, kIndexRecordSize);
  IndexNode* index_list = nullptr;

  String first_frame;
  if (options.FrameName.empty() && options.FirstSwitch.empty())
    first_frame = AskFirstFrame();
  else if (!options.FrameName.empty())
    first_frame = options.FrameName;
  if (prompted) PressAnyKey();

  int result = DisplayHypertext(index, index_list, database, first_frame);
  // DisplayHypertext has put the cursor back where it found it: the line
  // follows what stood on the screen before the first frame (the hints and
  // "Press any key", or the top of the cleared screen), which the closed
  // frame windows have uncovered, and stays there after the program ends.
  WriteLn("DisplayHypertext ended with an error code of " + std::to_string(result));
  // A failed run must not look like a good one to a calling batch file.
  return result == 0 ? 0 : exitDisplayFailed;
}
