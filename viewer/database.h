// The viewer's side of the hypertext database and index: the database header
// held for the run, the memory reserve, the index list and the lookup of a
// first frame by name, and the checked reading of one frame's records.
//
// The compiler guarantees the layout of both files; a file that breaks it
// (damaged, truncated or foreign) ends the program with a run-time error
// report naming the file, code 100, as a read past the end does.  Nothing
// read from a file reaches a buffer or the screen before it has been checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/records.h"
#include "platform/files.h"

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
  IndexRecord Entry;
  IndexNode* Next;
  IndexNode* Prev;
};

// The database header of the current run, read by ReadHeader.
extern DatabaseHeader HeldHeader;

// The memory reserve: held during a display run so that a dialog window can
// always be shown; released only while the instructions or the low-memory
// dialog are on the screen.
inline constexpr std::size_t ReserveSize = 4512;
extern void* Reserve;
// Gives the Reserve back to the heap (nothing when none is held).
void ReleaseReserve();
// Takes the Reserve from the heap again; false (and none held) when the heap
// cannot supply it.
bool AllocateReserve();

// Reads record 0 into HeldHeader and allocates the Reserve; ViewerError 300
// when it cannot be allocated.  A header whose BorderStyle is above 4 is a
// damaged database.
void ReadHeader(RecordFile& database);

// Reads the whole index into a list of heap nodes and returns its first node,
// or nullptr with ViewerError 100 when the heap cannot hold it (the nodes
// already read stay allocated).
IndexNode* LoadIndex(RecordFile& index);

// The FrameRecord of the first entry whose tag equals `name` without regard
// to letter case; ViewerError 200 (and a meaningless result) when none does.
int FindFrameRecord(std::string_view name, const IndexNode* first);

// Checks a frame header read from record `record` of the database: tag length,
// border style, width, line and button counts, and the record count against
// the buffer and the counts.  Halts with a report naming the file otherwise.
void CheckFrameHeader(const RecordFile& database, std::uint32_t record,
                      const FrameHeader& header);

// Checks the raw bytes of the record count records that follow the frame
// header at `record`: text lengths, button texts, lines, columns and targets.
// `records` holds header.RecordCount records of 80 bytes.
void CheckFrameRecords(RecordFile& database, std::uint32_t record, const FrameHeader& header,
                       const std::uint8_t (*records)[kDatabaseRecordSize]);

// Ends the program: "Runtime error 100: <file>: damaged database (<what>)".
[[noreturn]] void DamagedFile(const RecordFile& file, std::string_view kind,
                              std::string_view what);
