// Outputs written whole or not at all: temporaries beside their targets,
// renamed into place together, removed on every failure and on the signals
// that end a program; and the counted host operations that tests fail on
// purpose.
#include "platform/dos/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

struct FaultState {
  int counted[4] = {};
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

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int kCleanedCount = sizeof kCleanedSignals / sizeof kCleanedSignals[0];
struct sigaction actions_before[kCleanedCount];

void RemoveTemporaries() {
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (temporary_live[i]) ::unlink(temporary_paths[i]);
  }
}

// Removes every temporary, then lets the action that was in place before
// (the terminal's restore, or the default) end the program: the signal is
// raised again and arrives once this handler returns.
extern "C" void RemoveTemporariesAndDie(int sig) {
  RemoveTemporaries();
  for (int i = 0; i < kCleanedCount; ++i) {
    if (kCleanedSignals[i] == sig) sigaction(sig, &actions_before[i], nullptr);
  }
  std::raise(sig);
}

// Puts the handler in place for every signal that is not ignored (one that
// is stays ignored), unless it is there already; a file grown past the
// size limit then fails its write instead of killing the program.
void GuardTemporaries() {
  for (int i = 0; i < kCleanedCount; ++i) {
    struct sigaction current = {};
    sigaction(kCleanedSignals[i], nullptr, &current);
    if (current.sa_handler == RemoveTemporariesAndDie || current.sa_handler == SIG_IGN) continue;
    actions_before[i] = current;
    struct sigaction action = {};
    action.sa_handler = RemoveTemporariesAndDie;
    sigemptyset(&action.sa_mask);
    sigaction(kCleanedSignals[i], &action, nullptr);
  }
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
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kCleanedSignals) sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
};

// The permissions a new file gets: what the umask leaves of 0666.
mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void FailFileOperation(FileOperation op, int n) {
  faults = FaultState{};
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
  std::string pattern = dir + "." + base.substr(0, 200) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  GuardTemporaries();
  int fd = -1;
  {
    // A signal between the creation and the registration would leave the
    // temporary behind.
    HeldSignals held;
    fd = ::mkstemp(name.data());
    if (fd >= 0) output.slot = RegisterTemporary(name.data());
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
}

int CommitReplacements(Replacement* const* outputs, int count) {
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
