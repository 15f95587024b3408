// The compiler as a process, ended by a signal or by the file size limit
// while its outputs are being written: the previous database and index stay
// byte for byte and no temporary file is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "tests/compiler/lfx_session.h"
#include "tests/support/golden.h"

namespace {

const std::string& kConfig = kConfigLines;
const std::string kOld = "the previous file";

// Starts lfx with the arguments in the current directory, its output gone;
// `file_limit` > 0 sets the size limit of the files it writes.
pid_t StartLfx(const std::vector<std::string>& args, rlim_t file_limit = 0) {
  std::string lfx = std::string(LF_BINARY_DIR) + "/compiler/lfx";
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  // As a shell starts a command in the foreground: a test run from a
  // background job would otherwise hand on SIGINT and SIGQUIT ignored.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) std::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  rlimit no_core = {0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (file_limit > 0) {
    rlimit limit = {file_limit, file_limit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::vector<char*> argv = {const_cast<char*>(lfx.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(lfx.c_str(), argv.data());
  ::_exit(127);
}

int Temporaries(const ScratchDirectory& scratch) {
  int count = 0;
  for (const std::string& name : scratch.Entries()) count += name[0] == '.';
  return count;
}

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
// signal comes.
TEST_F(OutputsTest, ASignalMidCompileRemovesTheTemporaries) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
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
