// The compiler as a process of its own, for the tests of what happens
// around it: signals, other compiles of the same outputs, a kill.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/golden.h"

// Starts lfx with the arguments in the current directory, its output gone;
// `file_limit` > 0 sets the size limit of the files it writes.
inline pid_t StartLfx(const std::vector<std::string>& args, rlim_t file_limit = 0) {
  std::string lfx = std::string(LF_BINARY_DIR) + "/compiler/lfx";
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  // As a shell starts a command in the foreground: a test run from a
  // background job would otherwise hand on SIGINT and SIGQUIT ignored.
  for (int sig = 1; sig < NSIG; ++sig) std::signal(sig, SIG_DFL);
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

// Waits for the process: its wait status.
inline int WaitFor(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid ? status : -1;
}

// The hidden files of the directory: the temporaries outputs left.
inline int Temporaries(const ScratchDirectory& scratch) {
  int count = 0;
  for (const std::string& name : scratch.Entries()) count += name[0] == '.';
  return count;
}
