// Outputs written whole or not at all: temporaries beside their targets,
// renamed into place together and in turns with other programs writing the
// same outputs, removed on every failure, on every signal that ends a
// program, and by the next program when one was killed outright; and the
// counted host operations that tests fail on purpose.
#include "platform/dos/output_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos/dos_names.h"

namespace lf::platform {

namespace {

// ---- Fault injection --------------------------------------------------

// Counted on whichever thread writes (writers of several threads write at
// once); set only while none does.
struct FaultState {
  std::atomic<int> counted[4] = {};
  FileOperation failing = FileOperation::kWrite;
  int fail_at = 0;  // 0: nothing fails
};
FaultState faults;

// Counts an operation of that kind; true when it is the one to fail.
bool Fails(FileOperation op) {
  int n = ++faults.counted[static_cast<int>(op)];
  if (faults.fail_at > 0 && op == faults.failing && n == faults.fail_at) {
    errno = EIO;
    return true;
  }
  return false;
}

// ---- Temporaries the signal handlers remove ---------------------------

// Paths are copied into fixed slots so that a handler reads them without
// allocating; a slot is live while its flag is set.
constexpr int kTemporarySlots = 8;
char temporary_paths[kTemporarySlots][PATH_MAX];
volatile std::sig_atomic_t temporary_live[kTemporarySlots];

// The signals whose default action ends the program, besides SIGKILL and
// SIGSTOP, which no handler sees, and SIGXFSZ, which is ignored.  The first
// ones the programs may handle themselves, always by ending (the terminal
// gives itself back first); the faults are raised by the instruction that
// failed.
constexpr int kEndingSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                                  SIGALRM,   SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
                                  SIGPROF,   SIGIO,   SIGABRT, SIGSYS,  SIGTRAP,
#ifdef SIGSTKFLT
                                  SIGSTKFLT,
#endif
#ifdef SIGPWR
                                  SIGPWR,
#endif
                                  SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL};
constexpr int kProgramHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// The faults that the failed instruction raises again when it is retried.
constexpr int kRetriedFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

bool OneOf(int sig, const auto& list) {
  for (int s : list) {
    if (s == sig) return true;
  }
  return false;
}

// Every ending signal, the real-time ones included.
template <class Visit>
void ForEachEndingSignal(Visit visit) {
  for (int sig : kEndingSignals) visit(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) visit(sig);
}

struct sigaction actions_before[NSIG];

void RemoveTemporaries() {
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (temporary_live[i]) ::unlink(temporary_paths[i]);
  }
}

// Removes every temporary, then lets the action that was in place before
// (the terminal's restore, or the default) end the program.  A fault the
// processor raised comes back as soon as the failed instruction runs
// again; any other signal is raised again and arrives once this handler
// returns.
extern "C" void RemoveTemporariesAndDie(int sig, siginfo_t* info, void*) {
  RemoveTemporaries();
  sigaction(sig, &actions_before[sig], nullptr);
  bool from_processor = info != nullptr && info->si_code > 0;
  if (!(from_processor && OneOf(sig, kRetriedFaults))) std::raise(sig);
}

// The signals that come from outside the program, held back while
// temporaries are made and outputs renamed.
sigset_t OutsideSignals() {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndingSignal([&](int sig) {
    if (!OneOf(sig, kFaults)) sigaddset(&set, sig);
  });
  return set;
}

// Puts the handler in place for every ending signal that still has its
// default action, and for those the programs handle by ending; an ignored
// signal stays ignored, and a handler of someone else's (a profiler's, a
// sanitizer's) stays as it is.  A file grown past the size limit then fails
// its write instead of killing the program.
void GuardTemporaries() {
  ForEachEndingSignal([](int sig) {
    struct sigaction current = {};
    sigaction(sig, nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) != 0) {
      if (current.sa_sigaction == RemoveTemporariesAndDie) return;  // in place already
      if (!OneOf(sig, kProgramHandled)) return;
    } else if (current.sa_handler == SIG_IGN) {
      return;
    } else if (current.sa_handler != SIG_DFL && !OneOf(sig, kProgramHandled)) {
      return;
    }
    actions_before[sig] = current;
    struct sigaction action = {};
    action.sa_sigaction = RemoveTemporariesAndDie;
    action.sa_flags = SA_SIGINFO;
    action.sa_mask = OutsideSignals();
    sigaction(sig, &action, nullptr);
  });
  std::signal(SIGXFSZ, SIG_IGN);
}

int RegisterTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (temporary_live[i]) continue;
    std::memcpy(temporary_paths[i], path.c_str(), path.size() + 1);
    temporary_live[i] = 1;
    return i;
  }
  return -1;  // more outputs at once than any program opens: left unguarded
}

void ForgetTemporary(Replacement& output) {
  if (output.slot >= 0) temporary_live[output.slot] = 0;
  output.slot = -1;
}

