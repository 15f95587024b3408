// The publisher's units: page names, the checks of a database and index,
// the static page of a frame, and a site put in as one set or not at all.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "format/records.h"
#include "platform/dos/output_files.h"
#include "publisher/hypertext.h"
#include "publisher/pages.h"
#include "publisher/site.h"
#include "tests/support/golden.h"

namespace lf::publisher {
namespace {

// Copies the record's memory image, so the joined results can stand for file contents. The record
// types must therefore keep their exact layout: 80 bytes for a database record, 38 for an index
// record.
template <class Record>
std::string Bytes(const Record& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// A database of two frames, Start (record 1, a button to Next) and Next
// (record 3, a button back), and its index.
struct Pair {
  std::string database, index;
};
// Records 0 to 6 are the header, Start, its text, its buttons, Next, its text and its buttons,
// which makes 7 * 80 = 560 bytes. The tag passed in goes into both the first frame and the first
// index entry, so another tag gives a pair of the same shape whose index does not fit the default
// database.
Pair TwoFrames(const std::string& first_tag = "Start") {
  format::DatabaseHeader header{};
  header.Version = format::EncodeReal48(format::kCompilerVersion);
  header.BorderStyle = 2;
  format::FrameHeader start{};
  start.Tag = first_tag;
  start.Colors = {1, 15, 1, 11, 1, 14, 7, 0};
  start.BorderStyle = 2;
  start.Width = 20;
  start.LineCount = 1;
  start.ButtonCount = 1;
  // Counts what follows the frame header: one text record and one button record.
  start.RecordCount = 2;
  format::TextLineRecord line{};
  line.Text = "Go to Next & <on>.";
  format::ButtonRecord buttons{};
  buttons.Entry[0].Target = "Next";
  // Columns count from 1: the six characters of "Go to " put Next at 7, and the eight of "Back to
  // " put Start at 9.
  buttons.Entry[0].Column = 7;
  buttons.Entry[0].Line = 1;
  buttons.Entry[0].TargetRecord.set(4);
  // A button record holds two entries, so with a ButtonCount of 1 the second must be marked as
  // filler.
  buttons.Entry[1].TargetRecord.set(format::kFillerTarget);
  format::FrameHeader next = start;
  next.Tag = "Next";
  next.ButtonCount = 1;
  format::TextLineRecord back{};
  back.Text = "Back to Start.";
  format::ButtonRecord back_buttons = buttons;
  back_buttons.Entry[0].Target = "Start";
  back_buttons.Entry[0].Column = 9;
  back_buttons.Entry[0].TargetRecord.set(1);
  Pair pair;
  pair.database = Bytes(header) + Bytes(start) + Bytes(line) + Bytes(buttons) + Bytes(next) +
                  Bytes(back) + Bytes(back_buttons);
  format::IndexRecord first{}, second{};
  first.Tag = first_tag;
  first.FrameRecord.set(1);
  second.Tag = "Next";
  second.FrameRecord.set(4);
  pair.index = Bytes(first) + Bytes(second);
  return pair;
}

// The underscore is escaped too because it introduces the hex digits: left alone, the tag a_2Fb
// would get the same page as a/b.
TEST(PageName, KeepsLettersDigitsAndDashesAndWritesEveryOtherByteInHex) {
  // The first frame is index.html whatever its tag, so a later frame tagged index or INDEX has its
  // first letter escaped (69 or 49) to keep the two pages apart, even where file names ignore
  // case. The literal with \x82 is split because the e after it would be read as another hex
  // digit.
  const struct {
    std::string tag;
    bool first;
    std::string page;
  } cases[] = {
      {"Topics", false, "Topics.html"},
      {"", true, "index.html"},
      {"Anything", true, "index.html"},
      {"Two words", false, "Two_20words.html"},
      {"a/b", false, "a_2Fb.html"},
      {"under_score", false, "under_5Fscore.html"},
      {"x-1.2", false, "x-1_2E2.html"},
      {"Entr\x82"
       "e",
       false, "Entr_82e.html"},
      {"index", false, "_69ndex.html"},
      {"INDEX", false, "_49NDEX.html"},
      {"Index2", false, "Index2.html"},
      {"..", false, "_2E_2E.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(PageName(c.tag, c.first), c.page) << c.tag;
}

TEST(ReadHypertext, ReadsTheFramesOfAPair) {
  const Pair pair = TwoFrames();
  Hypertext hypertext;
  ASSERT_EQ(ReadHypertext(pair.database, pair.index, hypertext), "");
  ASSERT_EQ(hypertext.frames.size(), 2u);
  EXPECT_EQ(hypertext.frames[1].Tag, "Next");
  EXPECT_EQ(hypertext.frames[0].buttons[0].TargetRecord, 4);
  // FrameAt goes by the record number of a frame header, not by position in the list: 4 is the
  // second frame, while 2 is Start's text line and gives null.
  EXPECT_EQ(hypertext.FrameAt(4), &hypertext.frames[1]);
  EXPECT_EQ(hypertext.FrameAt(2), nullptr);
}

TEST(ReadHypertext, RefusesADamagedDatabaseAndAForeignIndex) {
  const Pair pair = TwoFrames();
  const Pair other = TwoFrames("Other");
  std::string wrong_target = pair.database;
  // Record 3 begins at byte 240 and TargetRecord lies 38 bytes into its first entry, so this
  // changes the low byte from 4 to 2.
  wrong_target[3 * 80 + 38] = 2;  // Start's button leads to a text line
  std::string long_tag = pair.database;
  // Byte 80 is the length byte of Start's Tag; only the claimed length changes, and the file keeps
  // its size.
  long_tag[80] = 40;
  // A cut at 150 leaves a partial record. A cut at 160 leaves two whole ones, so it shows only
  // through the two records that Start announces. In the index, 40 bytes are one record and two
  // bytes over.
  const struct {
    std::string database, index, problem;
  } cases[] = {
      {pair.database.substr(0, 150), pair.index, "not a whole number of 80-byte records"},
      {pair.database.substr(0, 160), pair.index, "runs past the end of the file"},
      {wrong_target, pair.index, "leads to record 2, which is no frame"},
      {long_tag, pair.index, "longer than 35 characters"},
      {pair.database, pair.index.substr(0, 40), "not a whole number of 38-byte records"},
      {pair.database, other.index, "entry 0 of the index names no frame of this database"},
  };
  for (const auto& c : cases) {
    Hypertext hypertext;
    EXPECT_NE(ReadHypertext(c.database, c.index, hypertext).find(c.problem), std::string::npos)
        << c.problem;
  }
}

TEST(StaticPage, HoldsTheFrameAsTextWithItsButtonsAsLinks) {
  const Pair pair = TwoFrames();
  Hypertext hypertext;
  ASSERT_EQ(ReadHypertext(pair.database, pair.index, hypertext), "");
  Site site{"PUB.HYP", "PUB.HYX", pair.database.size(), "de", "PUB"};
  const std::string first = StaticPage(hypertext, hypertext.frames[0], site);
  const std::string next = StaticPage(hypertext, hypertext.frames[1], site);
  EXPECT_NE(first.find("<html lang=\"de\">"), std::string::npos);
  EXPECT_NE(first.find("<title>Start</title>"), std::string::npos);
  EXPECT_NE(first.find("<body data-lf-frame=\"Start\" data-lf-database=\"PUB.HYP\" "
                       "data-lf-index=\"PUB.HYX\" data-lf-size=\"560\" data-lf-piece=\"65536\">"),
            std::string::npos);
  // The button's text becomes the link in place, with the colour pair 14 on 1 from TwoFrames, and
  // the text around it is escaped separately.
  EXPECT_NE(first.find(" Go to <a class=\"lf-f14 lf-b1\" href=\"Next.html\">Next</a> &amp; "
                       "&lt;on&gt;.   "),
            std::string::npos);
  EXPECT_NE(first.find("<span aria-hidden=\"true\">\xE2\x95\x94"), std::string::npos);  // ╔
  // Only pages other than the first offer a way back to the first frame.
  EXPECT_EQ(first.find("First frame"), std::string::npos);
  // Start is the first frame, so links to it must use index.html rather than a name made from its
  // tag.
  EXPECT_NE(next.find("href=\"index.html\">Start</a>"), std::string::npos);
  EXPECT_NE(next.find("<a href=\"index.html\"> First frame </a>"), std::string::npos);
  EXPECT_NE(next.find("<main id=\"lf-static\">"), std::string::npos);
}

// A site on disk as it stands: every entry's bytes (a link by what it names).
std::map<std::string, std::string> SiteOnDisk(const ScratchDirectory& dir) {
  std::map<std::string, std::string> site;
  // Takes in every entry, so a temporary file left behind makes two snapshots differ as well.
  for (const std::string& name : dir.Entries()) site[name] = dir.Read(name);
  return site;
}

// The version is part of every file's bytes, so a mix of old and new files cannot pass for either
// set. Next.html stays last because a later test drops it with pop_back.
std::vector<SiteFile> Files(const std::string& version) {
  return {{"PUB.HYP", "database " + version},
          {"PUB.HYX", "index " + version},
          {"index.html", "page " + version},
          {"Next.html", "next " + version}};
}

TEST(PublishSite, AFailureAtAnyStepLeavesThePreviousSiteByteForByte) {
  for (auto op : {platform::FileOperation::kWrite, platform::FileOperation::kFlush,
                  platform::FileOperation::kClose, platform::FileOperation::kRename}) {
    // Publishing four files must still fail at the fifth operation of each kind, so the set takes
    // more than one operation per listed file.
    for (int n = 1; n <= 5; ++n) {
      ScratchDirectory dir;
      ASSERT_EQ(PublishSite(dir.Path(), Files("one"), false, stderr), exitPublished);
      const auto before = SiteOnDisk(dir);
      // Armed only after the first site is in place, so the count starts with the second
      // publication.
      platform::FailFileOperation(op, n);
      std::FILE* err = std::tmpfile();
      const int code = PublishSite(dir.Path(), Files("two"), false, err);
      // Disarmed before the checks and the next round, whose first publication has to succeed.
      platform::FailFileOperation(op, 0);
      std::fclose(err);
      EXPECT_EQ(code, exitWriteFailed) << static_cast<int>(op) << " " << n;
      EXPECT_EQ(SiteOnDisk(dir), before) << static_cast<int>(op) << " " << n;
    }
  }
}

TEST(PublishSite, RemovesWhatItWroteBeforeAndNoLongerWrites) {
  ScratchDirectory dir;
  ASSERT_EQ(PublishSite(dir.Path(), Files("one"), false, stderr), exitPublished);
  // A file PublishSite never wrote must survive the clean-up that removes Next.html.
  dir.Write("notes.txt", "mine");
  std::vector<SiteFile> fewer = Files("two");
  fewer.pop_back();
  ASSERT_EQ(PublishSite(dir.Path(), fewer, false, stderr), exitPublished);
  EXPECT_FALSE(dir.Exists("Next.html"));
  EXPECT_EQ(dir.Read("notes.txt"), "mine");
  EXPECT_EQ(dir.Read("index.html"), "page two");
}

TEST(Shown, WritesControlCharactersInHex) {
  EXPECT_EQ(Shown("a\x1b[31mb\n"), "a\\x1B[31mb\\x0A");
  // The bytes C2 9B encode the control character U+009B, so both are written in hex, while C3 A9
  // is a printable letter and passes unchanged.
  EXPECT_EQ(Shown("del\x7f c1\xc2\x9b ok\xc3\xa9"), "del\\x7F c1\\xC2\\x9B ok\xc3\xa9");
}

}  // namespace
}  // namespace lf::publisher
