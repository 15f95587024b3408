// The compiler's exit codes.  Besides these, 4, 5 and 6 are the
// configuration file's (an invalid colour line, an invalid border line, a
// missing border line: configuration.h), and a run-time I/O error ends the
// run with its DOS error number.
#pragma once

namespace lf::compiler {

enum : int {
  kExitCompiled = 0,       // the database and index are complete
  kExitSourceMissing = 1,  // the source text file is not found (nothing created)
  kExitConfigMissing = 2,  // the configuration file is not found
  // Fatal errors in pass 1; also an empty source-name answer and a full
  // table of frame tags or buttons.
  kExitFatalErrors = 3,
  // A file the run writes (database, index, the printer file when it prints)
  // would overwrite the source, the configuration file or another of them
  // (nothing is created).
  kExitSameFile = 7,
  // The source text file changed between the two passes: pass 2 would not
  // write what pass 1 checked (the old outputs are kept).
  kExitSourceChanged = 8,
};

}  // namespace lf::compiler