// The signals held back while outputs are renamed into place, so that the
// renames and their undoing are never cut in half.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held = OutsideSignals();
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
};

// ---- Turns, and temporaries nobody holds --------------------------------

// Outputs are put in place, and temporaries made, only while the program
// holds the lock of the directory they are written in: flock on the
// directory itself, which creates nothing (no lock file for a planted link
// to redirect) and which the system gives up when the program dies, however
// it dies.  Two compiles of the same outputs so take turns, and the files
// on disk all come from one of them.  Where the file system has no such
// locks, compiles go on without turns, as they always have.
class DirectoryTurn {
 public:
  explicit DirectoryTurn(const std::vector<std::string>& dirs) {
    struct Locked {
      int fd;
      dev_t dev;
      ino_t ino;
    };
    std::vector<Locked> found;
    for (const std::string& dir : dirs) {
      int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      struct stat st;
      if (fd < 0) continue;
      if (::fstat(fd, &st) != 0) {
        ::close(fd);
        continue;
      }
      bool again = false;
      for (const Locked& l : found) again = again || (l.dev == st.st_dev && l.ino == st.st_ino);
      if (again) {
        // One lock a directory: a second description of it would wait for
        // the first.
        ::close(fd);
        continue;
      }
      found.push_back({fd, st.st_dev, st.st_ino});
    }
    // Always in the same order, so that two programs whose outputs lie in
    // the same two directories never wait for each other.
    std::sort(found.begin(), found.end(), [](const Locked& a, const Locked& b) {
      return a.dev != b.dev ? a.dev < b.dev : a.ino < b.ino;
    });
    held_ = true;
    for (const Locked& l : found) {
      int result;
      do {
        result = ::flock(l.fd, LOCK_EX);
      } while (result != 0 && errno == EINTR);
      held_ = held_ && result == 0;
      fds_.push_back(l.fd);
    }
    held_ = held_ && !fds_.empty();
  }
  ~DirectoryTurn() {
    for (int fd : fds_) ::close(fd);
  }
  DirectoryTurn(const DirectoryTurn&) = delete;
  DirectoryTurn& operator=(const DirectoryTurn&) = delete;

  // True when every directory is locked: no other program is making a
  // temporary or putting an output in place there.
  bool Held() const { return held_; }

 private:
  std::vector<int> fds_;
  bool held_ = false;
};

// The temporaries of a target are its name, hidden, with six characters
// after it ("." + base + ".x3Kq9a"); a previous file's second name during
// the renames adds "-old".  Names cut to the 200 characters a temporary
// keeps of its target.
std::string TemporaryPrefix(const std::string& base) {
  return "." + base.substr(0, 200) + ".";
}

