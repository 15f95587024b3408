// Pass 1 of the compiler: the source language and the frame parser.
//
// A source is a sequence of frames.  A line beginning with ":" defines a
// frame (":" tag [":" window parameters]); the lines after it, up to the
// next definition line, are its text; text between two backslashes is a
// button leading to the frame of that name; a line beginning with "!" is
// shown exactly as typed; a line beginning with "." is a comment.  Text
// lines before the first definition line form an unnamed first frame.
//
// CheckSource reads the whole source once, reports every problem through
// the diagnostics unit, gives every frame the record number its header will
// have in the database, and fills FrameTable, from which pass 2 writes the
// database and index.  Both passes read the source through ReadSourceLine,
// so they see exactly the same lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/frame_table.h"
#include "format/records.h"
#include "platform/base/cp437.h"
#include "platform/base/pstring.h"
#include "platform/base/tag.h"
#include "platform/dos/text_file.h"

namespace lf::compiler {

// The kinds of line ReadSourceLine delivers.
enum : int {
  lkText = 0,
  lkDefinition = 1,
  lkEnd = 2,
};

// Limits of the source language beyond those of the record layouts.
inline constexpr int kProgressInterval = 30;             // a progress dot every 30 source lines
inline constexpr std::int32_t kMaxFrameRecord = 0xFFFF;  // a button's TargetRecord is a word

// Reads the next line that is not a comment into source_line, counting
// every line read (comments too) in line_number, writing a progress dot to
// the screen every 30 lines when `dots` and, when listing_on, printing the
// numbered listing.  Pass 1 passes the diagnostics' SourceLine and
// LineNumber, so messages show the line just read.  Trailing blanks are
// removed and an empty line becomes one blank.  The characters CP437 has no
// code for (each now a "?") go to `unmapped` when given.  Returns lkText,
// lkDefinition, or lkEnd (source_line then empty).
//
// A source that reads as UTF-8 (see TextFile) is listed in its own bytes and
// delivered in CP437; tabs in text and literal lines advance to the next
// multiple of 8 columns.
int ReadSourceLine(platform::TextFile& source, bool listing_on, platform::String& source_line,
                   std::int32_t& line_number,
                   std::vector<platform::UnmappedChar>* unmapped = nullptr, bool dots = true);

// The tag of a definition line: the text between its first and second colon
// (or the end), blanks around it removed, cut to 35 characters.  No message.
platform::Tag DefinitionTag(std::string_view line);

// The tag of a definition line (message 8 when longer than 35), and its
// window parameters applied to colors and border_style when they are all
// valid (message 1 and nothing changed when they are not).
platform::Tag ParseDefinitionLine(std::string_view line, format::WindowColors& colors,
                                  std::uint8_t& border_style);

// Display length of a text line; adds its buttons to the current frame's
// button count and makes a reference for each (messages 3 and 9).  A
// button's text is read as button_text.h says; one whose meaning waits for
// the frames defined later is referred to by FinalChecks.
int ScanTextLine(std::string_view line);

// Enters a defined frame whose tag stands at `column` of its line (message
// 2 for a duplicate, pointing at the first definition; message 11 when the
// table fills).
void DefineFrame(std::string_view tag, std::int32_t record, const format::WindowColors& colors,
                 std::uint8_t border_style, int column = 0);
// Records a button's reference, its text at `column` of the line (message 11
// when the pending table fills).
void ReferenceFrame(std::string_view tag, int column = 0);
// Completes the first entry with this tag; nothing when there is none.
void CloseFrame(std::string_view tag, std::int32_t greatest_width, std::int32_t line_count,
                std::int32_t button_count);
// End of pass 1: the references of the buttons whose meaning waited for
// every frame, then message 5 for every unreferenced named frame in
// definition order, then message 12 for every pending tag in
// first-reference order, with notes naming the defined tags nearest to it
// (format::NearestTags).
void FinalChecks();

// True when pass 1 met a button that shows another text than its target's
// tag: the database is then written with kNamedButtonVersion.
bool NamedButtonsSeen();

// Pass 1 over the whole source (read from where it stands: just opened).
// Sets ListingOn to listing_on; fills `table`, which must stay alive while
// pass 1 runs and pass 2 reads it; FatalError tells whether pass 2 may run.
void CheckSource(platform::TextFile& source, bool listing_on,
                 const format::WindowColors& default_colors, std::uint8_t default_border,
                 FrameTable& table);

// Start-up: forgets the tables and counters of a previous run.
void ResetParser();

// The pending table of the run (tags referred to but not yet defined).
const PendingTable& Pending();

}  // namespace lf::compiler
