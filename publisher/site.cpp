#include "publisher/site.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <set>

#include "platform/dos/output_files.h"

namespace lf::publisher {

namespace {

constexpr int kHeldSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

std::string Joined(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

void Say(std::FILE* err, const std::string& line) {
  std::fprintf(err, "lfweb: %s\n", line.c_str());
}

std::string Why() {
  return std::strerror(errno);
}

// The directory and the ones above it, as mkdir -p makes them.
bool MakeDirectories(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An open descriptor, closed when it goes.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int f) : fd(f) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The signals that end a publish are held from the lock on, and looked at
// between files: a publish cut short removes its temporaries first, then the
// signal ends it as it would have.  A file grown past the size limit fails
// its write, as on a full disk, instead of killing the program.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kHeldSignals) sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &before_);
    std::signal(SIGXFSZ, SIG_IGN);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  static bool Pending() {
    sigset_t pending;
    sigpending(&pending);
    for (int sig : kHeldSignals) {
      if (sigismember(&pending, sig) == 1) return true;
    }
    return false;
  }

 private:
  sigset_t before_;
};

// Takes the directory's lock, waiting for a publish that holds it.  The lock
// file is never followed through a link, and the one locked is checked to be
// the one the name still gives (another publish may have replaced a link).
int TakeLock(int dir_fd, const std::string& directory, std::FILE* err, Descriptor& lock) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::openat(dir_fd, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EISDIR) {
      Say(err, Shown(Joined(directory, kLockName)) + " is a directory: lfweb keeps its lock there");
      return exitDirectory;
    }
    if (fd < 0 && errno != ELOOP) {
      Say(err, "cannot make the lock " + Shown(Joined(directory, kLockName)) + ": " + Why());
      return exitWriteFailed;
    }
    struct stat st, now;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      // A link (or a pipe) where the lock goes: replaced, never followed.
      if (fd >= 0) ::close(fd);
      ::unlinkat(dir_fd, kLockName, 0);
      continue;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      Say(err, "waiting for another publish into " + Shown(directory));
      ::flock(fd, LOCK_EX);
    }
    if (::fstatat(dir_fd, kLockName, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
        now.st_dev == st.st_dev) {
      lock.fd = fd;
      return exitPublished;
    }
    ::close(fd);
  }
  Say(err, "cannot take the lock " + Shown(Joined(directory, kLockName)));
  return exitWriteFailed;
}

// Removes a directory of temporaries and what it holds, following no link.
void RemoveStaging(int dir_fd, const std::string& name) {
  const int fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    if (DIR* dir = ::fdopendir(fd)) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string inner = entry->d_name;
        if (inner != "." && inner != "..") ::unlinkat(fd, inner.c_str(), 0);
      }
      ::closedir(dir);
    } else {
      ::close(fd);
    }
  }
  ::unlinkat(dir_fd, name.c_str(), AT_REMOVEDIR);
}

// What an earlier publish cut short left behind: no publish runs now (the
// lock is held), so every directory of temporaries is stale.
void RemoveStaleStaging(int dir_fd) {
  const int fd = ::dup(dir_fd);
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (dir == nullptr) {
    if (fd >= 0) ::close(fd);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(kStagingPrefix, 0) == 0) stale.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) {
    struct stat st;
    if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      RemoveStaging(dir_fd, name);
    } else {
      ::unlinkat(dir_fd, name.c_str(), 0);
    }
  }
}

// A name the manifest may hold: a plain file name of the directory.
bool PlainName(const std::string& name) {
  return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

// The names the last publish wrote; none when there is no manifest, or a
// link stands in its place (which is not followed).
std::set<std::string> ReadManifest(int dir_fd) {
  std::set<std::string> names;
  Descriptor file(::openat(dir_fd, kManifestName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return names;
  std::string text;
  char block[4096];
  for (ssize_t n; (n = ::read(file.fd, block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(n));
  }
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (PlainName(line)) names.insert(line);
    start = end + 1;
  }
  return names;
}

std::string ManifestText(const std::vector<SiteFile>& files) {
  std::vector<std::string> names;
  for (const SiteFile& file : files) names.push_back(file.name);
  std::sort(names.begin(), names.end());
  std::string text = "# The files lfweb wrote in its last publish here; it replaces only these.\n";
  for (const std::string& name : names) text += name + "\n";
  return text;
}

// Writes one file into the directory of temporaries, through the counted
// operations lfx's outputs use, and takes it to the disk.
bool WriteTemporary(int stage_fd, const SiteFile& file) {
  const int fd = ::openat(stage_fd, file.name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) {
    ::close(fd);
    return false;
  }
  bool written = platform::WriteBytes(stream, file.bytes.data(), file.bytes.size()) &&
                 platform::FlushBytes(stream, true);
  const int saved = errno;
  const bool closed = platform::CloseStream(stream);
  if (!written) errno = saved;
  return written && closed;
}

}  // namespace

std::string Shown(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool c1 = c == 0xC2 && i + 1 < name.size() &&
                    static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(name[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1) {
      const int count = c1 ? 2 : 1;
      for (int k = 0; k < count; ++k, ++i) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(name[i]));
        out += hex;
      }
      --i;
      continue;
    }
    out += name[i];
  }
  return out;
}

