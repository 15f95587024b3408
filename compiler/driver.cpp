#include "compiler/driver.h"

#include <string>

#include "compiler/batch_file.h"
#include "compiler/configuration.h"
#include "compiler/diagnostics.h"
#include "compiler/options.h"
#include "compiler/parser.h"
#include "compiler/run_files.h"
#include "compiler/writer.h"
#include "console/console.h"
#include "console/cursor.h"
#include "console/strings.h"
#include "format/record_files.h"
#include "format/records.h"
#include "platform/base/check.h"
#include "platform/base/halt.h"
#include "platform/base/heap.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/printer.h"
#include "platform/dos/text_file.h"
#include "window/window.h"

namespace lf::compiler {

namespace {

// Messages of an early end go on the whole screen below the options window
// (rows 9 and 10 are never used by the option screens).
constexpr int kEarlyMessageRow = 10;

constexpr std::string_view kRuler =
    "      ----+----1----+----2----+----3----+----4"
    "----+----5----+----6----+----7----";

// The cursor as the compiler leaves it: normal shape, column 1 of row 24
// of the whole screen, which is not cleared.
void LeaveScreen() {
  window::SelectWindow(0);
  console::NormalCursor();
  console::GotoXY(1, 24);
}

[[noreturn]] void EndEarly(const std::string& message, int code) {
  ReportRunProblem("", 0, message);
  window::SelectWindow(0);
  console::GotoXY(1, kEarlyMessageRow);
  console::WriteLn(message);
  console::WriteLn("HyperText Compiler terminating with code " + std::to_string(code));
  LeaveScreen();
  platform::Halt(code);
}

// Nothing the run writes may be a file it reads or another file it
// writes: tested before anything (the batch file included) is created.
void RefuseSameFiles(const CompilerOptions& options) {
  std::string clash = OutputClash(options);
  if (!clash.empty()) EndEarly(clash, kExitSameFile);
}

// Closes the printer file when a halt ends the run, so that what was
// printed before it stays complete on disk; a run that returns has closed
// it already (PrinterClose) and leaves nothing open here.  Never throws: a
// failure to close now does not replace the halt that is ending the run.
class PrinterGuard {
 public:
  PrinterGuard() = default;
  PrinterGuard(const PrinterGuard&) = delete;
  PrinterGuard& operator=(const PrinterGuard&) = delete;
  ~PrinterGuard() {
    try {
      platform::PrinterClose();
    } catch (const platform::ProgramHalt&) {
      // The halt under way stands.
    }
  }
};

// Without a terminal the answers are read from standard input; when it
// ends while an option or the batch file is being asked for, the report
// says what happened and how to run without questions.
template <class Dialog>
void AskUser(Dialog dialog) {
  try {
    dialog();
  } catch (platform::ProgramHalt& halt) {
    if (halt.code != platform::ioReadError || console::Backend().ShowsScreen()) throw;
    platform::HaltWithReport(
        halt.code,
        "lfx: standard input ended while an option was being asked for; give /S /D "
        "/I /P /E /C and /BN on the command line to compile without questions");
  }
}

// One compilation.  Without settled options they come from the command
// tail and the option screens, and the batch file may be offered.
int Compile(const CompilerOptions* settled, const std::string* source_text) {
  CompilerOptions options;
  if (settled != nullptr) {
    options = *settled;
  } else {
    AskUser([&] { GetOptions(options); });
  }
  // A source that is not there ends the run as not found, below, whatever
  // the other names are: nothing is created before that test, so no clash
  // can harm a file, and a missing source is the problem worth naming.
  if (FileExists(options.SourceName)) RefuseSameFiles(options);
  if (settled == nullptr && !(options.BatchChoice == "N")) {
    AskUser([&] { CreateBatchFile(options); });
  }

  if (source_text == nullptr && !FileExists(options.SourceName)) {
    EndEarly("Source text file (" + options.SourceName.str() + ") not found.", kExitSourceMissing);
  }
  // The source closes with its destructor, however the run ends.
  platform::TextFile source;
  if (source_text != nullptr) {
    source.OpenText(OpenName(options.SourceName), *source_text);
  } else {
    source.Open(OpenName(options.SourceName));
  }
  // Written beside the old files and put in their places only at the end;
  // dropped unclosed, as a halt drops them, they leave the old ones byte for
  // byte.
  format::DatabaseFile database;
  format::IndexFile index;
  database.Create(OpenName(options.DatabaseName));
  index.Create(OpenName(options.IndexName));
  // An early end leaves the previous database and index as they were.
  // Where there was none, the DOS form leaves the empty files (or the
  // header record alone) a failed run has always left; the POSIX form
  // leaves nothing, so that a failed compile is not mistaken for a
  // damaged database.
  auto leave_failed = [&] {
    if (settled != nullptr) {
      database.Abandon();
      index.Abandon();
    } else {
      database.CloseAfterFailure();
      index.CloseAfterFailure();
    }
  };

  // An empty configuration name (only ever settled so) takes the built-in
  // defaults.
  if (!options.ConfigName.empty() && !FileExists(options.ConfigName)) {
    leave_failed();
    EndEarly("Configuration file (" + options.ConfigName.str() + ") not found.",
             kExitConfigMissing);
  }
  format::WindowColors colors{};
  std::uint8_t border_style = 0;
  int result = options.ConfigName.empty()
                   ? ReadBuiltInConfiguration(colors, border_style)
                   : ReadConfiguration(options.ConfigName, colors, border_style);
  if (result > 0) {
    leave_failed();
    LeaveScreen();
    return result;
  }

  ErrorRoute = ErrorRouteChosen(options.ErrorChoice);
  bool listing = ListingChosen(options.PrintChoice);

  window::SelectWindow(CompilerWindow);
  console::WriteLn();
  console::WriteLn("Lanternfolio Compiler Version " +
                   console::RealStr(format::kCompilerVersion, 4, 2).str());
  console::WriteLn();
  WriteDatabaseHeader(database, colors, border_style);
  if (listing) {
    platform::PrintLine("Listing of LFX Source File -- " + options.SourceName.str());
    platform::PrintLine(kRuler);
  }

  // The frame table lives to the end of the run: pass 2 reads it.
  FrameTable table;
  int passes = kExitCompiled;
  try {
    passes = RunPasses(source, listing, colors, border_style, table, database, index);
  } catch (platform::ProgramHalt& halt) {
    // A full table ends the run as a fatal error does.
    if (halt.code == kExitFatalErrors && FatalError) leave_failed();
    throw;
  }
  if (passes == kExitFatalErrors) {
    console::WriteLn();
    console::WriteLn("Fatal errors detected -- compilation aborted with code " +
                     std::to_string(kExitFatalErrors));
    leave_failed();
    LeaveScreen();
    return kExitFatalErrors;
  }
  if (passes == kExitSourceChanged) {
    database.Abandon();
    index.Abandon();
    std::string text =
        "Source text file (" + options.SourceName.str() + ") changed while it was compiled.";
    ReportRunProblem(options.SourceName.str(), 0, text);
    console::WriteLn();
    console::WriteLn(text);
    console::WriteLn("HyperText Compiler terminating with code " +
                     std::to_string(kExitSourceChanged));
    LeaveScreen();
    return kExitSourceChanged;
  }
  // Everything printed is complete on disk before the outputs take their
  // places: a printer that fails fails the run, and leaves the old files.
  platform::PrinterClose();
  format::CloseTogether(database, index);
  LeaveScreen();
  return kExitCompiled;
}

}  // namespace

int RunPasses(platform::TextFile& source, bool listing, const format::WindowColors& colors,
              std::uint8_t border_style, FrameTable& table, format::DatabaseFile& database,
              format::IndexFile& index, int groups) {
  FatalError = false;
  CheckSource(source, listing, colors, border_style, table);
  if (listing) platform::PrintLine("*** End of File ***");
  if (FatalError) return kExitFatalErrors;
  // Pass 2 reads the source again from its start, and must read what pass 1
  // checked: a source changed in between would give a database that does
  // not match its own record numbers.
  platform::TextDigest checked = source.ReadSoFar();
  // A button that shows another text than its tag is unknown to viewers
  // before 1.3: record 0, written before pass 1, says so now.
  if (NamedButtonsSeen()) {
    database.Seek(0);
    WriteDatabaseHeader(database, colors, border_style, format::kNamedButtonVersion);
  }
  if (!(WriteDatabase(table, source, database, index, groups) == checked)) {
    return kExitSourceChanged;
  }
  // The same bytes give the same frames: the passes disagree only through
  // a fault of the compiler's own.
  LF_CHECK(!PassesDisagreed());
  return kExitCompiled;
}

void StartCompilerUnits(platform::ConsoleBackend* backend) {
  platform::HeapReset();
  console::InitConsole(backend);
  platform::PrinterReset();
  console::InitCursor();
  console::InitStrings();
  window::InitWindows();
  ResetDiagnostics();
  screen_in_use = backend != nullptr;
  ResetParser();
  ResetWriter();
  CommandLine = "";
}

int LfxMain(platform::ConsoleBackend* backend) {
  return CompileWith(backend, nullptr);
}

int CompileWith(platform::ConsoleBackend* backend, const CompilerOptions* settled,
                const std::string* source_text) {
  StartCompilerUnits(backend);
  console::ClearRegion();
  const PrinterGuard printer;
  const int code = Compile(settled, source_text);
  // A failure to complete the printer file is the run's own I/O error.
  platform::PrinterClose();
  return code;
}

}  // namespace lf::compiler
