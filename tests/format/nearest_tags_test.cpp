// The tags nearest to one that names no frame: folding, edits and order.
#include "format/nearest_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lf::format {

namespace {

// CP437 bytes of the accented letters used below.
const std::string kSmallEAcute = "\x82";    // é
const std::string kCapitalEAcute = "\x90";  // É
const std::string kSmallUUmlaut = "\x81";   // ü

std::string Joined(const std::vector<std::string_view>& tags, const std::vector<std::size_t>& at) {
  std::string text;
  for (std::size_t k : at) text += (text.empty() ? "" : " ") + std::string(tags[k]);
  return text;
}

TEST(NearestTagsTest, FoldsCaseOfAToZAndAccentedLetters) {
  EXPECT_EQ(FoldedTag("Boissons"), "BOISSONS");
  EXPECT_EQ(FoldedTag(kSmallEAcute + "quipe"), "EQUIPE");
  EXPECT_EQ(FoldedTag(kCapitalEAcute + "quipe"), "EQUIPE");
  EXPECT_EQ(FoldedTag("M" + kSmallUUmlaut + "nchen 1-2"), "MUNCHEN 1-2");
  EXPECT_EQ(FoldedTag("\x91\x9B"), "\x91\x9B");  // æ and ¢ are no accented letters
}

TEST(NearestTagsTest, CountsEditsUpToALimit) {
  const struct {
    const char* a;
    const char* b;
    std::size_t most;
    std::size_t edits;
  } cases[] = {
      {"BOISONS", "BOISSONS", 3, 1},  // a character left out
      {"BOISSONS", "BOISONS", 3, 1},  // one typed too many
      {"TOPCIS", "TOPICS", 3, 1},     // two neighbours swapped
      {"TOPICS", "TROPICS", 3, 1},
      {"CAT", "DOG", 3, 3},
      {"CAT", "DOG", 2, 3},    // past the limit: most + 1
      {"A", "ABCDEFG", 2, 3},  // lengths alone are too far apart
      {"", "AB", 5, 2},
      {"SAME", "SAME", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TagDistance(c.a, c.b, c.most), c.edits) << c.a << " / " << c.b << " / " << c.most;
  }
}

TEST(NearestTagsTest, SuggestsTheNearestDefinedTags) {
  const std::string equipe = kCapitalEAcute + "quipe";
  const std::vector<std::string_view> defined = {
      "Welcome", "Boissons", "Topics", "Tropics", "Equipes",
      equipe,    "Menu",     "",       "Topic",   "Boissons du jour"};
  const struct {
    std::string wanted;
    std::string nearest;  // the tags suggested, nearest first
  } cases[] = {
      {"Boisons", "Boissons"},
      {"boisons", "Boissons"},                        // case of A to Z never counts
      {kSmallEAcute + "quipe", equipe + " Equipes"},  // é is not É, but folded they agree
      {"equipe", equipe + " Equipes"},                // equal once folded comes first
      {"Topcis", "Topics"},                           // one swap
      {"Topicz", "Topics Topic"},                     // as near: in the order given
      {"Topicss", "Topics"},                          // Tropics is two edits away
      {"Welcome", ""},                                // the very tag is not suggested
      {"Elsewhere", ""},                              // nothing near
      {"X", ""},  // one edit of one character reaches no tag here
      {"Men", "Menu"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Joined(defined, NearestTags(c.wanted, defined)), c.nearest) << c.wanted;
  }
}

TEST(NearestTagsTest, NamesAtMostTheAskedNumberInTheOrderGiven) {
  const std::vector<std::string_view> defined = {"Ab", "Ac", "Ad", "Ae", "Af"};
  EXPECT_EQ(Joined(defined, NearestTags("Aa", defined)), "Ab Ac Ad");
  EXPECT_EQ(Joined(defined, NearestTags("Aa", defined, 5)), "Ab Ac Ad Ae Af");
  EXPECT_EQ(Joined(defined, NearestTags("Aa", defined, 0)), "");
}

}  // namespace

}  // namespace lf::format
