// The program entry on the host: with standard input and output redirected
// (no terminal) it runs on the plain-line console.
#include "console/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "platform/base/halt.h"
#include "platform/dos/command_tail.h"
#include "tests/support/golden.h"

using namespace lf::platform;
using namespace lf::console;

namespace {

// Standard input from a file, standard output and error into files, for
// the time of one RunConsoleProgram.
class RedirectedRun {
 public:
  // Swaps the three standard descriptors for files in the scratch directory. That directory is
  // kept by reference, so it has to outlive this object. The input file is written first because
  // Redirect opens it without O_CREAT.
  RedirectedRun(const ScratchDirectory& scratch, const std::string& input) : scratch_(scratch) {
    scratch.Write("in", input);
    // Text still buffered belongs to the old streams; without the flush it would end up in the
    // files.
    std::fflush(stdout);
    std::fflush(stderr);
    for (int fd = 0; fd < 3; ++fd) saved_[fd] = ::dup(fd);
    Redirect(0, "in", O_RDONLY);
    Redirect(1, "out", O_WRONLY | O_CREAT | O_TRUNC);
    Redirect(2, "err", O_WRONLY | O_CREAT | O_TRUNC);
  }
  ~RedirectedRun() { Restore(); }

  // Flushes before switching back, so that what the program left in the stdio buffers reaches the
  // files. A second call returns at once because saved_[0] is -1 by then, which lets the
  // destructor follow an explicit call.
  void Restore() {
    if (saved_[0] < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    for (int fd = 0; fd < 3; ++fd) {
      ::dup2(saved_[fd], fd);
      ::close(saved_[fd]);
      saved_[fd] = -1;
    }
  }
  // Complete only after Restore, since buffered output may not have reached the file before.
  std::string Out() const { return scratch_.Read("out"); }
  std::string Err() const { return scratch_.Read("err"); }

 private:
  void Redirect(int fd, const char* name, int flags) {
    int file = ::open((scratch_.Path() + "/" + name).c_str(), flags, 0644);
    ::dup2(file, fd);
    ::close(file);
  }
  const ScratchDirectory& scratch_;
  int saved_[3] = {-1, -1, -1};
};

int EchoProgram(ConsoleBackend* backend) {
  InitConsole(backend);
  WriteLn("Tail: " + GetCommandTail().str());
  Write("Name \x10 ");
  String name = ReadLine(20);
  WriteLn("Hello, " + name.str());
  return 3;
}

// The tail is the arguments after the first, joined by a blank. The UTF-8 input and the CP437 code
// \x10 both come out as UTF-8, and the answer appears after the prompt.
TEST(ProgramTest, RunsOnLinesWithoutATerminal) {
  ScratchDirectory scratch;
  char arg0[] = "lfx", arg1[] = "/Sa.txt", arg2[] = "/PN";
  char* argv[] = {arg0, arg1, arg2, nullptr};
  RedirectedRun run(scratch, "W\xc3\xb6rld\n");
  int code = RunConsoleProgram(3, argv, EchoProgram);
  // Done before the checks, so that their failure messages go to the real output.
  run.Restore();
  EXPECT_EQ(code, 3);
  EXPECT_EQ(run.Out(), "Tail: /Sa.txt /PN\nName ► Wörld\nHello, Wörld\n");
  EXPECT_EQ(run.Err(), "");
}

int AskingProgram(ConsoleBackend* backend) {
  InitConsole(backend);
  Write("Overwrite (Y/N)? ");
  ReadKey();
  return 0;
}

// The program wrote no line end after its question, yet the output has one, and the code is 100
// instead of the 0 that AskingProgram would return.
TEST(ProgramTest, EndedInputIsReportedOnStandardError) {
  ScratchDirectory scratch;
  char arg0[] = "lfx";
  char* argv[] = {arg0, nullptr};
  RedirectedRun run(scratch, "");
  int code = RunConsoleProgram(1, argv, AskingProgram);
  run.Restore();
  EXPECT_EQ(code, 100);
  EXPECT_EQ(run.Out(), "Overwrite (Y/N)? \n");
  EXPECT_EQ(run.Err(), "Runtime error 100: standard input ended while an answer was awaited\n");
}

}  // namespace
