// lfview's POSIX form: `lfview [OPTIONS] DATABASE [FRAME]`.
//
// A thin layer over the viewer's main routine: it reads the GNU-style
// command line, derives the index from the database's name (.HYX, found
// without regard to case) unless -i names it, and hands settled options to
// ViewWith, so nothing is asked and the same display runs.  FRAME is a
// frame's tag, any characters ("/" included); without it the first frame of
// the database is shown.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "viewer/driver.h"

namespace lf::viewer {

// What the command line asks for, once read.
struct PosixViewing {
  std::string database;
  std::string index;  // -i, else Database with .HYX
  std::string frame;  // in CP437; empty: the first frame of the database
  bool help = false;
  bool Version = false;
  std::string error;  // what is wrong with the command line, or empty
};

// Reads the words after the program name.
PosixViewing ReadLfviewCommandLine(const std::vector<std::string>& words);

// The usage lfview prints for --help and, on standard error, for a command
// line it cannot read; its keys are the reader's keys table.
const std::string& LfviewUsage();

// What the POSIX form does before a terminal is needed: --help and
// --version to `out`, a command line it cannot read to `err`.  Answers -1
// when the hypertext is to be shown, else the exit code.
int AnswerLfviewCommandLine(const PosixViewing& viewing, std::FILE* out, std::FILE* err);

// A FRAME that the index does not hold, said before the screen opens: the
// frame, the database, the nearest tags if any are near, on `err`, and
// exitNoSuchFrame.  Answers -1 when the frame is there, when none was
// named, and when the files cannot be read whole: the viewer then reports
// the missing or damaged file as it always has.
int AnswerMissingFrame(const PosixViewing& viewing, std::FILE* err);

// The settled options for the viewer's main routine (ViewWith).
ViewerOptions SettledViewerOptions(const PosixViewing& viewing);

}  // namespace lf::viewer
