// Showing a frame: its records read, its window opened beside the current
// one (or centred, for the first), its lines and buttons drawn.  Frame
// windows are numbered by their depth on the path, 1 to Level.
#pragma once

#include <cstdint>

#include "format/record_files.h"
#include "viewer/database.h"
#include "viewer/path.h"
#include "window/window.h"

namespace lf::viewer {

// The window manager's code observed at the checked points of the run.
extern int WindowResult;

// Writes a button's text at its place in the current frame window, in its
// normal colours or, under the highlighter bar, in the selected colours.
void DrawButton(const window::ButtonItem& item, bool highlighted);

// Reads the frame whose header is record `record` and opens it as window
// Level + 1 (Level raised on success); on a window failure Level stays and
// WindowResult holds the code; when memory is short (or the path is as deep
// as the window numbers allow) the low-memory dialog runs instead.
void ShowFrame(std::uint16_t record, format::DatabaseFile& database, std::uint8_t& Level,
               RecordBuffer& buffer);

}  // namespace lf::viewer
