// Buttons named as the text needs: `\shown text|Tag\`, byte by byte.
#include <string>
#include <vector>

#include "tests/compiler/pass_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::format;
using namespace lf::compiler;

namespace {

using Recs = std::vector<std::string>;

// Record 0 of a database with named buttons: version 1.3.
std::string NamedHeaderBytes() {
  return Bytes({0x81, 0x66, 0x66, 0x66, 0x66, 0x26}) + ColorBytes(kDefaultColors) +
         Bytes({kDefaultBorder}) + std::string(65, '\0');
}

struct NamedCase {
  const char* name;
  std::string source;
  Recs database;  // empty: no database (a fatal error)
  std::vector<int> messages;
};

const std::string kLong = "the options described in the section";  // 36 characters

// clang-format off
const NamedCase kCases[] = {
    {"ShowsItsTextAndLeadsToTheTag",
     Source({":Start", "See \\the topics|Topics\\ now", ":Topics", "Back \\Start\\"}),
     {NamedHeaderBytes(), FrameHeaderBytes("Start", 19, 1, 1), TextLineBytes("See the topics now"),
      ButtonBytes("the topics", 5, 1, 4) + FillerBytes(), FrameHeaderBytes("Topics", 20, 1, 1),
      TextLineBytes("Back Start"), ButtonBytes("Start", 6, 1, 1) + FillerBytes()},
     {}},
    {"TwoOnALineAndATextAfterThem",
     Source({":A", "\\one|B\\ and \\two|B\\ end", ":B", "\\A\\"}),
     {NamedHeaderBytes(), FrameHeaderBytes("A", 15, 1, 2), TextLineBytes("one and two end"),
      ButtonBytes("one", 1, 1, 4) + ButtonBytes("two", 9, 1, 4), FrameHeaderBytes("B", 15, 1, 1),
      TextLineBytes("A"), ButtonBytes("A", 1, 1, 1) + FillerBytes()},
     {}},
    // The conservative rule: a whole text that is a tag keeps its meaning,
    // defined before or after the button; the version stays 1.2.
    {"WholeTextDefinedLaterIsATag",
     Source({":A", "go \\x|y\\ or \\B\\", ":x|y", "\\A\\", ":B", "\\A\\"}),
     {DatabaseHeaderBytes(), FrameHeaderBytes("A", 15, 1, 2), TextLineBytes("go x|y or B"),
      ButtonBytes("x|y", 4, 1, 4) + ButtonBytes("B", 11, 1, 7), FrameHeaderBytes("x|y", 17, 1, 1),
      TextLineBytes("A"), ButtonBytes("A", 1, 1, 1) + FillerBytes(), FrameHeaderBytes("B", 15, 1, 1),
      TextLineBytes("A"), ButtonBytes("A", 1, 1, 1) + FillerBytes()},
     {}},
    {"WholeTextDefinedBeforeIsATag",
     Source({":x|y", "\\x|y\\ \\B\\", ":B", "\\x|y\\"}),
     {DatabaseHeaderBytes(), FrameHeaderBytes("x|y", 17, 1, 2), TextLineBytes("x|y B"),
      ButtonBytes("x|y", 1, 1, 1) + ButtonBytes("B", 5, 1, 4), FrameHeaderBytes("B", 15, 1, 1),
      TextLineBytes("x|y"), ButtonBytes("x|y", 1, 1, 1) + FillerBytes()},
     {}},
    {"EmptyShownTextShowsTheTagAndKeepsTheVersion",
     Source({":A", "\\|B\\", ":B", "\\A|A\\"}),
     {DatabaseHeaderBytes(), FrameHeaderBytes("A", 15, 1, 1), TextLineBytes("B"),
      ButtonBytes("B", 1, 1, 4) + FillerBytes(), FrameHeaderBytes("B", 15, 1, 1),
      TextLineBytes("A"), ButtonBytes("A", 1, 1, 1) + FillerBytes()},
     {}},
    // Shown text and tag are each a button text of their own: 35 at most,
    // though the two together are longer.
    {"LongerThanATagTogetherButEachFits",
     Source({":A", "\\" + kLong.substr(0, 35) + "|Options\\", ":Options", "\\A\\"}),
     {NamedHeaderBytes(), FrameHeaderBytes("A", 35, 1, 1), TextLineBytes(kLong.substr(0, 35)),
      ButtonBytes(kLong.substr(0, 35), 1, 1, 4) + FillerBytes(), FrameHeaderBytes("Options", 21, 1, 1),
      TextLineBytes("A"), ButtonBytes("A", 1, 1, 1) + FillerBytes()},
     {}},
    {"ShownTextOfThirtySixIsTooLong", Source({":A", "\\" + kLong + "|A\\"}), {}, {9, 5}},
    {"TagNeverDefined", Source({":A", "\\see|Nowhere\\"}), {}, {5, 12}},
    // An odd number of marks: no button, and everything between them shown.
    {"UnbalancedLineShowsItAll", Source({":A", "\\one|B\\ \\"}),
     {DatabaseHeaderBytes(), FrameHeaderBytes("A", 15, 1, 0), TextLineBytes("one|B ")}, {3, 5}},
};
// clang-format on

class NamedButtonTest : public PassTest {};

TEST_F(NamedButtonTest, Cases) {
  for (const NamedCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ResetDiagnostics();
    ResetParser();
    Compile(c.source);
    EXPECT_EQ(MessageNumbers(), c.messages);
    if (c.database.empty()) {
      EXPECT_TRUE(FatalError);
    } else {
      EXPECT_EQ(Records(Database(), kDatabaseRecordSize), c.database);
    }
  }
}

// What the viewer's check says of the version: this viewer reads it, one
// that reads only up to 1.21 refuses it as a newer compiler's.
TEST_F(NamedButtonTest, VersionIsRefusedByAnOlderViewer) {
  ASSERT_EQ(Compile(Source({":A", "\\shown|A\\"})), 0);
  DatabaseHeader header{};
  std::string bytes = Database().substr(0, kDatabaseRecordSize);
  std::memcpy(&header, bytes.data(), sizeof header);
  EXPECT_FALSE(VersionNewerThanReadable(header.Version));
  EXPECT_TRUE(VersionNewerThanReadable(header.Version, kNewestReadableBeforeNamedButtons));
}

}  // namespace
