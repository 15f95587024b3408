// DOS names on the host: case-insensitive lookup, where an output of a name
// is written, the same-file test, and the run-time I/O error report.
#include "platform/dos/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/halt.h"

namespace lf::platform {

namespace {

char FoldCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Equal without regard to the case of the letters a to z, as DOS compared names.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// The DOS name in host form: no drive letter, slashes for backslashes.
std::string HostForm(std::string_view dos_name) {
  if (dos_name.size() >= 2 && dos_name[1] == ':' &&
      ((dos_name[0] >= 'A' && dos_name[0] <= 'Z') || (dos_name[0] >= 'a' && dos_name[0] <= 'z'))) {
    dos_name.remove_prefix(2);
  }
  std::string path(dos_name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string JoinPath(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + '/' + std::string(name);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entries of `dir` whose names equal `name` without regard to case, in
// name order so that the choice among several never depends on the
// directory's order.
std::vector<std::string> CaseVariants(const std::string& dir, std::string_view name) {
  std::vector<std::string> found;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return found;
  while (const dirent* entry = ::readdir(d)) {
    std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    if (SameLetters(entry_name, name)) found.emplace_back(entry_name);
  }
  ::closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

// A host path whose existing components are looked up without regard to
// case (an exact match preferred); from the first component that does not
// exist on, the rest is kept as given.
std::string ResolveCase(const std::string& path) {
  std::string result;
  std::size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    result = "/";
    while (i < path.size() && path[i] == '/') ++i;
  }
  bool resolving = true;
  while (i < path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(i, end - i);
    if (!component.empty()) {
      if (resolving && component != "." && component != "..") {
        if (!PathExists(JoinPath(result, component))) {
          std::vector<std::string> variants = CaseVariants(result, component);
          if (variants.empty()) {
            resolving = false;
          } else {
            component = variants.front();
          }
        }
      }
      result = JoinPath(result, component);
    }
    i = end;
    if (i < path.size()) {
      // A separator: kept once, so "DOCS\" still names a directory.
      if (result.empty() || result.back() != '/') result += '/';
      while (i < path.size() && path[i] == '/') ++i;
    }
  }
  return result;
}

bool DirectoryExists(const std::string& dir) {
  struct stat st;
  return ::stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const char* IoErrorText(int code) {
  switch (code) {
    case ioFileNotFound:
      return "file not found";
    case ioPathNotFound:
      return "path not found";
    case ioAccessDenied:
      return "file access denied";
    case ioReadError:
      return "read past end of file";
    case ioWriteError:
      return "disk write error";
    case ioFileNotOpen:
      return "file not open";
    default:
      return "input/output error";
  }
}

// The directory of a host path in one spelling (symlinks, "." and ".."
// resolved), and its last component in `base`: how a name that does not
// exist yet is compared.  A directory that does not exist either is made
// absolute and tidied by its text alone.
std::string CanonicalDirectory(const std::string& host_path, std::string& base) {
  std::string dir;
  SplitPath(host_path, dir, base);
  if (char* real = ::realpath(dir.empty() ? "." : dir.c_str(), nullptr)) {
    std::string canonical = real;
    std::free(real);
    return canonical;
  }
  std::string absolute = dir;
  if (absolute.empty() || absolute[0] != '/') {
    char cwd[PATH_MAX];
    absolute = std::string(::getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + absolute;
  }
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < absolute.size();) {
    std::size_t end = absolute.find('/', i);
    if (end == std::string::npos) end = absolute.size();
    std::string part = absolute.substr(i, end - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  std::string canonical;
  for (const std::string& part : parts) canonical += "/" + part;
  return canonical.empty() ? "/" : canonical;
}

// The path a symlink chain ends at, existing or not (a dangling link names
// the file that writing through it would create).  A loop is left as it is.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return path;
    std::string link(target, static_cast<std::size_t>(n));
    if (link[0] == '/') {
      path = link;
    } else {
      std::string dir, base;
      SplitPath(path, dir, base);
      path = dir + link;
    }
  }
  return path;
}

bool IsDevice(std::uint32_t mode) {
  return S_ISCHR(mode) || S_ISBLK(mode);
}

}  // namespace

// Opens an existing regular file for reading; nullptr with `dos_error` set
// when that fails (a directory is refused with access denied, as DOS did).
std::FILE* OpenExisting(std::string_view dos_name, const char* mode, int& dos_error) {
  std::string path = HostPath(dos_name);
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) {
    dos_error = DosOpenError(errno, path);
    return nullptr;
  }
  struct stat st;
  if (::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(file);
    dos_error = ioAccessDenied;
    return nullptr;
  }
  return file;
}

void SplitPath(const std::string& path, std::string& dir, std::string& base) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir.clear();
    base = path;
  } else {
    dir = path.substr(0, slash + 1);
    base = path.substr(slash + 1);
  }
}

std::FILE* OpenInPlace(std::string_view dos_name, const char* mode, int& dos_error) {
  std::string path = OutputPath(dos_name);
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) dos_error = DosOpenError(errno, path);
  return file;
}

int DosOpenError(int err, const std::string& host_path) {
  switch (err) {
    case ENOENT: {
      std::string dir, base;
      SplitPath(host_path, dir, base);
      return DirectoryExists(dir) ? ioFileNotFound : ioPathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
      return ioPathNotFound;
    default:
      return ioAccessDenied;
  }
}

void IoError(std::string_view file_name, int code) {
  std::string report = "Runtime error " + std::to_string(code) + ": ";
  if (!file_name.empty()) report += std::string(file_name) + ": ";
  report += IoErrorText(code);
  HaltWithReport(code, report);
}

std::string WithExtension(std::string_view path, std::string_view extension) {
  std::size_t slash = path.rfind('/');
  std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  // A name that only begins with "." (a hidden file) has no extension.
  if (dot == std::string_view::npos || dot <= start) {
    return std::string(path) + std::string(extension);
  }
  return std::string(path.substr(0, dot)) + std::string(extension);
}

std::string HostPath(std::string_view dos_name) {
  return ResolveCase(HostForm(dos_name));
}

bool ReadableFileExists(std::string_view dos_name) {
  if (dos_name.empty()) return false;
  std::string path = HostPath(dos_name);
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

bool HostFileExists(const std::string& host_path) {
  struct stat st;
  return ::stat(host_path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string OutputPath(std::string_view dos_name) {
  std::string dir, base;
  SplitPath(HostForm(dos_name), dir, base);
  dir = ResolveCase(dir);
  std::string path = JoinPath(dir, base);
  struct stat st;
  if (!base.empty() && ::lstat(path.c_str(), &st) != 0) {
    // A file (or a link) whose name differs only in case is the one meant;
    // a directory, device, pipe or socket of such a name is something else.
    for (const std::string& variant : CaseVariants(dir, base)) {
      std::string variant_path = JoinPath(dir, variant);
      if (::lstat(variant_path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
        path = variant_path;
        break;
      }
    }
  }
  return FollowLinks(path);
}

FileIdentity IdentifyFile(std::string_view dos_name) {
  FileIdentity identity;
  identity.path = OutputPath(dos_name);
  struct stat st;
  identity.exists = ::stat(identity.path.c_str(), &st) == 0;
  if (identity.exists) {
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.rdev = st.st_rdev;
    identity.mode = st.st_mode;
  }
  return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists && b.exists) {
    if (a.device == b.device && a.inode == b.inode) return true;
    // Two device nodes of one device.
    return IsDevice(a.mode) && IsDevice(b.mode) && (a.mode & S_IFMT) == (b.mode & S_IFMT) &&
           a.rdev == b.rdev;
  }
  if (a.exists != b.exists) return false;
  // Neither exists yet: creating one would write the other when the
  // directories agree and the names differ at most in case.
  std::string base_a, base_b;
  std::string dir_a = CanonicalDirectory(a.path, base_a);
  std::string dir_b = CanonicalDirectory(b.path, base_b);
  return dir_a == dir_b && SameLetters(base_a, base_b);
}

bool SameFile(std::string_view a, std::string_view b) {
  return SameFile(IdentifyFile(a), IdentifyFile(b));
}

}  // namespace lf::platform
