#include "format/nearest_tags.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace lf::format {

namespace {

using namespace std::string_view_literals;

// The plain letter of each CP437 code from 128 to 165 (the accented Latin
// letters), or 0 for one that is no accented letter (æ, Æ, currency signs).
constexpr std::string_view kPlainLetters = "CUEAAAACEEEIIIAAE\0\0OOOUUYOU\0\0\0\0\0AIOUNN"sv;

char FoldedChar(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code >= 'a' && code <= 'z') return static_cast<char>(code - 'a' + 'A');
  if (code >= 128 && code - 128u < kPlainLetters.size() && kPlainLetters[code - 128] != '\0') {
    return kPlainLetters[code - 128];
  }
  return c;
}

char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperTag(std::string_view tag) {
  std::string upper(tag);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperChar);
  return upper;
}

}  // namespace

std::string FoldedTag(std::string_view tag) {
  std::string folded(tag);
  std::transform(folded.begin(), folded.end(), folded.begin(), FoldedChar);
  return folded;
}

std::size_t TagDistance(std::string_view a, std::string_view b, std::size_t most) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if ((n > m ? n - m : m - n) > most) return most + 1;
  // Three rows of the edit table (the one before the last for a swap); a
  // row whose every cell is past `most` cannot lead back within it.
  std::vector<std::size_t> before(m + 1), last(m + 1), row(m + 1);
  for (std::size_t j = 0; j <= m; ++j) last[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    row[0] = i;
    std::size_t least = row[0];
    for (std::size_t j = 1; j <= m; ++j) {
      std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
      least = std::min(least, row[j]);
    }
    if (least > most) return most + 1;
    std::swap(before, last);
    std::swap(last, row);
  }
  return std::min(last[m], most + 1);
}

std::vector<std::size_t> NearestTags(std::string_view wanted,
                                     const std::vector<std::string_view>& tags, std::size_t most) {
  const std::size_t reach = std::max<std::size_t>(1, wanted.size() / 4);
  const std::string folded = FoldedTag(wanted);
  const std::string upper = UpperTag(wanted);
  // (edits of the folded tags, edits of the tags, position) of each near tag.
  std::vector<std::tuple<std::size_t, std::size_t, std::size_t>> near;
  for (std::size_t k = 0; k < tags.size(); ++k) {
    if (tags[k].empty()) continue;
    std::size_t folded_edits = TagDistance(folded, FoldedTag(tags[k]), reach);
    if (folded_edits > reach) continue;
    std::size_t edits = TagDistance(upper, UpperTag(tags[k]), tags[k].size() + upper.size());
    if (edits == 0) continue;  // the very tag, as tags compare
    near.emplace_back(folded_edits, edits, k);
  }
  std::sort(near.begin(), near.end());
  std::vector<std::size_t> nearest;
  for (std::size_t k = 0; k < near.size() && k < most; ++k) nearest.push_back(std::get<2>(near[k]));
  return nearest;
}

}  // namespace lf::format
