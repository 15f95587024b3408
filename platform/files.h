// DOS files on a POSIX host.
//
// Names are DOS names: a backslash separates directories, a leading drive
// letter ("C:") is dropped, and an existing file is found without regard to
// letter case (the programs upper-case every name; authors' files are
// usually lower case).  A file written is replaced under the name it has
// (found without regard to case, through its symlinks); a new one gets the
// name as given.  Created files are written whole or not at all: a
// temporary beside the target becomes the file only when it is closed.
//
// Failures the programs do not test for beforehand are run-time I/O errors:
// IoError writes a one-line report on standard error naming the file and the
// DOS error number, and halts with that number as the exit code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_open.h"
#include "platform/pstring.h"

namespace lf::platform {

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
// a directory).  The name is used as given; callers cut it to 67 characters.
bool ReadableFileExists(std::string_view dos_name);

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

// Fault injection for tests, as HeapFailAfter is for the heap: the host
// operations on files being written, counted by kind from this call on;
// the n-th of kind `op` (1 = the next) fails as a failing disk would (EIO).
// n = 0 only starts the count afresh.
enum class FileOperation { kWrite, kFlush, kRename, kClose };
void FailFileOperation(FileOperation op, int n);
// The operations of that kind counted since the last FailFileOperation.
int FileOperationCount(FileOperation op);

// What a text file handed over since it was opened or rewound: its bytes,
// counted and summed, so that a reader that reads a file twice can tell
// whether it changed in between.
struct TextDigest {
  std::uint64_t bytes = 0;
  std::uint64_t sum = 0;
  void Add(const char* data, std::size_t size);
  bool operator==(const TextDigest&) const = default;
};

// A DOS text file, read line by line: a line ends at CR, CR LF or LF, and a
// Ctrl-Z (26) or the physical end ends the text.  Only the first 255
// characters of a longer line are delivered; the rest is skipped.  Text files
// are also written (batch files): lines end with CR LF.
//
// Opening a file for reading checks its whole text (up to a Ctrl-Z) once:
// valid UTF-8 holding at least one multi-byte sequence reads as UTF-8, each
// character one column and its CP437 code in the lines read; anything else
// reads as the CP437 bytes it holds.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // Opening for reading: false (and nothing open) when it cannot be opened.
  bool TryOpen(std::string_view dos_name);
  // The same, but a failure is a run-time I/O error.
  void Open(std::string_view dos_name);
  // Opens `text` for reading as if it were the file `name`: a source made in
  // memory (a Markdown set's hypertext) read as a file on disk is.
  void OpenText(std::string_view name, std::string text);
  // Creates the file for writing; failure is an I/O error.  What is written
  // replaces the old file only at Close; a file dropped unclosed (a run
  // that halts) leaves the old file as it was.
  void Create(std::string_view dos_name);
  // Back to the first line.
  void Rewind();
  // True when no further line can be read.
  bool Eof();
  // The next line without its line end, in CP437 (tabs kept as they are);
  // the characters CP437 has no code for are added to `unmapped` when given.
  // Reading at the end is an I/O error.
  String ReadLine(std::vector<UnmappedChar>* unmapped = nullptr);
  // The same line as the file holds it, in its own bytes: its first 255
  // characters.  The view lasts until the next read (it may lie in the
  // block read).
  std::string_view ReadRawLine();
  // True when the text reads as UTF-8 (decided when it was opened).
  bool ReadsAsUtf8() const { return utf8_; }
  // The bytes read so far (whole blocks at a time) since the file was
  // opened or rewound.
  const TextDigest& ReadSoFar() const { return digest_; }
  // Writes text and CR LF.
  void WriteLine(std::string_view line);
  // A created file: flushed to the disk and put in the old one's place;
  // a failure is an I/O error and leaves the old file.
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  int Peek();
  bool Fill();
  int Start(std::string_view dos_name, bool create);
  void ForgetBuffer();
  bool CheckUtf8();
  void CloseQuietly();
  std::FILE* file_ = nullptr;
  bool created_ = false;
  Replacement output_;
  std::string name_;
  std::string text_;          // what OpenText reads
  bool at_text_end_ = false;  // Ctrl-Z seen
  bool utf8_ = false;
  TextDigest digest_;
  std::string raw_line_;  // the line ReadRawLine delivered last
  // Reading goes through one large block at a time rather than a character
  // at a time: buffer_[next_, end_) holds what has been read from the stream
  // and not yet delivered.  Allocated at the first read.
  std::vector<char> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

class WriteBehind;

// A file of fixed-size records, numbered from 0.
class RecordFile {
 public:
  RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Creates an empty file for appending.  What is written replaces the old
  // file only at Close (or CloseTogether); a file dropped unclosed (a run
  // that halts) or abandoned leaves the old file as it was.
  void Create(std::string_view dos_name, std::size_t record_size);
  // Opens an existing file for reading.
  void OpenRead(std::string_view dos_name, std::size_t record_size);
  // Positions at record n; a position past the end is an I/O error when read.
  void Seek(std::uint32_t n);
  // Reads one record at the current position and advances; reading past the
  // end (also a truncated last record) is I/O error 100.
  void Read(void* record);
  // Appends one record at the current position and advances.
  void Write(const void* record);
  // The number of whole records in the file.
  std::uint32_t RecordCount();
  // The file's length in bytes: a partial last record shows here only.
  std::uint64_t ByteCount();
  // True when the position is at or past the last record.
  bool Eof();
  // A created file: flushed to the disk and put in the old one's place; a
  // failure is an I/O error and leaves the old file.
  void Close();
  // Closes two created files as one: both in their places, or (an I/O
  // error) neither.
  static void CloseTogether(RecordFile& first, RecordFile& second);
  // A created file that is not wanted: removed, the old file kept.
  void Abandon();
  // The end of a run that failed: the old file, when there was one, stays
  // as it was; otherwise what was written becomes the file.
  void CloseAfterFailure();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Name() const { return name_; }

 private:
  // Writes what is kept back and closes the stream of a created file; an
  // I/O error (the file abandoned) when that fails.
  void Finish();
  // The state of a file just opened or created under this name.
  void StartUse(std::string_view dos_name, std::size_t record_size, bool created);
  // Puts the stream at the record position before a transfer of kind `op`;
  // a failure is the run-time error `error_code`.
  void PositionFor(int op, int error_code);
  void CloseQuietly();
  bool WritePending();
  bool HandOnFullBlock();
  std::FILE* file_ = nullptr;
  // A created file keeps appended records back in write_buffer_ (pending_
  // bytes, contiguous from the stream's position) and hands them to its
  // unbuffered stream in large blocks: before any Read, Seek'ed Write,
  // RecordCount or Close, and when the buffer is full.  A full buffer of a
  // file that will be synced goes to behind_, written while the records
  // after it are made (see WriteBehind); everything else waits for it to be
  // written first.  A failure there is the write error (the read error
  // before a Read) the stream would give.
  bool created_ = false;
  Replacement output_;
  std::unique_ptr<char[]> write_buffer_;
  std::unique_ptr<WriteBehind> behind_;
  std::size_t write_capacity_ = 0;
  std::size_t pending_ = 0;
  std::string name_;
  std::size_t record_size_ = 0;
  std::uint32_t position_ = 0;
  // The stream's last transfer since a Seek (0 none, 1 read, 2 write): the
  // stream is repositioned only when the direction changes or after a Seek,
  // so appending thousands of records stays buffered.
  int last_op_ = 0;
};

}  // namespace lf::platform
