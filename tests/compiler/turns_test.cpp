// Compiles of the same outputs side by side: they take turns, so the
// database and index on disk always come from one compile; and what a
// compile killed outright leaves is removed by the next compile of the same
// outputs, never what a compile still running holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/compiler/lfx_process.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

namespace {

const std::vector<std::string> kCompile = {"/Shelp.txt", "/Dhelp.hyp", "/Ihelp.hyx", "/PN",
                                           "/ES",        "/Clfx.cfg",  "/BN"};
// The same, with the listing on the printer: LPT1 made a pipe nobody reads
// keeps it waiting with both temporaries written to.
const std::vector<std::string> kCompileWaiting = {"/Shelp.txt", "/Dhelp.hyp", "/Ihelp.hyx", "/PY",
                                                  "/ES",        "/Clfx.cfg",  "/BN"};

class TurnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("help.txt", ":Welcome\r\nRead the \\Topics\\ first\r\n:Topics\r\nBack\r\n");
    scratch_.Write("lfx.cfg", kConfigLines);
  }

  // Starts a compile that waits at the printer, once both its temporaries
  // are there.
  pid_t StartWaitingCompile() {
    ::unlink("LPT1");
    if (::mkfifo("LPT1", 0644) != 0) return -1;
    int before = Temporaries(scratch_);
    pid_t pid = StartLfx(kCompileWaiting);
    // A loaded machine may take seconds to get that far.
    for (int i = 0; i < 3000 && Temporaries(scratch_) < before + 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid;
  }

  ScratchDirectory scratch_;
};

TEST_F(TurnsTest, TheNextCompileRemovesWhatAKilledOneLeft) {
  pid_t pid = StartWaitingCompile();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(Temporaries(scratch_), 2) << "the compile never began its outputs";
  ::kill(pid, SIGKILL);
  int status = WaitFor(pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ASSERT_EQ(Temporaries(scratch_), 2) << "no handler runs on SIGKILL";

  status = WaitFor(StartLfx(kCompile));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Temporaries(scratch_), 0);
  EXPECT_EQ(scratch_.Read("HELP.HYP").size(), 80u * 6);
  EXPECT_EQ(scratch_.Read("HELP.HYX").size(), 38u * 2);
}

TEST_F(TurnsTest, ARunningCompilesTemporariesAreLeftAlone) {
  pid_t waiting = StartWaitingCompile();
  ASSERT_GT(waiting, 0);
  ASSERT_EQ(Temporaries(scratch_), 2) << "the compile never began its outputs";

  int status = WaitFor(StartLfx(kCompile));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Temporaries(scratch_), 2) << "the waiting compile's temporaries are its own";
  EXPECT_EQ(scratch_.Read("HELP.HYP").size(), 80u * 6);

  ::kill(waiting, SIGTERM);
  status = WaitFor(waiting);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(Temporaries(scratch_), 0);
}

// Eight compiles of eight sources, all writing OUT.HYP and OUT.HYX at once,
// round after round: whatever the order, the pair on disk is one compile's
// database beside the same compile's index.
TEST(TurnsStressTest, EightCompilesOfOneOutputLeaveAMatchingPair) {
  constexpr int kCompiles = 8;
  constexpr int kRounds = 60;
  ScratchDirectory scratch;
  scratch.Write("lfx.cfg", kConfigLines);
  struct Pair {
    std::string database, index;
  };
  std::vector<Pair> expected;
  for (int k = 0; k < kCompiles; ++k) {
    // Each source its own number of frames, with tags of its own.
    std::string source;
    for (int f = 0; f <= k; ++f) {
      std::string tag = "S" + std::to_string(k) + "F" + std::to_string(f);
      source += ":" + tag + "\r\nFrame " + tag + " of source " + std::to_string(k) + ".\r\n";
    }
    std::string name = "src" + std::to_string(k);
    scratch.Write(name + ".txt", source);
    int status = WaitFor(StartLfx({"-c", "lfx.cfg", name + ".txt"}));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    expected.push_back({scratch.Read(name + ".HYP"), scratch.Read(name + ".HYX")});
  }

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<pid_t> compiles;
    for (int k = 0; k < kCompiles; ++k) {
      compiles.push_back(StartLfx({"-c", "lfx.cfg", "-o", "OUT.HYP", "--index", "OUT.HYX",
                                   "src" + std::to_string(k) + ".txt"}));
    }
    for (pid_t pid : compiles) {
      int status = WaitFor(pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    Pair on_disk = {scratch.Read("OUT.HYP"), scratch.Read("OUT.HYX")};
    int from = -1;
    for (int k = 0; k < kCompiles; ++k) {
      if (expected[k].database == on_disk.database) from = k;
    }
    ASSERT_GE(from, 0) << "a database no compile wrote";
    ASSERT_EQ(on_disk.index, expected[from].index)
        << "the database of source " << from << " beside another compile's index";
    ASSERT_EQ(Temporaries(scratch), 0);
  }
}

}  // namespace
