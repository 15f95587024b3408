// DOS files of fixed-size records: the database and the index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/output_files.h"

namespace lf::platform {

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
  // Writes `count` records from `records` at record n of a created file,
  // straight to the file and the disk set writing them; several threads may
  // do so at once for records of their own, while no other call is made.
  // A file written in place (a device, a pipe) takes them only in order,
  // after the records Write keeps back.  False on a failure (errno says).
  bool WriteAt(std::uint32_t n, const void* records, std::size_t count);
  // Room on the disk for the first `count` records of a created file,
  // asked for before WriteAt writes them (only a hint).
  void ReserveRoom(std::uint32_t count);
  // True when the file is written in place: WriteAt only in order.
  bool WritesInPlace() const { return output_.in_place; }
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
