#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/halt.h"

namespace {

constexpr int kCtrlZ = 26;

// A text file is read in blocks of this size.
constexpr std::size_t kTextBlock = 64 * 1024;
// Records appended to a created record file reach the disk in blocks of this size.
constexpr std::size_t kRecordWriteBuffer = 256 * 1024;

// A character that ends a line (CR, LF) or the text (Ctrl-Z).
bool IsLineStop(char c) {
  return c == '\r' || c == '\n' || c == kCtrlZ;
}

// The position of the first character at or after `from` that is below 27,
// as every line and text end is, tested eight at a time.  A character below
// 27 must follow within the buffer, and the buffer must hold 7 bytes past it.
std::size_t NextControl(const char* text, std::size_t from) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = kOnes << 7;
  for (;; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + from, sizeof word);
    // The high bit of the first byte below 27 is set (later ones may be
    // wrong, but only the first counts); bytes from 128 up never are.
    std::uint64_t below = (word - kOnes * (kCtrlZ + 1)) & ~word & kHighBits;
    if (below != 0) {
      int bit = std::endian::native == std::endian::little ? std::countr_zero(below)
                                                           : std::countl_zero(below);
      return from + static_cast<std::size_t>(bit / 8);
    }
  }
}

// The stream's last transfer, as RecordFile::last_op_ records it.
enum : int { opNone = 0, opRead = 1, opWrite = 2 };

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

// The directory part of a host path ("" for the current directory) and the
// last component.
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

