// The tags nearest to one that names no frame, for the "did you mean"
// of the compiler's and the viewer's messages.
//
// Tags compare without regard to the case of A to Z only, so "équipe" and
// "Équipe" are two tags; a reader who typed one of them almost surely meant
// the other.  A tag is near when it equals the one asked for once accented
// letters are folded to their plain ones too (é, É and e alike), or when a
// few characters typed, left out, changed or swapped would make them equal.
// Tags are CP437 bytes, as the database and the compiler hold them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lf::format {

inline constexpr std::size_t kNearestTagsShown = 3;

// The tag with a to z upper-cased and every accented letter of CP437 folded
// to its plain upper-case letter ("Équipe" and "equipe" give "EQUIPE").
std::string FoldedTag(std::string_view tag);

// The edits (a character typed, left out, changed, or two neighbours
// swapped) that make `a` equal to `b`, counted up to `most`: anything
// farther answers most + 1.
std::size_t TagDistance(std::string_view a, std::string_view b, std::size_t most);

// The positions in `tags` of the tags nearest to `wanted`, nearest first
// (those equal once folded, then by fewest edits of the folded tags, then
// of the tags compared as tags compare, then in the order given), at most
// `most` of them.  A tag is near within one edit for every four characters
// of `wanted` (at least one).  A tag equal to `wanted` as tags compare, or
// empty, is never among them.
std::vector<std::size_t> NearestTags(std::string_view wanted,
                                     const std::vector<std::string_view>& tags,
                                     std::size_t most = kNearestTagsShown);

}  // namespace lf::format
