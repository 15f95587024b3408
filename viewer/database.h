// The viewer's side of the hypertext database and index: the database header
// held for the run, the memory reserve, the index list and the lookup of a
// first frame by name, and the checked reading of one frame's records.
//
// The compiler guarantees the layout of both files; a file that breaks it
// (damaged, truncated or foreign) ends the program with a run-time error
// report naming the file, code 100, as a read past the end does.  Nothing
// read from a file reaches a buffer or the screen before it has been checked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/record_files.h"
#include "format/records.h"

namespace lf::viewer {

// The viewer's own error codes (ViewerError).
enum : int {
  errIndexMemory = 100,      // the index does not fit the heap
  errFrameNotFound = 200,    // the named first frame is not in the index
  errReserveMemory = 300,    // no room for the Reserve (or for a first frame)
  errDatabaseVersion = 400,  // the database was written by a newer compiler
};

// The viewer's error code of the current run: 0 or one of the err* codes.
extern int ViewerError;

// One index record in the heap arena, in file order.
struct IndexNode {
  format::IndexRecord Entry;
  IndexNode* Next;
  IndexNode* Prev;
};

// The database header of the current run, read by ReadHeader.
extern format::DatabaseHeader held_header;

// The memory reserve: held during a display run so that a dialog window can
// always be shown; released only while the instructions or the low-memory
// dialog are on the screen.
inline constexpr std::size_t ReserveSize = 4512;
extern void* Reserve;
// Start-up: no error, no header and no Reserve held (a new heap has none).
void ResetDatabase();
// Gives the Reserve back to the heap (nothing when none is held).
void ReleaseReserve();
// Takes the Reserve from the heap again; false (and none held) when the heap
// cannot supply it.
bool AllocateReserve();

// Reads record 0 into HeldHeader and allocates the Reserve; ViewerError 300
// when it cannot be allocated.  A header whose BorderStyle is above 4 is a
// damaged database.
void ReadHeader(format::DatabaseFile& database);

// Reads the whole index into a list of heap nodes and returns its first node,
// or nullptr with ViewerError 100 when the heap cannot hold it (the nodes
// already read stay allocated).  An index that is not a whole number of
// records, or holds a tag longer than 35, is a damaged index.
IndexNode* LoadIndex(format::IndexFile& index);

// The FrameRecord of the first entry whose tag equals `name` without regard
// to letter case; ViewerError 200 (and a meaningless result) when none does.
int FindFrameRecord(std::string_view name, const IndexNode* first);

// The record an index entry names (its tag `tag`, its FrameRecord
// `record`), once it is known that the index belongs to this database: the
// record is the header of one of its frames (the frames followed from
// record 1) and that frame's tag is the entry's, without regard to case.
// An entry that fails is an index of another database, or a damaged one:
// the damaged-index report, naming the index (`index_name`), the entry and
// the database.
std::uint16_t CheckedFrameRecord(format::DatabaseFile& database, std::string_view index_name,
                                 std::string_view tag, int record);

// The records that follow one frame header: records 1 to RecordCount of the
// buffer are elements 0 to RecordCount - 1.  Lives in the run's own storage.
inline constexpr int kRecordBufferSize = 125;
using RecordBuffer = std::array<std::uint8_t[format::kDatabaseRecordSize], kRecordBufferSize>;

// Positions the database at `record` and reads its FrameHeader.  A header
// that breaks the layout (tag longer than 35, BorderStyle above 4, Width above
// 76, LineCount above 23, ButtonCount above 200, buttons without text lines,
// RecordCount above the buffer or not LineCount + (ButtonCount + 1) div 2,
// records running past the end of the file) ends the program.
format::FrameHeader ReadFrameHeader(format::DatabaseFile& database, std::uint16_t record);

// The record after the frame whose header is `record`: the next frame's
// header, or `file_records` (the database's RecordCount) after the last
// frame.  `header` is the frame's as ReadFrameHeader gave it, which keeps
// every frame's records inside the file.
std::uint32_t NextFrame(std::uint32_t record, const format::FrameHeader& header,
                        std::uint32_t file_records);

// Reads the RecordCount records that follow the header (the database is
// positioned just after it) into buffer records 1 to RecordCount, and checks
// them: text lengths, button texts, lines, columns and target records.  A
// record that breaks the layout ends the program.
void ReadFrameRecords(format::DatabaseFile& database, std::uint16_t record,
                      const format::FrameHeader& header, RecordBuffer& buffer);

// Reads text line `line` (1 to LineCount) of the frame whose header is
// `record`, checked as ReadFrameRecords checks it.
format::TextLineRecord ReadFrameLine(format::DatabaseFile& database, std::uint16_t record,
                                     int line);

// Ends the program: "Runtime error 100: <file>: damaged database (<what>)".
[[noreturn]] void DamagedFile(std::string_view file_name, std::string_view kind,
                              std::string_view what);

}  // namespace lf::viewer