bool DirectoryExists(const std::string& dir) {
  struct stat st;
  return ::stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The DOS error number for a failure to open or create `host_path`.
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

// Creates (or truncates) the file with its last component as given, in the
// directory found without regard to case.  Files in that directory whose
// names differ only in case are removed afterwards, so that a failed create
// loses nothing and a case-insensitive host file system never loses the new
// file.
std::FILE* CreateReplacing(std::string_view dos_name, const char* mode, int& dos_error) {
  std::string dir, base;
  SplitPath(HostForm(dos_name), dir, base);
  dir = ResolveCase(dir);
  std::string path = JoinPath(dir, base);
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) {
    dos_error = DosOpenError(errno, path);
    return nullptr;
  }
  struct stat created;
  if (::fstat(::fileno(file), &created) != 0) {
    std::fclose(file);
    dos_error = ioAccessDenied;
    return nullptr;
  }
  for (const std::string& variant : CaseVariants(dir, base)) {
    if (variant == base) continue;
    std::string variant_path = JoinPath(dir, variant);
    struct stat st;
    // Only a file is replaced: never a directory, nor a device, pipe or
    // socket (creating \DEV\NULL must not take /dev/null away).
    if (::lstat(variant_path.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
    if (st.st_dev == created.st_dev && st.st_ino == created.st_ino) continue;
    ::unlink(variant_path.c_str());
  }
  return file;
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

// A path for comparing names that do not exist (yet): the directory made
// canonical when it exists.
std::string ComparablePath(const std::string& host_path, std::string& base) {
  std::string dir;
  SplitPath(host_path, dir, base);
  char* real = ::realpath(dir.empty() ? "." : dir.c_str(), nullptr);
  if (real == nullptr) return dir;
  std::string canonical = real;
  std::free(real);
  return canonical;
}

}  // namespace

void IoError(std::string_view file_name, int code) {
  std::string report = "Runtime error " + std::to_string(code) + ": ";
  if (!file_name.empty()) report += std::string(file_name) + ": ";
  report += IoErrorText(code);
  HaltWithReport(code, report);
}

std::string HostPath(std::string_view dos_name) {
  return ResolveCase(HostForm(dos_name));
}

bool FileExists(std::string_view dos_name) {
  if (dos_name.empty()) return false;
  std::string path = HostPath(dos_name);
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

bool SameFile(std::string_view a, std::string_view b) {
  std::string path_a = HostPath(a);
  std::string path_b = HostPath(b);
  struct stat sa, sb;
  bool exists_a = ::stat(path_a.c_str(), &sa) == 0;
  bool exists_b = ::stat(path_b.c_str(), &sb) == 0;
  if (exists_a && exists_b) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (exists_a != exists_b) return false;
  // Neither exists yet: creating one would replace the other when the
  // directories agree and the names differ only in case.
  std::string base_a, base_b;
  std::string dir_a = ComparablePath(path_a, base_a);
  std::string dir_b = ComparablePath(path_b, base_b);
  return dir_a == dir_b && SameLetters(base_a, base_b);
}

// ---- TextFile --------------------------------------------------------------

TextFile::~TextFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TextFile::TryOpen(std::string_view dos_name) {
  if (file_ != nullptr) std::fclose(file_);
  int dos_error = 0;
  file_ = OpenExisting(dos_name, "rb", dos_error);
  name_ = std::string(dos_name);
  at_text_end_ = false;
  ForgetBuffer();
  return file_ != nullptr;
}

void TextFile::Open(std::string_view dos_name) {
  if (file_ != nullptr) std::fclose(file_);
  int dos_error = 0;
  file_ = OpenExisting(dos_name, "rb", dos_error);
  name_ = std::string(dos_name);
  at_text_end_ = false;
  ForgetBuffer();
  if (file_ == nullptr) IoError(name_, dos_error);
}

void TextFile::Create(std::string_view dos_name) {
  if (file_ != nullptr) std::fclose(file_);
  int dos_error = 0;
  file_ = CreateReplacing(dos_name, "wb", dos_error);
  name_ = std::string(dos_name);
  at_text_end_ = false;
  ForgetBuffer();
  if (file_ == nullptr) IoError(name_, dos_error);
}

void TextFile::Rewind() {
  if (file_ == nullptr) IoError(name_, ioFileNotOpen);
  std::rewind(file_);
  at_text_end_ = false;
  ForgetBuffer();
}

void TextFile::ForgetBuffer() {
  next_ = 0;
  end_ = 0;
}

// Makes sure a character waits in the buffer: true when one does, false at
// the physical end or after a read failure (the caller tells them apart
// with ferror, as each one must).
bool TextFile::Fill() {
  if (next_ < end_) return true;
  // Room past a block for the LF that stops a scan at its end, and for the
  // rest of the word NextControl reads it in.
  if (buffer_.empty()) buffer_.resize(kTextBlock + 8);
  next_ = 0;
  end_ = std::fread(buffer_.data(), 1, kTextBlock, file_);
  buffer_[end_] = '\n';
  return end_ > 0;
}

// The next character without taking it, or EOF at the end of the text (the
// physical end or a Ctrl-Z).
int TextFile::Peek() {
  if (at_text_end_) return EOF;
  if (!Fill()) {
    if (std::ferror(file_)) IoError(name_, ioReadError);
    return EOF;
  }
  unsigned char c = static_cast<unsigned char>(buffer_[next_]);
  if (c == kCtrlZ) {
    ++next_;
    at_text_end_ = true;
    return EOF;
  }
  return c;
}

bool TextFile::Eof() {
  if (file_ == nullptr) IoError(name_, ioFileNotOpen);
  return Peek() == EOF;
}

String TextFile::ReadLine() {
  if (file_ == nullptr) IoError(name_, ioFileNotOpen);
  if (Peek() == EOF) IoError(name_, ioReadError);
  // Characters beyond the capacity are read and dropped (the String cuts
  // what it is given), so the next call starts at the next line.  A line may
  // run across several blocks.
  String line;
  for (;;) {
    if (!Fill()) {
      if (std::ferror(file_)) IoError(name_, ioReadError);
      break;
    }
    const char* block = buffer_.data();
    std::size_t stop = NextControl(block, next_);  // at the latest the LF after the block
    while (!IsLineStop(block[stop])) stop = NextControl(block, stop + 1);
    if (line.size() < String::capacity) line += std::string_view(block + next_, stop - next_);
    next_ = stop;
    if (stop == end_) continue;  // the line goes on in the next block
    char c = block[next_++];
    if (c == kCtrlZ) {
      at_text_end_ = true;
      break;
    }
    if (c == '\r') {
      // An LF right after the CR belongs to the same line end; a read
      // failure here shows up at the next read, as for any character.
      if (Fill() && buffer_[next_] == '\n') ++next_;
    }
    break;
  }
  return line;
}

void TextFile::WriteLine(std::string_view line) {
  if (file_ == nullptr) IoError(name_, ioFileNotOpen);
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
      std::fwrite("\r\n", 1, 2, file_) != 2) {
    IoError(name_, ioWriteError);
  }
}

void TextFile::Close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  file_ = nullptr;
  at_text_end_ = false;
  // Buffered lines reach the disk here: a full disk shows up now.
  if (std::fclose(file) != 0) IoError(name_, ioWriteError);
}

// ---- RecordFile ------------------------------------------------------------

RecordFile::~RecordFile() {
  CloseQuietly();
}

void RecordFile::CloseQuietly() {
  if (file_ == nullptr) return;
  WritePending();
  std::fclose(file_);
  file_ = nullptr;
}

bool RecordFile::WritePending() {
  if (pending_ == 0) return true;
  std::size_t count = pending_;
  pending_ = 0;
  return std::fwrite(write_buffer_.get(), 1, count, file_) == count;
}

void RecordFile::StartUse(std::string_view dos_name, std::size_t record_size, bool created) {
  name_ = std::string(dos_name);
  record_size_ = record_size;
  position_ = 0;
  last_op_ = opNone;
  created_ = created;
  pending_ = 0;
}

void RecordFile::Create(std::string_view dos_name, std::size_t record_size) {
  CloseQuietly();
  int dos_error = 0;
  file_ = CreateReplacing(dos_name, "w+b", dos_error);
  StartUse(dos_name, record_size, true);
  if (file_ == nullptr) IoError(name_, dos_error);
  // Appended records collect in write_buffer_ and reach the stream a block
  // at a time, so the stream itself keeps nothing back (set before any
  // transfer, as setvbuf requires).
  // Left uninitialised: only what is written is ever handed on.
  std::size_t capacity = std::max(kRecordWriteBuffer, record_size);
  if (write_capacity_ < capacity) {
    write_buffer_.reset(new char[capacity]);
    write_capacity_ = capacity;
  }
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

void RecordFile::OpenRead(std::string_view dos_name, std::size_t record_size) {
  CloseQuietly();
  int dos_error = 0;
  file_ = OpenExisting(dos_name, "rb", dos_error);
  StartUse(dos_name, record_size, false);
  if (file_ == nullptr) IoError(name_, dos_error);
}

void RecordFile::Seek(std::uint32_t n) {
  if (file_ == nullptr) IoError(name_, ioFileNotOpen);
  position_ = n;
  last_op_ = opNone;
}

void RecordFile::PositionFor(int op, int error_code) {
  // Records still kept back go first, where they were written; then the
  // stream moves to the record position, as a change of direction needs.
  bool written = WritePending();
  off_t offset = static_cast<off_t>(position_) * static_cast<off_t>(record_size_);
  if (!written || ::fseeko(file_, offset, SEEK_SET) != 0) {
    last_op_ = opNone;
    IoError(name_, error_code);
  }
  last_op_ = op;
}

void RecordFile::Read(void* record) {
  if (file_ == nullptr) IoError(name_, ioFileNotOpen);
  if (last_op_ != opRead) PositionFor(opRead, ioReadError);
  if (std::fread(record, 1, record_size_, file_) != record_size_) {
    // Past the end or a truncated record: the stream position is no longer
    // the record position.
    last_op_ = opNone;
    IoError(name_, ioReadError);
  }
  ++position_;
}

void RecordFile::Write(const void* record) {
  if (file_ == nullptr) IoError(name_, ioFileNotOpen);
  if (last_op_ != opWrite) PositionFor(opWrite, ioWriteError);
  if (created_) {
    if (write_capacity_ - pending_ < record_size_ && !WritePending()) {
      last_op_ = opNone;
      IoError(name_, ioWriteError);
    }
    std::memcpy(write_buffer_.get() + pending_, record, record_size_);
    pending_ += record_size_;
  } else if (std::fwrite(record, 1, record_size_, file_) != record_size_) {
    last_op_ = opNone;
    IoError(name_, ioWriteError);
  }
  ++position_;
}

std::uint32_t RecordFile::RecordCount() {
  if (file_ == nullptr) IoError(name_, ioFileNotOpen);
  if (!WritePending() || (last_op_ == opWrite && std::fflush(file_) != 0)) {
    IoError(name_, ioWriteError);
  }
  struct stat st;
  if (::fstat(::fileno(file_), &st) != 0) IoError(name_, ioReadError);
  if (record_size_ == 0) return 0;
  return static_cast<std::uint32_t>(static_cast<std::size_t>(st.st_size) / record_size_);
}

bool RecordFile::Eof() {
  return position_ >= RecordCount();
}

void RecordFile::Close() {
  if (file_ == nullptr) return;
  bool written = WritePending();
  std::FILE* file = file_;
  file_ = nullptr;
  last_op_ = opNone;
  if (std::fclose(file) != 0 || !written) IoError(name_, ioWriteError);
}
