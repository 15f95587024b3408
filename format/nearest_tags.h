// The tags nearest to one that names no frame, for the messages that
// suggest what was meant: the viewer's for a frame asked for that does not
// exist, the compiler's for a button to a tag never defined.
//
// Tags compare without regard to the case of A to Z, as everywhere.  Near
// means a small edit distance (a letter left out, added, changed, or two
// swapped), counted after the accented letters of code page 437 are folded
// to their plain letters, so "equipe" and "Équipe" are as near as can be.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace lf::format {

// The edits that turn `a` into `b`, both folded (accents, then the case of
// A to Z): insertions, deletions, changes and swaps of two neighbours.
std::size_t TagDistance(std::string_view a, std::string_view b);

// Up to `most` of `tags` near enough to `wanted` to be what was meant,
// nearest first, tags equally near in the order given.  Near enough: one
// edit for a tag of up to five characters, two up to nine, three beyond.
std::vector<std::string_view> NearestTags(std::string_view wanted,
                                          std::span<const std::string_view> tags,
                                          std::size_t most = 3);

}  // namespace lf::format
