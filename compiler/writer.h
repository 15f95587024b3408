// Pass 2 of the compiler: the database writer.
//
// WriteDatabaseHeader writes record 0 before pass 1; WriteDatabase, run only
// when pass 1 found no fatal error, reads the source again with the same
// line reader and appends every frame's records in source order, taking
// record numbers, widths, counts and window information from FrameTable.
// It checks and reports nothing: pass 1 made sure that every button leads
// to a defined frame and that the record numbers it gave match what is
// written here.  A write failure is a run-time I/O error.
#pragma once

#include <cstdint>
#include <string_view>

#include "compiler/parser.h"
#include "format/record_files.h"
#include "format/records.h"
#include "platform/base/pstring.h"
#include "platform/dos/text_file.h"

namespace lf::compiler {

// The buttons of the frame being written, in the order found.
struct ButtonList {
  format::ButtonEntry Entry[format::kMaxButtons] = {};
  int Count = 0;
};

// Appends record 0: the version (1.2, or kNamedButtonVersion for a database
// with named buttons), the default colours and border style.
void WriteDatabaseHeader(format::DatabaseFile& database, const format::WindowColors& colors,
                         std::uint8_t border_style, double version = format::kCompilerVersion);

// Pass 2: rewinds the source, switches the listing off, sets LineNumber to
// 0 and appends every frame to database and index.
void WriteDatabase(const FrameTable& table, platform::TextFile& source,
                   format::DatabaseFile& database, format::IndexFile& index);

// The first slot whose tag equals `tag` without regard to case; 0 for none.
int FindFrame(const FrameTable& table, std::string_view tag);

// Appends the FrameHeader of the slot's entry and its IndexRecord.
void WriteFrameHeader(const FrameTable& table, int slot, format::DatabaseFile& database,
                      format::IndexFile& index);

// Appends a TextLineRecord holding the first 76 characters of text.
void WriteTextLine(format::DatabaseFile& database, std::string_view text);

// For a text line not beginning with "!": the line as displayed (button
// marks removed); its buttons, on frame line `frame_line`, go to the
// current ButtonList, each leading to the frame pass 1 found for it (the
// next of table.button_targets).  An odd number of backslashes removes them
// all and records no button.
platform::String ExtractButtons(const FrameTable& table, std::string_view line, int frame_line);

// Appends the ButtonList two entries per record (a filler entry after an
// odd last one) and empties it.
void WriteButtonRecords(format::DatabaseFile& database);

// True when this pass met a frame pass 1 did not give it (a tag without a
// slot, a section without a tag beyond those counted), whose header it left
// out or wrote empty: it read another source than pass 1 checked, or the
// compiler is at fault.  Cleared as pass 2 starts.
bool PassesDisagreed();

// Start-up: empties the ButtonList and forgets a disagreement.
void ResetWriter();

}  // namespace lf::compiler
