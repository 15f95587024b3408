// Files of fixed-size records: appended in large blocks, read by position;
// created ones put in place whole when closed.
#include "platform/dos/record_file.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos_names.h"
#include "platform/dos/output_files.h"
#include "platform/dos/page_files.h"
#include "platform/dos/write_behind.h"

namespace lf::platform {

namespace {

// Records appended to a created record file reach the disk in blocks of this size.
constexpr std::size_t kRecordWriteBuffer = 256 * 1024;

// The stream's last transfer, as RecordFile::last_op_ records it.
enum : int { opNone = 0, opRead = 1, opWrite = 2 };

// In a browser the page fetches the pieces of the published files a read
// needs before it reads them; what the stream had read ahead of them is
// dropped by positioning it afresh.  Elsewhere the file is all there.
void FetchFor(const std::string& name, std::uint64_t offset, std::uint64_t length, int& last_op) {
  const int fetched = FetchFileBytes(name, offset, length);
  if (fetched < 0) IoError(name, ioReadError);
  if (fetched > 0) last_op = opNone;
}

}  // namespace

RecordFile::RecordFile() = default;

RecordFile::~RecordFile() {
  CloseQuietly();
}

// A file dropped without Close: a created one is abandoned, never put in
// place half written.
void RecordFile::CloseQuietly() {
  if (file_ == nullptr) return;
  if (created_) {
    Abandon();
    return;
  }
  std::fclose(file_);
  file_ = nullptr;
}

bool RecordFile::WritePending() {
  // What was handed on is written first, in its place.
  bool behind_written = behind_ == nullptr || behind_->Drain();
  if (pending_ == 0 || !behind_written) {
    pending_ = 0;
    return behind_written;
  }
  std::size_t count = pending_;
  pending_ = 0;
  return WriteBytes(file_, write_buffer_.get(), count);
}

bool RecordFile::HandOnFullBlock() {
  // A file put in place without a sync (a device) has no disk to wait for:
  // its blocks are written at once.
  if (output_.in_place) return WritePending();
  if (behind_ == nullptr) behind_ = std::make_unique<WriteBehind>();
  std::size_t count = pending_;
  pending_ = 0;
  std::FILE* file = file_;
  const auto write = [file](const char* data, std::size_t size) {
    if (!WriteBytes(file, data, size)) return false;
    StartWriteBack(::fileno(file), 0, 0);
    return true;
  };
  return behind_->Hand(write, write_buffer_, write_capacity_, count);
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
  file_ = BeginReplacement(dos_name, "w+b", output_, dos_error);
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
  FetchFor(name_, std::uint64_t{position_} * record_size_, record_size_, last_op_);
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
    if (write_capacity_ - pending_ < record_size_ && !HandOnFullBlock()) {
      last_op_ = opNone;
      IoError(name_, ioWriteError);
    }
    std::memcpy(write_buffer_.get() + pending_, record, record_size_);
    pending_ += record_size_;
  } else if (!WriteBytes(file_, record, record_size_)) {
    last_op_ = opNone;
    IoError(name_, ioWriteError);
  }
  ++position_;
}

bool RecordFile::WriteAt(std::uint32_t n, const void* records, std::size_t count) {
  if (file_ == nullptr || !created_) {
    errno = EBADF;
    return false;
  }
  const std::size_t size = count * record_size_;
  if (output_.in_place) return WritePending() && WriteBytes(file_, records, size);
  const std::uint64_t offset = std::uint64_t{n} * record_size_;
  if (!WriteBytesAt(::fileno(file_), records, size, offset)) return false;
  StartWriteBack(::fileno(file_), offset, size);
  return true;
}

void RecordFile::ReserveRoom(std::uint32_t count) {
  if (file_ != nullptr && created_ && !output_.in_place) {
    platform::ReserveRoom(::fileno(file_), std::uint64_t{count} * record_size_);
  }
}

std::uint64_t RecordFile::ByteCount() {
  if (file_ == nullptr) IoError(name_, ioFileNotOpen);
  if (!created_) FetchFor(name_, 0, 0, last_op_);
  if (!WritePending() || (last_op_ == opWrite && !FlushBytes(file_, false))) {
    IoError(name_, ioWriteError);
  }
  struct stat st;
  if (::fstat(::fileno(file_), &st) != 0) IoError(name_, ioReadError);
  return static_cast<std::uint64_t>(st.st_size);
}

std::uint32_t RecordFile::RecordCount() {
  const std::uint64_t bytes = ByteCount();
  if (record_size_ == 0) return 0;
  return static_cast<std::uint32_t>(bytes / record_size_);
}

bool RecordFile::Eof() {
  return position_ >= RecordCount();
}

void RecordFile::Finish() {
  bool written = WritePending();
  behind_.reset();
  std::FILE* file = file_;
  file_ = nullptr;
  last_op_ = opNone;
  // The data reaches the disk before the file takes the old one's place,
  // so that a crash leaves the old file or the whole new one.
  bool flushed = written && FlushBytes(file, !output_.in_place);
  if (!CloseStream(file) || !flushed) {
    AbandonReplacement(output_);
    IoError(name_, ioWriteError);
  }
}

void RecordFile::Close() {
  if (file_ == nullptr) return;
  if (!created_) {
    std::FILE* file = file_;
    file_ = nullptr;
    last_op_ = opNone;
    if (std::fclose(file) != 0) IoError(name_, ioWriteError);
    return;
  }
  Finish();
  Replacement* output = &output_;
  if (CommitReplacements(&output, 1) >= 0) IoError(name_, DosCommitError(errno));
}

void RecordFile::CloseTogether(RecordFile& first, RecordFile& second) {
  RecordFile* files[] = {&first, &second};
  for (RecordFile* file : files) {
    if (file->file_ == nullptr || !file->created_) IoError(file->name_, ioFileNotOpen);
  }
  // A failure on one leaves both old files: the other is abandoned too.
  struct AbandonOnFailure {
    RecordFile* other;
    ~AbandonOnFailure() {
      if (other) other->Abandon();
    }
  };
  // The second's records reach the system and the disk is set writing
  // them before the first is synced: the first's sync then carries the
  // second's place on the disk too, and the second's sync finds little left.
  if (!second.output_.in_place) {
    AbandonOnFailure guard{&first};
    if (!second.WritePending()) {
      second.Abandon();
      IoError(second.name_, ioWriteError);
    }
    StartWriteBack(::fileno(second.file_), 0, 0);
    guard.other = nullptr;
  }
  {
    AbandonOnFailure guard{&second};
    first.Finish();
    guard.other = &first;  // closed now: only its temporary is left
    second.Finish();
    guard.other = nullptr;
  }
  Replacement* outputs[] = {&first.output_, &second.output_};
  int failed = CommitReplacements(outputs, 2);
  if (failed >= 0) IoError(files[failed]->name_, DosCommitError(errno));
}

void RecordFile::Abandon() {
  // The thread is done with the stream before it closes.
  behind_.reset();
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  last_op_ = opNone;
  pending_ = 0;
  AbandonReplacement(output_);
}

void RecordFile::CloseAfterFailure() {
  if (created_ && output_.existed) {
    Abandon();
  } else {
    Close();
  }
}

}  // namespace lf::platform
