// The compiler's main routine: options, batch file, files, configuration,
// the two passes and the exit code.
//
// Exit codes: 0 success; 1 source text file not found; 2 configuration file
// not found; 3 fatal errors in pass 1 (also an empty source-name answer);
// 4, 5, 6 invalid colour line, invalid border line, missing border line in
// the configuration file; 7 a file the run writes (database, index, the
// printer file when it prints) would overwrite the source, the
// configuration file or another of them (nothing is created).  A
// run-time I/O error ends the run with its DOS error number.
#pragma once

#include <cstdint>

#include "compiler/frame_table.h"
#include "compiler/options.h"
#include "format/record_files.h"
#include "format/records.h"
#include "platform/backend.h"
#include "platform/files.h"

namespace lf::compiler {

inline constexpr int kExitSameFile = 7;

// The compiler's start-up: every unit it uses started afresh, in order, on
// the backend (not owned).  LfxMain begins with it; tests that drive one
// routine of the compiler start with it too.
void StartCompilerUnits(platform::ConsoleBackend* backend);

// The two passes over the open source, after record 0 is written: pass 1
// fills `table` (listing the source, and "*** End of File ***" after it,
// when `listing`), and pass 2 appends every frame to the database and the
// index unless pass 1 met a fatal error.  Answers FatalError.  LfxMain, the
// tests of both passes and the source fuzzer all compile through it.
bool RunPasses(platform::TextFile& source, bool listing, const format::WindowColors& colors,
               std::uint8_t border_style, FrameTable& table, format::DatabaseFile& database,
               format::IndexFile& index);

// Runs one compilation on the backend (not owned) and answers its exit code.
// Every unit is started afresh, so tests can run it again in one process;
// an early end (TerminateProgram, a run-time error) halts through Halt.
int LfxMain(platform::ConsoleBackend* backend);

// The same run with the options already settled (`settled` not null): no
// option screen, no batch file, nothing asked.  An empty ConfigName takes
// the built-in configuration.  LfxMain is CompileWith(backend, nullptr).
int CompileWith(platform::ConsoleBackend* backend, const CompilerOptions* settled);

}  // namespace lf::compiler
