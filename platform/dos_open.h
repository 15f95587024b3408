// Opening and creating host files under DOS names, shared by the text and
// record files and the printer.  The openers answer nullptr with
// `dos_error` set (a DOS error number) when the file cannot be had.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace lf::platform {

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
// make the n-th of a kind fail (FailFileOperation, files.h).  Each answers
// false, with errno set, when it fails; a failed close has closed all the
// same.  The flush takes the data to the disk when `to_disk`.
bool WriteBytes(std::FILE* file, const void* data, std::size_t size);
bool FlushBytes(std::FILE* file, bool to_disk);
bool CloseStream(std::FILE* file);
bool RenamePath(const std::string& from, const std::string& to);

}  // namespace lf::platform
