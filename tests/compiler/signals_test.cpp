// The compiler as a process, ended by a signal or by the file size limit
// while its outputs are being written: the previous database and index stay
// byte for byte and no temporary file is left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "tests/compiler/lfx_process.h"
#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

namespace {

const std::string& kConfig = kConfigLines;
const std::string kOld = "the previous file";

bool TemporaryPresent(const ScratchDirectory& scratch) {
  return Temporaries(scratch) > 0;
}

class OutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("help.txt", ":Welcome\r\nRead the \\Topics\\ first\r\n:Topics\r\nBack\r\n");
    scratch_.Write("lfx.cfg", kConfig);
    scratch_.Write("HELP.HYP", kOld);
    scratch_.Write("HELP.HYX", kOld);
  }
  void ExpectOldOutputsAndNoTemporary() {
    EXPECT_EQ(scratch_.Read("HELP.HYP"), kOld);
    EXPECT_EQ(scratch_.Read("HELP.HYX"), kOld);
    EXPECT_FALSE(TemporaryPresent(scratch_));
  }
  ScratchDirectory scratch_;
};

// The listing goes to LPT1, here a pipe nobody reads: opening it waits,
// with the temporaries of database and index already written to, until the
// signal comes.  Every signal that ends a program by default: those a
// terminal sends, the timers and the CPU limit (SIGXCPU from ulimit -t),
// the user's and the real-time ones, and the faults.
TEST_F(OutputsTest, ASignalMidCompileRemovesTheTemporaries) {
  std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,   SIGQUIT,      SIGPIPE, SIGALRM,
                              SIGUSR1, SIGUSR2, SIGXCPU,  SIGVTALRM,    SIGPROF, SIGIO,
                              SIGABRT, SIGSYS,  SIGTRAP,  SIGSEGV,      SIGBUS,  SIGFPE,
                              SIGILL,  SIGPWR,  SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer's own handler for these faults stays in place: it reports
  // them and ends the program its own way.
  std::erase_if(signals, [](int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE; });
#endif
  for (int sig : signals) {
    SCOPED_TRACE(strsignal(sig));
    SetUp();
    ::unlink("LPT1");
    ASSERT_EQ(::mkfifo("LPT1", 0644), 0);
    pid_t pid =
        StartLfx({"/Shelp.txt", "/Dhelp.hyp", "/Ihelp.hyx", "/PY", "/ES", "/Clfx.cfg", "/BN"});
    ASSERT_GT(pid, 0);
    // Both temporaries there: the compile waits at the printer.  A loaded
    // machine may take seconds to get that far, so the wait is long.
    for (int i = 0; i < 3000 && Temporaries(scratch_) < 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(Temporaries(scratch_), 2) << "the compile never began its outputs";
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    ExpectOldOutputsAndNoTemporary();
  }
}

// A database past the limit fails as a full disk does: the write error,
// not a death by SIGXFSZ.
TEST_F(OutputsTest, AFileGrownPastTheSizeLimitIsAWriteError) {
  std::string source;
  for (int f = 1; f <= 40; ++f) {
    source += ":F" + std::to_string(f) + "\r\nsee \\F" + std::to_string(f % 40 + 1) + "\\\r\n";
  }
  scratch_.Write("help.txt", source);
  pid_t pid =
      StartLfx({"/Shelp.txt", "/Dhelp.hyp", "/Ihelp.hyx", "/PN", "/ES", "/Clfx.cfg", "/BN"}, 2048);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 101);
  ExpectOldOutputsAndNoTemporary();
}

}  // namespace
