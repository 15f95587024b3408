// The display engine: one reading run of a hypertext database.
//
// DisplayHypertext shows the first (or a named) frame in a framed window and
// runs the navigation loop; every frame on the reader's path stays on the
// screen as an open window numbered by its depth, 1 to Level, so backing up
// only closes the top window.  Windows 254 and 255 belong to the low-memory
// dialog and the instructions.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/record_files.h"
#include "format/records.h"
#include "viewer/database.h"
#include "viewer/frame_window.h"

namespace lf::viewer {

// Runs one reading run over the open files.  `index_list` is loaded (once per
// process) only when a named first frame is asked for.  The caller's text
// attribute and cursor are restored; the cursor is hidden during the run and
// normal afterwards.  Result: WindowResult + ViewerError, 0 when the reader
// backed up from the first frame.
int DisplayHypertext(format::IndexFile& index_file, IndexNode*& index_list,
                     format::DatabaseFile& database, std::string_view first_frame);

// The navigation loop: until Level is 0, or a ShowFrame left WindowResult
// above 0.
void Navigate(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer);

}  // namespace lf::viewer