bool IsTemporaryOf(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = name.substr(prefix.size());
  if (rest.size() == 10 && rest.substr(6) == "-old") rest = rest.substr(0, 6);
  if (rest.size() != 6) return false;
  for (char c : rest) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// Removes the temporaries of `base` in `dir` that no living program holds:
// a program killed outright (SIGKILL, a power cut) could not remove them
// itself.  A live one is locked by its program, and is left alone; so are
// links, and anything that is not a plain file.  Called only with the
// directory's turn held, so that no temporary is caught between its making
// and its lock, and no second name between its making and its removal.
void RemoveAbandonedTemporaries(const std::string& dir, const std::string& base) {
  DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
  if (listing == nullptr) return;
  const std::string prefix = TemporaryPrefix(base);
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTemporaryOf(entry->d_name, prefix)) continue;
    int fd = ::openat(::dirfd(listing), entry->d_name,
                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(listing);
}

// The permissions a new file gets: what the umask leaves of 0666.
mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void FailFileOperation(FileOperation op, int n) {
  for (std::atomic<int>& counted : faults.counted) counted = 0;
  faults.failing = op;
  faults.fail_at = n;
}

int FileOperationCount(FileOperation op) {
  return faults.counted[static_cast<int>(op)];
}

bool WriteBytes(std::FILE* file, const void* data, std::size_t size) {
  if (Fails(FileOperation::kWrite)) return false;
  return std::fwrite(data, 1, size, file) == size;
}

bool WriteBytesAt(int fd, const void* data, std::size_t size, std::uint64_t offset) {
  if (Fails(FileOperation::kWrite)) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;  // a file past its size limit, a full disk: errno says
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

void ReserveRoom(int fd, std::uint64_t size) {
#if defined(FALLOC_FL_KEEP_SIZE) && !defined(__EMSCRIPTEN__)
  ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
#else
  (void)fd;
  (void)size;
#endif
}

bool FlushBytes(std::FILE* file, bool to_disk) {
  if (Fails(FileOperation::kFlush)) return false;
  if (std::fflush(file) != 0) return false;
  return !to_disk || ::fsync(::fileno(file)) == 0;
}

bool CloseStream(std::FILE* file) {
  bool fails = Fails(FileOperation::kClose);
  int saved = errno;
  bool closed = std::fclose(file) == 0;
  if (fails) errno = saved;
  return closed && !fails;
}

bool RenamePath(const std::string& from, const std::string& to) {
  if (Fails(FileOperation::kRename)) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::FILE* BeginReplacement(std::string_view dos_name, const char* mode, Replacement& output,
                            int& dos_error) {
  output = Replacement{};
  output.target = OutputPath(dos_name);
  struct stat st;
  if (::lstat(output.target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)) {  // a directory, or a loop of links
      dos_error = ioAccessDenied;
      return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
      output.in_place = true;
      return OpenInPlace(dos_name, mode, dos_error);
    }
    output.existed = true;
  }
  std::string dir, base;
  SplitPath(output.target, dir, base);
  if (base.empty()) {  // a name ending in a backslash names a directory
    dos_error = DosOpenError(::access(dir.c_str(), F_OK) == 0 ? EISDIR : ENOENT, output.target);
    return nullptr;
  }
  // A hidden name beside the target, on the same file system, so that the
  // rename is one step; its own permissions are those the file will have.
  std::string pattern = dir + TemporaryPrefix(base) + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  GuardTemporaries();
  int fd = -1;
  {
    DirectoryTurn turn({dir});
    if (turn.Held()) RemoveAbandonedTemporaries(dir, base);
    // A signal between the creation and the registration would leave the
    // temporary behind.
    HeldSignals held;
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
      output.slot = RegisterTemporary(name.data());
      // Locked before the turn ends, so that no other program takes it for
      // abandoned; a second descriptor keeps the lock after the stream is
      // closed, until the temporary is renamed or removed.
      ::flock(fd, LOCK_EX | LOCK_NB);
      output.lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    }
  }
  if (fd < 0) {
    dos_error = DosOpenError(errno, output.target);
    return nullptr;
  }
  output.temp = name.data();
  ::fchmod(fd, output.existed ? (st.st_mode & 07777) : NewFileMode());
  std::FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) {
    ::close(fd);
    AbandonReplacement(output);
    dos_error = ioAccessDenied;
  }
  return file;
}

int DosCommitError(int err) {
  return err == EACCES || err == EPERM || err == EROFS ? ioAccessDenied : ioWriteError;
}

void AbandonReplacement(Replacement& output) {
  if (!output.temp.empty()) ::unlink(output.temp.c_str());
  output.temp.clear();
  ForgetTemporary(output);
  if (output.lock >= 0) ::close(output.lock);
  output.lock = -1;
}

int CommitReplacements(Replacement* const* outputs, int count) {
  std::vector<std::string> dirs;
  for (int i = 0; i < count; ++i) {
    if (outputs[i]->in_place || outputs[i]->temp.empty()) continue;
    std::string dir, base;
    SplitPath(outputs[i]->target, dir, base);
    dirs.push_back(dir);
  }
  // Taken before the signals are held, so that a program waiting for its
  // turn can still be interrupted.
  DirectoryTurn turn(dirs);
  HeldSignals held;
  // A previous file keeps a second name until every output is in place, so
  // that it can be put back.  Where the file system gives no second name,
  // that output goes last: nothing after it can fail.
  std::vector<std::string> kept(count);
  std::vector<int> order;
  for (int i = 0; i < count; ++i) {
    Replacement& output = *outputs[i];
    if (output.in_place || output.temp.empty() || !output.existed) continue;
    std::string name = output.temp + "-old";
    if (::link(output.target.c_str(), name.c_str()) == 0) kept[i] = name;
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < count; ++i) {
      bool last = outputs[i]->existed && kept[i].empty();
      if (last == (pass == 1)) order.push_back(i);
    }
  }
  int failed = -1;
  std::size_t done = 0;
  for (; done < order.size(); ++done) {
    Replacement& output = *outputs[order[done]];
    if (output.in_place || output.temp.empty()) continue;
    if (!RenamePath(output.temp, output.target)) {
      failed = order[done];
      break;
    }
    output.temp.clear();
  }
  int saved = errno;
  if (failed >= 0) {
    // Back as they were: previous files under their names, new ones gone.
    while (done-- > 0) {
      int i = order[done];
      Replacement& output = *outputs[i];
      if (output.in_place) continue;
      if (!kept[i].empty()) {
        if (std::rename(kept[i].c_str(), output.target.c_str()) == 0) kept[i].clear();
      } else if (!output.existed) {
        ::unlink(output.target.c_str());
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    if (!kept[i].empty()) ::unlink(kept[i].c_str());
    AbandonReplacement(*outputs[i]);
  }
  errno = saved;
  return failed;
}

}  // namespace lf::platform
