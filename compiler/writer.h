// Pass 2 of the compiler: the database writer.
//
// WriteDatabaseHeader writes record 0 before pass 1; WriteDatabase, run only
// when pass 1 found no fatal error, reads the source again with the same
// line reader and writes every frame's records where pass 1 placed them,
// taking record numbers, widths, counts and window information from
// FrameTable: every record is 80 bytes and pass 1 gave every frame its
// record number and every button its target, so any run of frames can be
// written on its own, and a large source is written a few runs at once.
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

// Appends record 0: the version (1.2, or kNamedButtonVersion for a database
// with named buttons), the default colours and border style.
void WriteDatabaseHeader(format::DatabaseFile& database, const format::WindowColors& colors,
                         std::uint8_t border_style, double version = format::kCompilerVersion);

// Pass 2: switches the listing off and writes every frame to database and
// index after record 0; answers the digest of the source's bytes it read,
// to compare with pass 1's (`source` as pass 1 left it).  The frames are
// written in `groups` groups at once (0: as many as the source's size and
// the machine's threads make worth it), each reading its own part of the
// source; the files are the same whatever their number.  LineNumber ends
// at the last line read; the progress dots of the lines read are written
// once all is written.
platform::TextDigest WriteDatabase(const FrameTable& table, platform::TextFile& source,
                                   format::DatabaseFile& database, format::IndexFile& index,
                                   int groups = 0);

// The first slot whose tag equals `tag` without regard to case; 0 for none.
int FindFrame(const FrameTable& table, std::string_view tag);

// True when the last pass 2 met a frame or button pass 1 did not give it
// (a tag where pass 1 met another, a section beyond those counted, records
// or buttons where pass 1 placed none), and stopped writing: it read
// another source than pass 1 checked, or the compiler is at fault.
// Cleared as pass 2 starts.
bool PassesDisagreed();

// Start-up: forgets a disagreement.
void ResetWriter();

}  // namespace lf::compiler
