// The tags a message suggests for one that names no frame.
#include "format/nearest_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace lf::format;

namespace {

std::string Joined(const std::vector<std::string_view>& tags) {
  std::string joined;
  for (std::string_view tag : tags) joined += (joined.empty() ? "" : " ") + std::string(tag);
  return joined;
}

TEST(NearestTagsTest, SmallEditsAndFoldedAccents) {
  // Tags in CP437, as the database and the compiler's tables hold them.
  const std::vector<std::string_view> tags = {"Boissons", "\x90quipe", "Topics",      "Tropics",
                                              "Index",    "Th\x8Ames", "Input/Output"};
  const struct {
    const char* wanted;
    std::string nearest;
  } cases[] = {
      {"Boisons", "Boissons"},           // a letter left out
      {"boissonss", "Boissons"},         // one added, case of A to Z aside
      {"\x82quipe", "\x90quipe"},        // é for É: equal once accents are folded
      {"equipe", "\x90quipe"},           // no accent at all
      {"Tpoics", "Topics Tropics"},      // two swapped; Tropics two edits away
      {"Topic", "Topics"},               // five characters allow one edit only
      {"Inedx", "Index"},                // a swap is one edit
      {"Themes", "Th\x8Ames"},           // è folds to e
      {"Input/Outptu", "Input/Output"},  // a long tag allows more
      {"Nowhere", ""},                   // nothing near
      {"Ix", ""},                        // too far for a short tag
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Joined(NearestTags(c.wanted, tags)), c.nearest) << c.wanted;
  }
}

TEST(NearestTagsTest, NearestFirstThenInTheOrderGivenAndAtMostThree) {
  const std::vector<std::string_view> tags = {"Cart", "Card", "Care", "Cat", "Cars", "Carts"};
  EXPECT_EQ(Joined(NearestTags("Cars", tags)), "Cars Cart Card");
  EXPECT_EQ(Joined(NearestTags("Cars", tags, 10)), "Cars Cart Card Care Carts");  // Cat: two edits
  EXPECT_EQ(Joined(NearestTags("Cars", {})), "");
}

TEST(NearestTagsTest, DistanceCountsEachKindOfEdit) {
  EXPECT_EQ(TagDistance("abc", "abc"), 0u);
  EXPECT_EQ(TagDistance("ABC", "abc"), 0u);
  EXPECT_EQ(TagDistance("abc", "ab"), 1u);
  EXPECT_EQ(TagDistance("abc", "abcd"), 1u);
  EXPECT_EQ(TagDistance("abc", "axc"), 1u);
  EXPECT_EQ(TagDistance("abc", "acb"), 1u);
  EXPECT_EQ(TagDistance("", "abc"), 3u);
  EXPECT_EQ(TagDistance("kitten", "sitting"), 3u);
  // Æ has no one plain letter: it stays what it is.
  EXPECT_EQ(TagDistance("\x92tna", "Atna"), 1u);
}

}  // namespace
