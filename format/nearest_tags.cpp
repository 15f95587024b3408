#include "format/nearest_tags.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace lf::format {

namespace {

// Each CP437 letter with an accent as its plain letter, then the capitals of
// A to Z; æ, Æ, ß and the like have no one plain letter and stay.
constexpr std::array<std::uint8_t, 256> MakeFold() {
  std::array<std::uint8_t, 256> fold{};
  for (int c = 0; c < 256; ++c) fold[c] = static_cast<std::uint8_t>(c);
  constexpr std::string_view kAccented =  // codes 128 to 165, "." where none
      "CueaaaaceeeiiiAAE..ooouuyOU.....aiounN";
  for (std::size_t i = 0; i < kAccented.size(); ++i) {
    if (kAccented[i] != '.') fold[128 + i] = static_cast<std::uint8_t>(kAccented[i]);
  }
  for (int c = 0; c < 256; ++c) {
    if (fold[c] >= 'a' && fold[c] <= 'z') fold[c] = static_cast<std::uint8_t>(fold[c] - 'a' + 'A');
  }
  return fold;
}
constexpr std::array<std::uint8_t, 256> kFold = MakeFold();

std::string Folded(std::string_view tag) {
  std::string folded(tag);
  for (char& c : folded) c = static_cast<char>(kFold[static_cast<std::uint8_t>(c)]);
  return folded;
}

std::size_t Allowed(std::size_t length) {
  return length <= 5 ? 1 : length <= 9 ? 2 : 3;
}

}  // namespace

std::size_t TagDistance(std::string_view a, std::string_view b) {
  const std::string x = Folded(a), y = Folded(b);
  // Three rows of the table are enough: a swap looks two rows back.
  std::vector<std::size_t> before(y.size() + 1), last(y.size() + 1), row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t change = x[i - 1] == y[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[y.size()];
}

std::vector<std::string_view> NearestTags(std::string_view wanted,
                                          std::span<const std::string_view> tags,
                                          std::size_t most) {
  struct Near {
    std::size_t distance, order;
  };
  std::vector<Near> near;
  const std::size_t allowed = Allowed(wanted.size());
  for (std::size_t i = 0; i < tags.size(); ++i) {
    // A tag whose length alone differs by more than allowed is never near.
    const std::size_t apart = tags[i].size() > wanted.size() ? tags[i].size() - wanted.size()
                                                             : wanted.size() - tags[i].size();
    if (apart > allowed) continue;
    const std::size_t distance = TagDistance(wanted, tags[i]);
    if (distance <= allowed) near.push_back({distance, i});
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const Near& a, const Near& b) { return a.distance < b.distance; });
  std::vector<std::string_view> nearest;
  for (std::size_t i = 0; i < near.size() && i < most; ++i) nearest.push_back(tags[near[i].order]);
  return nearest;
}

}  // namespace lf::format
