// The index a database's name gives: the one rule lfx writes by and lfview
// and lfweb read by.
#include "format/index_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IndexPathForTest, TheLastExtensionOfTheLastNameBecomesHYX) {
  const std::pair<std::string, std::string> cases[] = {
      {"help.HYP", "help.HYX"},
      {"help.hyp", "help.HYX"},
      {"guide.v2.HYP", "guide.v2.HYX"},
      {"docs/guide.v2.HYP", "docs/guide.v2.HYX"},
      {"guide", "guide.HYX"},
      {"my.dir/guide", "my.dir/guide.HYX"},
      {".hidden", ".hidden.HYX"},
      {"docs/.hidden", "docs/.hidden.HYX"},
      {"/srv/site/guide.db", "/srv/site/guide.HYX"},
  };
  for (const auto& [database, index] : cases) {
    EXPECT_EQ(lf::format::IndexPathFor(database), index) << database;
  }
}

}  // namespace
