// Markdown sources: a set of Markdown files made into one hypertext source.
//
// The CommonMark library (with the GitHub tables) reads each file; this
// unit writes what it read as the text of a hypertext source, the same text
// an author could have typed, which the compiler's two passes then compile
// as any other source.  Beside each line of that text stands the place of
// the Markdown it came from, so that every message points at the
// Markdown's own file, line and column.
//
// The rules (README and lfx(1) say them to authors):
// - Every heading of a file (not one inside a list or a quote) starts a
//   frame.  Its tag is the heading's text without its inline markup, with
//   ":", "|" and "\" left out, cut to 35 characters; a tag already taken in
//   the set (compared without regard to case) gets " (2)", " (3)", ... (the
//   text before it cut to keep 35).  Where the tag is not the whole
//   heading, the frame's first lines show the heading.  Text before a
//   file's first heading, or a file without one, is a frame named after the
//   file ("guide.md").
// - Text is wrapped to 76 columns; lists keep their bullets ("•") or
//   numbers with a hanging indent; quotes are marked "│"; code keeps its
//   lines (a longer one continues on the next after a "»"); tables are
//   drawn with line characters where they fit and as "Header: cell" rows
//   where they do not; a thematic break is a rule; an image shows its
//   alternative text; HTML comments are dropped, other HTML shown as typed.
//   Emphasis, strong and inline code show as plain text (a frame has one
//   text colour): their marks are dropped.
// - A section of more than 23 lines continues in frames "Tag (2/3)", ...,
//   each ending in Previous and Next buttons.  A section lists its
//   subsections as buttons; the first frame of a file also lists the
//   file's other top-level sections, and the set's first frame the other
//   files.
// - A link to a heading of the set (`#slug` by GitHub's slug rule, a
//   reference link, `other.md#slug`, `other.md`) is a button showing the
//   link's own text (its first 35 characters as the button, the rest after
//   it); any other link shows its text and then its address as "<URL>".
//   A link to a heading that does not exist is a warning, its text kept.
// - Characters CP437 lacks become their plain equivalent
//   (platform::FoldToCp437), else "?", counted in one warning per file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lf::compiler {

// True for a name the compiler reads as Markdown: ending in .md or
// .markdown (any case).
bool IsMarkdownName(std::string_view name);

// Where a line of the made source, or a problem, lies in the Markdown.
struct MarkdownPlace {
  int file = 0;  // index into the set's files
  std::int32_t Line = 0;
  int Column = 0;
};

// A warning about the Markdown itself (a link to a heading that does not
// exist, the characters that became "?").
struct MarkdownProblem {
  MarkdownPlace place;
  std::string Text;
};

struct MarkdownFile {
  std::string name;  // as given on the command line
  std::string Text;  // its bytes
};

struct MarkdownSource {
  std::string Text;                   // the hypertext source, UTF-8, lines ended by LF
  std::vector<MarkdownPlace> places;  // the place of line n at [n - 1]
  std::vector<MarkdownProblem> problems;
  // Not empty when the set does not fit one database (999 frames, a frame
  // beyond record 65535): what it says, naming the file and heading reached.
  std::string too_large;
};

// Makes the hypertext source of a set of Markdown files, in their order.
MarkdownSource MakeMarkdownSource(const std::vector<MarkdownFile>& files);

}  // namespace lf::compiler