int PublishSite(const std::string& directory, const std::vector<SiteFile>& given, bool force,
                std::FILE* err) {
  if (!MakeDirectories(directory)) {
    Say(err, "cannot make the directory " + Shown(directory) + ": " + Why());
    return exitNotFound;
  }
  Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) {
    Say(err, "cannot open the directory " + Shown(directory) + ": " + Why());
    return exitNotFound;
  }
  Descriptor lock;
  if (int code = TakeLock(dir.fd, directory, err, lock); code != exitPublished) return code;
  HeldSignals held;
  RemoveStaleStaging(dir.fd);

  const std::set<std::string> before = ReadManifest(dir.fd);
  std::vector<SiteFile> files = given;
  files.push_back({kManifestName, ManifestText(given)});

  // Every name is looked at before anything is written: a publish that
  // cannot be whole writes nothing.
  std::vector<bool> existed(files.size(), false);
  int code = exitPublished;
  std::vector<std::string> in_the_way;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const SiteFile& file = files[i];
    const std::string shown = Shown(Joined(directory, file.name));
    struct stat st;
    if (::fstatat(dir.fd, file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      Say(err, shown + " is a directory: lfweb writes a file of that name");
      code = exitDirectory;
      continue;
    }
    existed[i] = true;
    const bool own = file.name == kManifestName || (S_ISREG(st.st_mode) && before.count(file.name));
    const bool same = S_ISREG(st.st_mode) && file.source_inode != 0 &&
                      st.st_ino == file.source_inode && st.st_dev == file.source_device;
    if (own || same || force) continue;
    in_the_way.push_back(S_ISLNK(st.st_mode)
                             ? shown + " is a symbolic link: not followed, kept as it is"
                             : shown + " was not written by lfweb: kept as it is");
  }
  if (code != exitPublished) return code;
  if (!in_the_way.empty()) {
    for (const std::string& line : in_the_way) Say(err, line);
    Say(err, "nothing published: --force replaces what is in the way");
    return exitInTheWay;
  }

  std::string stage_path = Joined(directory, std::string(kStagingPrefix) + "XXXXXX");
  std::vector<char> pattern(stage_path.begin(), stage_path.end());
  pattern.push_back('\0');
  if (::mkdtemp(pattern.data()) == nullptr) {
    Say(err, "cannot write in " + Shown(directory) + ": " + Why());
    return exitWriteFailed;
  }
  stage_path = pattern.data();
  const std::string stage_name = stage_path.substr(stage_path.rfind('/') + 1);
  auto give_up = [&] { RemoveStaging(dir.fd, stage_name); };
  Descriptor stage(::open(stage_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  for (const SiteFile& file : files) {
    if (stage.fd < 0 || !WriteTemporary(stage.fd, file)) {
      Say(err, "cannot write " + Shown(Joined(directory, file.name)) + ": " + Why() +
                   "; the site is as it was");
      give_up();
      return exitWriteFailed;
    }
    if (HeldSignals::Pending()) {
      give_up();
      return exitWriteFailed;
    }
  }

  std::vector<platform::Replacement> outputs(files.size());
  std::vector<platform::Replacement*> pointers;
  for (std::size_t i = 0; i < files.size(); ++i) {
    outputs[i].target = Joined(directory, files[i].name);
    outputs[i].temp = Joined(stage_path, files[i].name);
    outputs[i].existed = existed[i];
    pointers.push_back(&outputs[i]);
  }
  const int failed = platform::CommitReplacements(pointers.data(), static_cast<int>(files.size()));
  if (failed >= 0) {
    Say(err, "cannot put " + Shown(outputs[failed].target) + " in place: " + Why() +
                 "; the site is as it was");
    give_up();
    return exitWriteFailed;
  }
  ::fsync(dir.fd);
  give_up();

  // What the last publish wrote and this one did not (a frame gone, a
  // database renamed) would be a stale page: it goes.
  std::set<std::string> now;
  for (const SiteFile& file : files) now.insert(file.name);
  for (const std::string& name : before) {
    struct stat st;
    if (now.count(name) || ::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) ::unlinkat(dir.fd, name.c_str(), 0);
  }
  return exitPublished;
}

}  // namespace lf::publisher
