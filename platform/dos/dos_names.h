// DOS files on a POSIX host.
//
// Names are DOS names: a backslash separates directories, a leading drive
// letter ("C:") is dropped, and an existing file is found without regard to
// letter case (the programs upper-case every name; authors' files are
// usually lower case).  A file written is replaced under the name it has
// (found without regard to case, through its symlinks); a new one gets the
// name as given.  Created files are written whole or not at all
// (output_files.h).
//
// Failures the programs do not test for beforehand are run-time I/O errors:
// IoError writes a one-line report on standard error naming the file and the
// DOS error number, and halts with that number as the exit code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/base/pstring.h"

namespace lf::platform {

// The longest file name the programs hand to the host (a DOS path name);
// a longer one is cut to it, or refused where cutting would open another
// file than the one named.
inline constexpr std::size_t kFileNameLength = 67;
// A file name as handed to the host.
using FileName = PString<kFileNameLength>;

// DOS error numbers used in run-time I/O error reports.
enum : int {
  ioFileNotFound = 2,
  ioPathNotFound = 3,
  ioAccessDenied = 5,
  ioReadError = 100,  // read past the end, or a read failure
  ioWriteError = 101,
  ioFileNotOpen = 103,
};

[[noreturn]] void IoError(std::string_view file_name, int code);

// The host path for a DOS name.  For an existing file (or directory) the
// case-insensitive match is returned; otherwise the name with backslashes
// turned into slashes and no drive letter.
std::string HostPath(std::string_view dos_name);

// `path` (a host path) with the extension of its last component (from its
// last ".", not a leading one) replaced by `extension`, or `extension`
// appended when it has none: docs/help.txt and ".HYP" give docs/help.HYP,
// guide.v2.txt gives guide.v2.HYP.
std::string WithExtension(std::string_view path, std::string_view extension);

// True when a regular file of that name can be opened for reading (false for
// a directory).  The name is used as given; callers cut it to kFileNameLength.
bool ReadableFileExists(std::string_view dos_name);

// True when the host path (used as given, no DOS name lookup) names an
// existing file of any kind but a directory, a symlink followed.
bool HostFileExists(const std::string& host_path);

// The host path a file created under the DOS name is written at: the
// directories and an existing file found without regard to case (a file or
// link, never a directory, device, pipe or socket of another case), then
// every symlink followed, a dangling one to the path it names.
std::string OutputPath(std::string_view dos_name);

// True when writing a file named `a` would write the file `b` names, or the
// other way round: the same file by any spelling (case, ".\", "..", drive),
// through a symlink (a dangling one by the path it names), a hard link, or
// two nodes of one device; for names that exist neither, the same path
// once created (the last names compared without regard to case).
bool SameFile(std::string_view a, std::string_view b);

// What SameFile compares of one name, found once for a caller that compares
// a name with several others: where writing it would write (OutputPath),
// and the file there if there is one.
struct FileIdentity {
  std::string path;
  bool exists = false;
  std::uint64_t device = 0;  // of the file system
  std::uint64_t inode = 0;
  std::uint64_t rdev = 0;  // the device a device node stands for
  std::uint32_t mode = 0;
};
FileIdentity IdentifyFile(std::string_view dos_name);
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// An existing regular file, opened with the stdio `mode` (a directory is
// refused with access denied, as DOS did).
std::FILE* OpenExisting(std::string_view dos_name, const char* mode, int& dos_error);

// The file OutputPath names, opened with `mode` where it is: the printer,
// and devices and pipes, which cannot be replaced.
std::FILE* OpenInPlace(std::string_view dos_name, const char* mode, int& dos_error);

// The DOS error number for a failure `err` (an errno) to open or create
// `host_path`.
int DosOpenError(int err, const std::string& host_path);

// The directory part of a host path ("" for the current directory, else
// ending in "/") and the last component.
void SplitPath(const std::string& path, std::string& dir, std::string& base);

}  // namespace lf::platform
