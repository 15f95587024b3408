// The database and index files, read and written as the records of their
// layout (format/records.h).
//
// Each file has one record size, and it takes and hands out only structures
// of exactly that size: reading a FrameHeader from the index, or writing a
// record whose struct has grown, does not compile.  The bytes themselves go
// through platform::RecordFile as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "format/records.h"
#include "platform/dos/record_file.h"

namespace lf::format {

template <std::size_t RecordSize>
class TypedRecordFile {
 public:
  // What a record of this file may be: a plain structure of exactly the
  // record size.
  template <class Record>
  static constexpr bool kHolds =
      (sizeof(Record) == RecordSize) && std::is_trivially_copyable_v<Record>;

  // Creates an empty file for appending; it replaces the old one only when
  // closed (platform::RecordFile::Create).
  void Create(std::string_view dos_name) { file_.Create(dos_name, RecordSize); }
  // Opens an existing file for reading.
  void OpenRead(std::string_view dos_name) { file_.OpenRead(dos_name, RecordSize); }
  void Seek(std::uint32_t n) { file_.Seek(n); }

  // One record at the current position; a record is a layout struct, or the
  // raw bytes of one (std::uint8_t[RecordSize]) when it must be checked
  // before it is taken as a struct.
  template <class Record>
  void Read(Record& record) {
    static_assert(kHolds<Record>, "a record of this file is exactly its record size");
    file_.Read(&record);
  }
  template <class Record>
  void Write(const Record& record) {
    static_assert(kHolds<Record>, "a record of this file is exactly its record size");
    file_.Write(&record);
  }

  // `count` records laid out one after another in `records`, written at
  // record n (platform::RecordFile::WriteAt): from several threads at once,
  // each writing records of its own.  False on a failure.
  bool WriteAt(std::uint32_t n, const void* records, std::size_t count) {
    return file_.WriteAt(n, records, count);
  }
  // Room for the first `count` records (platform::RecordFile::ReserveRoom).
  void ReserveRoom(std::uint32_t count) { file_.ReserveRoom(count); }
  bool WritesInPlace() const { return file_.WritesInPlace(); }

  std::uint32_t RecordCount() { return file_.RecordCount(); }
  // The file's length in bytes: a partial last record shows here only.
  std::uint64_t ByteCount() { return file_.ByteCount(); }
  bool Eof() { return file_.Eof(); }
  void Close() { file_.Close(); }
  // A created file not wanted: the old one stays.
  void Abandon() { file_.Abandon(); }
  // The end of a failed run: the old file stays; without one, what was
  // written becomes the file.
  void CloseAfterFailure() { file_.CloseAfterFailure(); }
  // Two created files closed as one: both in their places, or neither.
  template <std::size_t First, std::size_t Second>
  friend void CloseTogether(TypedRecordFile<First>& first, TypedRecordFile<Second>& second);
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Name() const { return file_.Name(); }

 private:
  platform::RecordFile file_;
};

template <std::size_t First, std::size_t Second>
void CloseTogether(TypedRecordFile<First>& first, TypedRecordFile<Second>& second) {
  platform::RecordFile::CloseTogether(first.file_, second.file_);
}

using DatabaseFile = TypedRecordFile<kDatabaseRecordSize>;
using IndexFile = TypedRecordFile<kIndexRecordSize>;

}  // namespace lf::format
