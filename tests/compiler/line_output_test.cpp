// The compiler without a terminal: messages as plain lines in order, and a
// clear end when it would have to ask and standard input has ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "compiler/driver.h"
#include "platform/base/halt.h"
#include "platform/dos/dos_names.h"
#include "platform/screen/line/line_backend.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::compiler;

namespace {

// Runs the compiler's entry point inside the test process, with a pipe as its input and a
// temporary file as its output, then checks the exit code and the text. A test hands a command
// tail and the scripted answers to RunOnLines and examines the LineRun it gets back; the fixture
// has put a source and a configuration file in place before that. The report of a halt is read
// through LastHaltReport, not from the output.
struct LineRun {
  int code;
  std::string output;
};

// Runs the compiler on the line backend with `input` as its whole standard
// input; the output is read back from a file.
LineRun RunOnLines(const std::string& tail, const std::string& input) {
  int in[2];
  EXPECT_EQ(pipe(in), 0);
  // Nothing reads the pipe yet, so the input must fit its buffer or this write would block.
  // Closing the write end afterwards lets the compiler meet end of input after the last answer.
  EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(in[1]);
  FILE* out = std::tmpfile();
  LineRun run;
  {
    LineBackend backend(in[0], fileno(out));
    SetCommandTail(tail);
    run.code = RunProgram([&] { return LfxMain(&backend); });
    // The backend writes to the descriptor, past the stdio buffer of `out`, so it is shut down
    // before the file is rewound and read.
    backend.Shutdown();
  }
  close(in[0]);
  std::fflush(out);
  std::rewind(out);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) {
    run.output.append(buffer, n);
  }
  std::fclose(out);
  return run;
}

class LineOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write(
        "help.txt",
        ":Welcome\r\nRead the \\Topics\\ first\r\n:Topics\r\nBack to \\Welcome\\ now\r\n");
    scratch_.Write("lfx.cfg", "0\n7\n0\n15\n1\n14\n15\n1\n2\n");
  }
  ScratchDirectory scratch_;
};

TEST_F(LineOutputTest, CompleteOptionsGivePlainLinesInOrder) {
  LineRun run = RunOnLines("/Shelp.txt", "");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.output,
            "  Command: LFX120 /SHELP.TXT /DHELP.HYP /IHELP.HYX /PN /ES /CLFX.CFG\n"
            "Using default window information in LFX.CFG\n"
            "Default window border is double line.\n"
            "\n"
            "Lanternfolio Compiler Version 1.20\n"
            "\n");
  // Seven records of 80 bytes: one before the frames, then for both frames a header, a text line
  // and a record for the button, 1 + 3 + 3.
  EXPECT_EQ(scratch_.Read("HELP.HYP").size(), 80u * 7);
}

TEST_F(LineOutputTest, MissingSourceSaysSoAndEndsWithCode1) {
  LineRun run = RunOnLines("/Snope.txt", "");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.output.find("Source text file (NOPE.TXT) not found.\n"
                            "HyperText Compiler terminating with code 1\n"),
            std::string::npos)
      << run.output;
}

TEST_F(LineOutputTest, AnswersReadAsLines) {
  // Six answers, three of them blank; a blank line has to count as an answer.
  LineRun run = RunOnLines("/BN", "help.txt\n\n\nn\ns\n\n");
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output.find("Please press"), std::string::npos) << "line ends are no wrong keys";
  EXPECT_NE(run.output.find("Lanternfolio Compiler Version 1.20"), std::string::npos);
}

TEST_F(LineOutputTest, InputEndedWhileAskingEndsClearly) {
  // One blank answer and then the end of input, so a later question finds nothing to read.
  LineRun run = RunOnLines("/SHELP.TXT /PY", "\n");
  EXPECT_EQ(run.code, ioReadError);
  EXPECT_NE(LastHaltReport().find("standard input ended while an option was being asked for"),
            std::string::npos)
      << LastHaltReport();
  EXPECT_FALSE(scratch_.Exists("HELP.HYP")) << "nothing created";
}

}  // namespace
