// The reverse links: for every frame, the frames that hold a button to it.
//
// A database stores each button with the frame it leads to, never the other
// way round, so the reverse links are built by reading the whole database
// once, the first time a reader asks what links to a frame, and kept in the
// heap arena for the rest of the run.  Per frame they are its referrers'
// header records, each frame once, in file order.
#pragma once

#include <cstdint>

#include "format/record_files.h"
#include "viewer/database.h"

namespace lf::viewer {

// The frames holding a button to the frame `target` (a frame record): their
// header records and how many.  Builds the reverse links on first use; false
// when the heap cannot hold them (nothing is kept then, the next call tries
// again).
bool FramesLinkingTo(format::DatabaseFile& database, RecordBuffer& buffer, std::uint16_t target,
                     const std::uint16_t*& sources, std::uint32_t& count);

// A new run: no reverse links yet (those of an earlier run are forgotten,
// not freed: the heap they were in may be gone).
void ResetReverseLinks();
// Gives the reverse links back to the heap, at the end of a run.
void ReleaseReverseLinks();

}  // namespace lf::viewer
