// Fault walks: a whole compile (batch file, listing and messages on the
// printer, database and index) run again and again, failing the first, then
// the second, then the n-th write, flush, rename and close of a file being
// written, until a run meets no fault.  Every run that meets one must end
// with the write error's code and its report, leave the previous database
// and index byte for byte (or none where there was none), a batch file
// either old or whole, and no temporary file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

using namespace lf::platform;
using namespace lf::compiler;

namespace {

const std::string& kConfig = kConfigLines;
// Two frames, a warning (Welcome is never referenced) and enough lines for
// several printer lines.
const std::string kSource =
    ":Welcome\r\nRead the \\Topics\\ first\r\n:Topics\r\nBack\r\nand more\r\n";
const std::string kTail = "/Shelp.txt /Dhelp.hyp /Ihelp.hyx /PY /EB /Clfx.cfg /BY";
const std::string kBatchLine = "LFX120 /SHELP.TXT /DHELP.HYP /IHELP.HYX /PY /EB /CLFX.CFG /BN\r\n";
const std::string kOld = "the previous file";

struct Walk {
  FileOperation op;
  const char* name;
};
const Walk kWalks[] = {{FileOperation::kWrite, "write"},
                       {FileOperation::kFlush, "flush"},
                       {FileOperation::kRename, "rename"},
                       {FileOperation::kClose, "close"}};

// One compile with the n-th operation of the walk failing; answers how many
// operations of that kind the run made.
int RunFailing(const Walk& walk, int n, bool old_outputs) {
  ScratchDirectory scratch;
  scratch.Write("help.txt", kSource);
  scratch.Write("lfx.cfg", kConfig);
  scratch.Write("HELPYB.BAT", kOld);
  if (old_outputs) {
    scratch.Write("HELP.HYP", kOld);
    scratch.Write("HELP.HYX", kOld);
  }
  LfxSession session(kTail);
  session.backend.TypeKeys("y\r");  // the batch file under its default name
  FailFileOperation(walk.op, n);
  int code = RunProgram([&] { return LfxMain(&session.backend); });
  int counted = FileOperationCount(walk.op);
  FailFileOperation(walk.op, 0);
  SCOPED_TRACE(std::string(walk.name) + " " + std::to_string(n) +
               (old_outputs ? " over old outputs" : " in a fresh directory"));

  const std::string batch = scratch.Read("HELPYB.BAT");
  EXPECT_TRUE(batch == kOld || batch == kBatchLine) << batch;
  for (const std::string& name : scratch.Entries()) {
    EXPECT_NE(name[0], '.') << "a temporary left behind: " << name;
  }
  if (counted < n) {  // no fault met: the compile is whole
    EXPECT_EQ(code, kExitCompiled) << session.Written() << LastHaltReport();
    EXPECT_EQ(scratch.Read("HELP.HYP").size(), 80u * 7);
    EXPECT_EQ(scratch.Read("HELP.HYX").size(), 38u * 2);
    EXPECT_EQ(batch, kBatchLine);
    return counted;
  }
  EXPECT_EQ(code, ioWriteError) << LastHaltReport();
  EXPECT_EQ(LastHaltReport().rfind("Runtime error 101: ", 0), 0u) << LastHaltReport();
  EXPECT_NE(LastHaltReport().find("disk write error"), std::string::npos) << LastHaltReport();
  if (old_outputs) {
    EXPECT_EQ(scratch.Read("HELP.HYP"), kOld);
    EXPECT_EQ(scratch.Read("HELP.HYX"), kOld);
  } else {
    EXPECT_FALSE(scratch.Exists("HELP.HYP"));
    EXPECT_FALSE(scratch.Exists("HELP.HYX"));
  }
  return counted;
}

TEST(FaultWalkTest, EveryFailingFileOperationLeavesThePreviousOutputs) {
  int points = 0;
  for (bool old_outputs : {true, false}) {
    for (const Walk& walk : kWalks) {
      int n = 1;
      // Bounded so that a compile that never stops counting cannot hang the walk.
      for (; n < 1000 && RunFailing(walk, n, old_outputs) >= n; ++n) {
      }
      ASSERT_LT(n, 1000) << walk.name;
      EXPECT_GT(n, 1) << "no " << walk.name << " at all";
      if (old_outputs) points += n - 1;
      std::printf("fault walk (%s): %d %s points\n", old_outputs ? "over old outputs" : "fresh",
                  n - 1, walk.name);
    }
  }
  std::printf("fault walk: %d injection points in a whole compile\n", points);
  RecordProperty("injection_points", points);
}

}  // namespace
