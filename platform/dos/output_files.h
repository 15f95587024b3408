// Files being written: each output goes to a temporary and takes its
// target's place whole, and the host operations on it can be made to fail
// for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace lf::platform {

// An output on its way: written to a temporary beside the file it is to
// become, and put in that file's place only once it is complete, so that a
// run that fails leaves the previous file byte for byte.  Devices and pipes
// (/dev/null, a FIFO) are written in place: there is nothing to replace.
struct Replacement {
  std::string target;    // the host path the output becomes (OutputPath)
  std::string temp;      // the temporary; empty when written in place or done
  bool existed = false;  // a file stood at the target when the output began
  bool in_place = false;
  int slot = -1;  // its place in the list the signal handlers clean up
  int lock = -1;  // a descriptor of the temporary, holding its lock while it lives
};

// Starts an output of that DOS name and opens its stream with `mode`.  The
// temporary is registered so that every signal that would end the program
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGXCPU and
// the rest) removes it before the program dies, and SIGXFSZ is ignored, so
// a file grown past its limit fails as a full disk does.  The temporary is
// locked for as long as it lives; temporaries of the same target that no
// process holds (left by one killed outright, or by a power cut) are
// removed first.
std::FILE* BeginReplacement(std::string_view dos_name, const char* mode, Replacement& output,
                            int& dos_error);

// Puts finished outputs (streams closed) in their places together: all of
// them, or none when a rename fails (the ones already renamed are put back
// and every temporary removed).  Compiles of the same outputs take turns
// here, so the files on disk all come from one of them.  Answers the index
// of the output that failed, errno telling why, or -1.
int CommitReplacements(Replacement* const* outputs, int count);

// The DOS error number for a failed CommitReplacements (errno `err`):
// access denied for a directory that may not be changed, else a write error.
int DosCommitError(int err);

// Removes the temporary, if any; the target stays as it was.
void AbandonReplacement(Replacement& output);

// The host operations on files being written, counted so that tests can
// make the n-th of a kind fail (FailFileOperation, below).  Each answers
// false, with errno set, when it fails; a failed close has closed all the
// same.  The flush takes the data to the disk when `to_disk`.
bool WriteBytes(std::FILE* file, const void* data, std::size_t size);
// Writes at `offset` of the file open on `fd`, its position untouched:
// several threads may write ranges of their own of one file at once.
// Counted as a write.
bool WriteBytesAt(int fd, const void* data, std::size_t size, std::uint64_t offset);
// Asks the file system for room for the first `size` bytes of the file
// open on `fd` before they are written, its length unchanged: the writes
// that follow find their blocks set aside, and take less time.  Only a
// hint: a disk without the room fails at the writes, as before.
void ReserveRoom(int fd, std::uint64_t size);
bool FlushBytes(std::FILE* file, bool to_disk);
bool CloseStream(std::FILE* file);
bool RenamePath(const std::string& from, const std::string& to);

// Fault injection for tests, as HeapFailAfter is for the heap: the host
// operations on files being written, counted by kind from this call on;
// the n-th of kind `op` (1 = the next) fails as a failing disk would (EIO).
// n = 0 only starts the count afresh.
enum class FileOperation { kWrite, kFlush, kRename, kClose };
void FailFileOperation(FileOperation op, int n);
// The operations of that kind counted since the last FailFileOperation.
int FileOperationCount(FileOperation op);

}  // namespace lf::platform
