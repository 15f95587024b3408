// The static pages: one HTML page for every frame, its text as real text in
// the frame's colours and border, its buttons real links, so that a reader
// without scripts, a screen reader or a search engine gets every frame; the
// viewer's script starts over the page where scripts run.
//
// The first frame's page is index.html; every other frame's page is named
// after its tag (PageName).  Every page's body carries what the viewer's
// script needs to start on the page's frame: data-lf-frame (the tag as
// UTF-8), data-lf-database and data-lf-index (the published names),
// data-lf-size (the database's bytes) and data-lf-piece (kPieceSize).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "publisher/hypertext.h"

namespace lf::publisher {

// The size of the database's pieces (NAME.HYP.000, .001, ...), each this
// many bytes but the last.
inline constexpr std::size_t kPieceSize = 65536;

// The page a frame is published as: "index.html" for the first frame;
// otherwise the tag's CP437 bytes, A-Z a-z 0-9 and "-" kept and every other
// byte written "_" and two upper-case hexadecimal digits, then ".html".  A
// name that would read "index" in any case has its first character written
// so too ("_69ndex.html"), so that no frame's page is the first one's.
std::string PageName(std::string_view tag, bool first);

// What every page of one publish shares.
struct Site {
  std::string database;  // the published names
  std::string index;
  std::uint64_t database_size = 0;
  std::string lang = "en";  // the pages' language
  std::string Title;        // the title of an unnamed first frame
};

// The page of `frame`, one of `hypertext`'s frames.
std::string StaticPage(const Hypertext& hypertext, const Frame& frame, const Site& site);

// The page of a hypertext that holds no frame.
std::string EmptyPage(const Site& site);

}  // namespace lf::publisher
