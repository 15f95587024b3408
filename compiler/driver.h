// The compiler's main routine: options, batch file, files, configuration,
// the two passes and the exit code (exit_codes.h).
#pragma once

#include <cstdint>
#include <string>

#include "compiler/exit_codes.h"
#include "compiler/frame_table.h"
#include "compiler/options.h"
#include "format/record_files.h"
#include "format/records.h"
#include "platform/dos/text_file.h"
#include "platform/screen/backend.h"

namespace lf::compiler {

// The compiler's start-up: every unit it uses started afresh, in order, on
// the backend (not owned; nullptr for no screen at all: see screen_in_use).
// LfxMain begins with it; tests that drive one routine of the compiler
// start with it too.
void StartCompilerUnits(platform::ConsoleBackend* backend);

// The two passes over the open source, after record 0 is written: pass 1
// fills `table` (listing the source, and "*** End of File ***" after it,
// when `listing`), and pass 2 appends every frame to the database and the
// index unless pass 1 met a fatal error.  Answers kExitCompiled,
// kExitFatalErrors, or kExitSourceChanged when pass 2 read other bytes than
// pass 1 (the database and index then do not hold what was checked).
// LfxMain, the tests of both passes and the source fuzzer all compile
// through it.  Pass 2 writes its frames in `groups` groups (WriteDatabase).
int RunPasses(platform::TextFile& source, bool listing, const format::WindowColors& colors,
              std::uint8_t border_style, FrameTable& table, format::DatabaseFile& database,
              format::IndexFile& index, int groups = 0);

// Runs one compilation on the backend (not owned) and answers its exit code.
// The database and index are written beside the old ones and put in their
// places together when the compilation has succeeded.  Every other end
// leaves the old files byte for byte; where there were none, codes 2 and 4
// to 6 leave empty files and code 3 a database of its header record alone
// and an empty index, as a failed run always has, and every other end
// leaves none.  No temporary file is left behind, also when SIGINT,
// SIGTERM, SIGHUP or SIGQUIT ends the run; a file grown past the size limit
// (SIGXFSZ) fails as a full disk does.
// Every unit is started afresh, so tests can run it again in one process;
// an early end (TerminateProgram, a run-time error) halts through Halt.
int LfxMain(platform::ConsoleBackend* backend);

// The same run with the options already settled (`settled` not null), as
// the POSIX form runs it: no option screen, no batch file, nothing asked,
// and a failed run leaves no database or index where there was none.  An
// empty ConfigName takes the built-in configuration.  LfxMain is
// CompileWith(backend, nullptr).  With `source_text`, that text is the
// source (a Markdown set's hypertext, made in memory), read as if it were
// the file SourceName.
int CompileWith(platform::ConsoleBackend* backend, const CompilerOptions* settled,
                const std::string* source_text = nullptr);

}  // namespace lf::compiler
