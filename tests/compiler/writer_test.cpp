// Pass 2: the database and index of small sources, byte by byte.
#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/markdown.h"
#include "platform/base/check.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/output_files.h"
#include "tests/compiler/pass_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::format;
using namespace lf::compiler;

namespace {

using Recs = std::vector<std::string>;

class WriterTest : public PassTest {
 protected:
  void ExpectFiles(const Recs& database, const Recs& index) {
    EXPECT_EQ(Records(Database(), kDatabaseRecordSize), database);
    EXPECT_EQ(Records(Index(), kIndexRecordSize), index);
  }
};

TEST_F(WriterTest, WelcomeAndTopics) {
  ASSERT_EQ(Compile(Source({". sample", ":Welcome", "Read the \\Topics\\ first",
                            ":Topics:1,14,1,15,4,15,7,0", "Back to \\Welcome\\ now",
                            "!Mark a button with \\ on both sides"})),
            0);
  EXPECT_TRUE(ReportedMessages().empty());
  const WindowColors topics = {1, 14, 1, 15, 4, 15, 7, 0};
  ExpectFiles({DatabaseHeaderBytes(), FrameHeaderBytes("Welcome", 21, 1, 1),  // record 1
               TextLineBytes("Read the Topics first"),                        // 2
               ButtonBytes("Topics", 10, 1, 4) + FillerBytes(),               // 3
               FrameHeaderBytes("Topics", 34, 2, 1, topics),                  // 4
               TextLineBytes("Back to Welcome now"),                          // 5
               TextLineBytes("Mark a button with \\ on both sides"),          // 6
               ButtonBytes("Welcome", 9, 1, 1) + FillerBytes()},              // 7
              {IndexBytes("Welcome", 1), IndexBytes("Topics", 4)});
}

TEST_F(WriterTest, UnnamedFirstFrameIsReachedByAnEmptyButton) {
  ASSERT_EQ(Compile(Source({"Hello \\Next\\", ":Next", "Back to \\\\ start"})), 0);
  EXPECT_TRUE(ReportedMessages().empty());
  ExpectFiles({DatabaseHeaderBytes(), FrameHeaderBytes("", 14, 1, 1), TextLineBytes("Hello Next"),
               ButtonBytes("Next", 7, 1, 4) + FillerBytes(), FrameHeaderBytes("Next", 18, 1, 1),
               TextLineBytes("Back to  start"), ButtonBytes("", 9, 1, 1) + FillerBytes()},
              {IndexBytes("", 1), IndexBytes("Next", 4)});
}

TEST_F(WriterTest, FrameWithoutTextIsAHeaderAlone) {
  ASSERT_EQ(Compile(Source({":Empty", ":Full", "see \\empty\\ and \\FULL\\"})), 0);
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{7}));
  ExpectFiles({DatabaseHeaderBytes(), FrameHeaderBytes("Empty", 19, 0, 0),
               FrameHeaderBytes("Full", 18, 1, 2), TextLineBytes("see empty and FULL"),
               // The second button's column is counted after the first's marks are gone.
               ButtonBytes("empty", 5, 1, 1) + ButtonBytes("FULL", 15, 1, 2)},
              {IndexBytes("Empty", 1), IndexBytes("Full", 2)});
}

TEST_F(WriterTest, ThreeButtonsOnTwoLinesEndWithTheFiller) {
  ASSERT_EQ(
      Compile(Source({":Menu", "\\One\\ and \\Two\\", "then \\Three\\", ":One", "back to \\menu\\",
                      ":Two", "back to \\menu\\", ":Three", "back to \\menu\\"})),
      0);
  EXPECT_TRUE(ReportedMessages().empty());
  ExpectFiles(
      {DatabaseHeaderBytes(), FrameHeaderBytes("Menu", 18, 2, 3), TextLineBytes("One and Two"),
       TextLineBytes("then Three"), ButtonBytes("One", 1, 1, 6) + ButtonBytes("Two", 9, 1, 9),
       ButtonBytes("Three", 6, 2, 12) + FillerBytes(), FrameHeaderBytes("One", 17, 1, 1),
       TextLineBytes("back to menu"), ButtonBytes("menu", 9, 1, 1) + FillerBytes(),
       FrameHeaderBytes("Two", 17, 1, 1), TextLineBytes("back to menu"),
       ButtonBytes("menu", 9, 1, 1) + FillerBytes(), FrameHeaderBytes("Three", 19, 1, 1),
       TextLineBytes("back to menu"), ButtonBytes("menu", 9, 1, 1) + FillerBytes()},
      {IndexBytes("Menu", 1), IndexBytes("One", 6), IndexBytes("Two", 9), IndexBytes("Three", 12)});
}

TEST_F(WriterTest, ButtonBeyondTheCutKeepsItsTextAndColumn) {
  std::string wide(80, 'x');
  ASSERT_EQ(Compile(Source({":Wide", wide + "\\Far\\", ":Far", "\\wide\\"})), 0);
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{10}));
  ExpectFiles({DatabaseHeaderBytes(), FrameHeaderBytes("Wide", 76, 1, 1),
               TextLineBytes(std::string(76, 'x')), ButtonBytes("Far", 81, 1, 4) + FillerBytes(),
               FrameHeaderBytes("Far", 17, 1, 1), TextLineBytes("wide"),
               ButtonBytes("wide", 1, 1, 1) + FillerBytes()},
              {IndexBytes("Wide", 1), IndexBytes("Far", 4)});
}

// Marks are found a word of eight characters at a time: each falls at every
// place in a word, and at the very end of the longest line, in turn.
TEST_F(WriterTest, MarksAnywhereInAWordMakeTheSameButtons) {
  for (int before = 0; before <= 17; ++before) {
    for (int between = 0; between <= 9; ++between) {
      SCOPED_TRACE("before " + std::to_string(before) + ", between " + std::to_string(between));
      const std::string head(before, 'x');
      const std::string gap(between, '-');
      ASSERT_EQ(Compile(Source({":Far", head + "\\far\\" + gap + "\\Far\\."})), 0);
      const int second = before + 3 + between + 1;
      ExpectFiles({DatabaseHeaderBytes(), FrameHeaderBytes("Far", std::max(17, second + 3), 1, 2),
                   TextLineBytes(head + "far" + gap + "Far."),
                   ButtonBytes("far", before + 1, 1, 1) + ButtonBytes("Far", second, 1, 1)},
                  {IndexBytes("Far", 1)});
    }
  }
  // A line of 254 characters, a button at its very end.
  const std::string wide(249, 'y');
  ASSERT_EQ(Compile(Source({":Far", wide + "\\Far\\"})), 0);
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{10}));
  ExpectFiles({DatabaseHeaderBytes(), FrameHeaderBytes("Far", 76, 1, 1),
               TextLineBytes(std::string(76, 'y')), ButtonBytes("Far", 250, 1, 1) + FillerBytes()},
              {IndexBytes("Far", 1)});
}

TEST_F(WriterTest, LinesPastTheTwentyThirdLeaveNoTrace) {
  std::vector<std::string> lines = {":Long"};
  for (int n = 1; n <= 23; ++n) lines.push_back("line " + std::to_string(n));
  lines.push_back("extra \\Next\\");  // neither stored nor searched for buttons
  lines.push_back("more");
  lines.insert(lines.begin() + 2, "to \\Next\\");  // line 2 of the frame
  lines.pop_back();                                // keep 25 text lines in all
  lines.push_back(":Next");
  lines.push_back("back to \\Long\\");
  std::string source;
  for (const std::string& line : lines) source += line + "\r\n";
  ASSERT_EQ(Compile(source), 0);
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{4, 4}));

  Recs database = {DatabaseHeaderBytes(), FrameHeaderBytes("Long", 18, 23, 1)};
  database.push_back(TextLineBytes("line 1"));
  database.push_back(TextLineBytes("to Next"));
  for (int n = 2; n <= 22; ++n) database.push_back(TextLineBytes("line " + std::to_string(n)));
  database.push_back(ButtonBytes("Next", 4, 2, 26) + FillerBytes());
  database.push_back(FrameHeaderBytes("Next", 18, 1, 1));  // record 26
  database.push_back(TextLineBytes("back to Long"));
  database.push_back(ButtonBytes("Long", 9, 1, 1) + FillerBytes());
  ExpectFiles(database, {IndexBytes("Long", 1), IndexBytes("Next", 26)});
}

TEST_F(WriterTest, LiteralLinesKeepTheirMarksAndMakeNoButtons) {
  ASSERT_EQ(Compile(Source({":Lit", "!C:\\LFX\\TOUR.TXT is \\not\\ a button", "!:not a definition",
                            "!. not a comment", "!", "odd \\marks\\ here\\"})),
            0);
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{3, 5}));
  ExpectFiles(
      {DatabaseHeaderBytes(), FrameHeaderBytes("Lit", 33, 5, 0),
       TextLineBytes("C:\\LFX\\TOUR.TXT is \\not\\ a button"), TextLineBytes(":not a definition"),
       TextLineBytes(". not a comment"), TextLineBytes(""), TextLineBytes("odd marks here")},
      {IndexBytes("Lit", 1)});
}

TEST_F(WriterTest, EmptyTagSectionTakesItsReservedRecordsWithoutAnIndexRecord) {
  ASSERT_EQ(
      Compile(Source({":A", "to \\B\\", ":", "orphan \\a\\", "second", ":B:0,7", "back \\A\\"})),
      0);
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{6}));
  WindowColors b_colors = kDefaultColors;
  b_colors.TextBack = 0;
  b_colors.TextFore = 7;
  ExpectFiles({DatabaseHeaderBytes(), FrameHeaderBytes("A", 15, 1, 1), TextLineBytes("to B"),
               ButtonBytes("B", 4, 1, 8) + FillerBytes(),
               FrameHeaderBytes("", 14, 2, 1),  // record 4: the section after ":"
               TextLineBytes("orphan a"), TextLineBytes("second"),
               ButtonBytes("a", 8, 1, 1) + FillerBytes(),
               FrameHeaderBytes("B", 15, 1, 1, b_colors),  // record 8
               TextLineBytes("back A"), ButtonBytes("A", 6, 1, 1) + FillerBytes()},
              {IndexBytes("A", 1), IndexBytes("B", 8)});
}

TEST_F(WriterTest, EmptyTagSectionLeavesTheUnnamedFirstFrameAlone) {
  ASSERT_EQ(Compile(Source({"start \\Last\\", ":", "lost 1", "lost 2", "lost 3", ":Last", "\\\\"})),
            0);
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{6}));
  ASSERT_EQ(table.Count, 2);
  EXPECT_EQ(Entry(1).LineCount, 1);
  EXPECT_EQ(Entry(1).Width, 14);
  ExpectFiles({DatabaseHeaderBytes(), FrameHeaderBytes("", 14, 1, 1), TextLineBytes("start Last"),
               ButtonBytes("Last", 7, 1, 8) + FillerBytes(), FrameHeaderBytes("", 14, 3, 0),
               TextLineBytes("lost 1"), TextLineBytes("lost 2"), TextLineBytes("lost 3"),
               FrameHeaderBytes("Last", 18, 1, 1), TextLineBytes(""),
               ButtonBytes("", 1, 1, 1) + FillerBytes()},
              {IndexBytes("", 1), IndexBytes("Last", 8)});
}

TEST_F(WriterTest, EmptyTagOnTheFirstLineMakesTheFirstFrame) {
  ASSERT_EQ(Compile(Source({". opening remark", ": :0,7", "first", ":B", "\\\\"})), 0);
  // No message 6 on the first significant line; B is never referenced.
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{5}));
  WindowColors first_colors = kDefaultColors;
  first_colors.TextBack = 0;
  first_colors.TextFore = 7;
  ExpectFiles({DatabaseHeaderBytes(), FrameHeaderBytes("", 14, 1, 0, first_colors),
               TextLineBytes("first"), FrameHeaderBytes("B", 15, 1, 1), TextLineBytes(""),
               ButtonBytes("", 1, 1, 1) + FillerBytes()},
              {IndexBytes("", 1), IndexBytes("B", 3)});
}

TEST_F(WriterTest, CommentsOnlyLeaveRecordZeroAlone) {
  ASSERT_EQ(Compile(Source({". one", ". two"})), 0);
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{7}));
  ExpectFiles({DatabaseHeaderBytes()}, {});
}

TEST_F(WriterTest, FatalErrorLeavesRecordZeroAlone) {
  ASSERT_EQ(Compile(Source({":A", "\\Missing\\"})), 0);
  EXPECT_TRUE(FatalError);
  ExpectFiles({DatabaseHeaderBytes()}, {});
}

TEST_F(WriterTest, FullFrameOfTwoHundredButtons) {
  std::vector<std::string> lines = {":T"};
  for (int n = 1; n <= 23; ++n) {
    std::string line;
    int buttons = n <= 22 ? 9 : 2;  // 22 x 9 + 2 = 200
    for (int b = 0; b < buttons; ++b) line += "\\t\\ ";
    lines.push_back(line);
  }
  std::string source;
  for (const std::string& line : lines) source += line + "\r\n";
  ASSERT_EQ(Compile(source), 0);
  EXPECT_TRUE(ReportedMessages().empty());
  std::string database = Database();
  ASSERT_EQ(database.size(), 80u * (2 + 123));
  EXPECT_EQ(database.substr(80, 80), FrameHeaderBytes("T", 17, 23, 200));
  EXPECT_EQ(static_cast<unsigned char>(database[80 + 48]), 123);
  // Button 200 is the second half of the last record: line 23, column 3.
  EXPECT_EQ(database.substr(80 * 124 + 40, 40), ButtonBytes("t", 3, 23, 1));
}

// The two passes must agree on every frame: a frame where pass 1 met
// another is noted and nothing more is written, so that the run ends with
// the source changed, or on the internal check when the source is the same
// (a fault).
TEST_F(WriterTest, FrameUnknownToPassOneIsNotedAndNotWritten) {
  ASSERT_EQ(Check(Source({":A", "x \\B\\", ":B", "\\A\\"})), 0);
  scratch.Write("OTHER.TXT", Source({":A", "x \\B\\", ":C", "\\A\\"}));
  ASSERT_EQ(RunProgram([&] {
              TextFile other;
              other.Open("OTHER.TXT");
              DatabaseFile database;
              IndexFile index;
              database.Create("OUT.HYP");
              index.Create("OUT.HYX");
              WriteDatabase(table, other, database, index);
              EXPECT_TRUE(PassesDisagreed());
              database.Close();
              index.Close();
              return 0;
            }),
            0);
  EXPECT_EQ(Database(), "");
  ResetWriter();
  EXPECT_FALSE(PassesDisagreed());
}

TEST_F(WriterTest, SecondPassOnTheSameTableWritesTheSameFiles) {
  std::string source = Source({":A", "x \\B\\ y \\C\\", ":B", "\\A\\", ":C", "\\a\\"});
  ASSERT_EQ(Compile(source), 0);
  std::string first_db = Database(), first_index = Index();
  ResetDiagnostics();
  ASSERT_EQ(Compile(source), 0);
  EXPECT_EQ(Database(), first_db);
  EXPECT_EQ(Index(), first_index);
}

// What a walk over a database found.
struct DatabaseWalk {
  std::map<int, std::string> frames;  // frame record -> tag
  bool full_width = false, full_height = false;
  std::vector<std::string> dead_ends;  // frames without a button
};

// Walks a database and its index the way a reader does and checks every
// promise a reader relies on: frames follow each other by RecordCount, the
// index lists record 1 and every named frame in order, and every button
// leads to a frame header whose tag is its text (but for named buttons).
void ExpectSoundDatabase(const std::string& database_bytes, const std::string& index_bytes,
                         DatabaseWalk& walk) {
  auto byte = [](const std::string& r, int at) { return static_cast<unsigned char>(r[at]); };
  auto text = [&](const std::string& r, int at) { return r.substr(at + 1, byte(r, at)); };
  auto upper = [](std::string s) { return UpperCase(s).str(); };
  ASSERT_EQ(database_bytes.size() % kDatabaseRecordSize, 0u);
  ASSERT_EQ(index_bytes.size() % kIndexRecordSize, 0u);
  Recs database = Records(database_bytes, kDatabaseRecordSize);
  Recs index = Records(index_bytes, kIndexRecordSize);
  ASSERT_GE(database.size(), 1u);
  struct Button {
    std::string target;
    int record;
  };
  std::vector<Button> buttons;
  std::vector<std::pair<int, std::string>> indexed;
  std::size_t at = 1;
  while (at < database.size()) {
    const std::string& header = database[at];
    int width = byte(header, 45), lines = byte(header, 46), count = byte(header, 47);
    int records = byte(header, 48);
    std::string tag = text(header, 0);
    ASSERT_EQ(records, lines + (count + 1) / 2) << "frame at " << at;
    ASSERT_LT(at + records, database.size()) << "frame at " << at;
    ASSERT_LE(lines, 23);
    ASSERT_LE(count, 200);
    ASSERT_GE(width, static_cast<int>(tag.size()) + 14);
    ASSERT_LE(width, 76);
    if (count > 0) {
      ASSERT_GT(lines, 0);
    }
    walk.frames[static_cast<int>(at)] = tag;
    if (count == 0) walk.dead_ends.push_back(tag);
    if (at == 1 || !tag.empty()) indexed.push_back({static_cast<int>(at), tag});
    walk.full_width |= width == 76;
    walk.full_height |= lines == 23;
    for (int k = 0; k < count; ++k) {
      const std::string& record = database[at + lines + 1 + k / 2];
      std::string entry = record.substr(40 * (k % 2), 40);
      EXPECT_GE(byte(entry, 36), 1);
      EXPECT_GE(byte(entry, 37), 1);
      EXPECT_LE(byte(entry, 37), lines);
      buttons.push_back({text(entry, 0), byte(entry, 38) | byte(entry, 39) << 8});
    }
    if (count % 2 == 1) {
      EXPECT_EQ(database[at + records].substr(40), FillerBytes()) << "frame at " << at;
    }
    at += 1 + records;
  }
  ASSERT_EQ(index.size(), indexed.size());
  for (std::size_t k = 0; k < index.size(); ++k) {
    EXPECT_EQ(index[k], IndexBytes(indexed[k].second, indexed[k].first));
  }
  // Version 1.3: a button may show another text than its target's tag.
  const bool named = database[0].substr(0, 6) == "\x81\x66\x66\x66\x66\x26";
  for (const Button& b : buttons) {
    ASSERT_TRUE(walk.frames.count(b.record)) << b.target;
    if (!named) {
      EXPECT_EQ(upper(walk.frames[b.record]), upper(b.target));
    }
  }
}

// The bundled tour compiles without a message, into a sound database in
// which every frame holds a button.
TEST_F(WriterTest, BundledTourCompilesCleanly) {
  std::ifstream in(std::string(LF_SOURCE_DIR) + "/examples/TOUR.TXT", std::ios::binary);
  ASSERT_TRUE(in) << "examples/TOUR.TXT";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ASSERT_EQ(Compile(bytes.str()), 0);
  EXPECT_TRUE(ReportedMessages().empty()) << ReportedMessages()[0].Text;
  EXPECT_FALSE(FatalError);
  DatabaseWalk walk;
  ExpectSoundDatabase(Database(), Index(), walk);
  EXPECT_EQ(walk.frames.size(), 39u);
  // A newcomer can always go on or back by a button, not only by Backspace.
  EXPECT_EQ(walk.dead_ends, std::vector<std::string>{});
  EXPECT_TRUE(walk.full_width);
  EXPECT_TRUE(walk.full_height);
}

// Sources of random lines, heavy in the characters that matter: both passes
// must agree, so whatever compiles without a fatal error is a sound database.
TEST_F(WriterTest, RandomSourcesGiveSoundDatabases) {
  std::mt19937 random(77);
  const std::vector<std::string> pieces = {":",     ":",
                                           "\\",    "\\",
                                           "\\a\\", "\\B\\",
                                           "\\c\\", "!",
                                           ".",     ",",
                                           " ",     "  ",
                                           "a",     "b",
                                           "B",     "c",
                                           "C",     "1",
                                           "15",    "$F",
                                           "7,",    "x",
                                           "\xB3",  "\xC4",
                                           "\x82",  "\t",
                                           "\\\\",  ":a",
                                           ":b:",   ":c",
                                           ":A:",   ":b:1,2,3,4,5,6,7,8,2",
                                           "\x1A",  std::string(40, 'w')};
  int compiled = 0;
  for (int run = 0; run < 300; ++run) {
    std::string source;
    int lines = static_cast<int>(random() % 40);
    for (int n = 0; n < lines; ++n) {
      int parts = static_cast<int>(random() % 6);
      for (int p = 0; p < parts; ++p) source += pieces[random() % pieces.size()];
      source += random() % 5 == 0 ? "\n" : "\r\n";
    }
    SCOPED_TRACE(source);
    HeapReset();
    ResetDiagnostics();
    ASSERT_EQ(Compile(source), 0);
    if (FatalError) {
      EXPECT_EQ(Database(), DatabaseHeaderBytes());
      EXPECT_EQ(Index(), "");
      continue;
    }
    ++compiled;
    DatabaseWalk walk;
    ExpectSoundDatabase(Database(), Index(), walk);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(compiled, 50) << compiled;  // the sources are not all refused
}

// ---- Groups of frames ---------------------------------------------------

// Lines joined with one line end.
std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// `frames` frames of `lines` lines, each line with buttons to the frames
// after it: enough to cross the source's read blocks and the database's
// written blocks.
std::string ManyFrames(int frames, int lines) {
  std::string text;
  for (int f = 0; f < frames; ++f) {
    text += ":F" + std::to_string(f) + "\r\n";
    for (int l = 1; l <= lines; ++l) {
      text += "L" + std::to_string(l);
      for (int b = 1; b <= 3; ++b) text += " \\F" + std::to_string((f + l + b) % frames) + "\\";
      text += "\r\n";
    }
  }
  return text;
}

// Pass 2 in several groups writes the files one group writes: each group
// reads its own part of the source and writes its records where pass 1
// placed them, whatever the source's lines are.
TEST_F(WriterTest, GroupsWriteTheFilesOneGroupWrites) {
  const std::vector<std::string> plain = {":One",   "to \\Two\\", ":Two", "\\One\\ and \\Three\\",
                                          ":Three", "\\One\\"};
  std::vector<std::string> long_frame = {":Long"};
  for (int n = 1; n <= 25; ++n) long_frame.push_back("line " + std::to_string(n) + " \\Next\\");
  long_frame.insert(long_frame.end(), {":Next", "\\Long\\", ":Last", "\\Next\\"});
  std::vector<std::string> one_liners;
  for (int f = 0; f < 12; ++f) {
    one_liners.push_back(":T" + std::to_string(f));
    one_liners.push_back("\\T" + std::to_string((f + 1) % 12) + "\\");
  }
  const MarkdownSource markdown = MakeMarkdownSource(
      {{"a.md", "# A\n\nSee [b](b.md) and [part two](b.md#part-two).\n\n## More\n\nText.\n"},
       {"b.md", "# B\n\n## Part two\n\n[Back](a.md#a)\n"}});
  const struct {
    const char* what;
    std::string source;
    bool in_memory = false;
  } cases[] = {
      {"unnamed first frame", Source({"Begin at \\One\\", "and \\Two\\", ":One", "to \\Two\\",
                                      ":Two", "back to \\One\\", ":Three", "x \\One\\"})},
      {"empty-tag sections", Source({":One", "to \\Two\\", ":", "loose \\One\\", "more", ":Two",
                                     "\\One\\", ":", "again \\Two\\", ":Three", "\\One\\"})},
      {"empty tag first", Source({":", "first \\One\\", ":One", "\\Two\\", ":Two", "\\One\\"})},
      {"named buttons", Source({":One", "see \\the second|Two\\ and \\Two\\", ":Two",
                                "\\back|One\\", ":Three", "\\x|Two\\ \\One\\"})},
      {"literal lines", Source({":One", "!C:\\LFX\\ \\not\\ a button", "!:no definition", "\\Two\\",
                                ":Two", "!\\One\\", "\\One\\", ":Three", "!", "\\Two\\"})},
      {"lines past the 23rd", Joined(long_frame, "\r\n")},
      {"UTF-8",
       Source({":\xC3\x89\x62\xC3\xA8ne", "\xC3\xA0 \\L\xC3\xA0\\", ":L\xC3\xA0",
               "\\\xC3\x89\x62\xC3\xA8ne\\ \\Ici\\", ":Ici", "\xE2\x82\xAC \\L\xC3\xA0\\"})},
      {"tabs", Source({":One", "a\tb\t\\Two\\", ":Two", "\t\\One\\", ":Three", "x\t\\One\\"})},
      {"Ctrl-Z end", Joined(plain, "\r\n") + "\x1a:Four\r\nnever read \\Five\\\r\n"},
      {"Ctrl-Z in a line", Joined(plain, "\r\n") + "tail\x1a rest"},
      {"CR ends", Joined(plain, "\r")},
      {"LF ends", Joined(plain, "\n")},
      {"mixed ends, none last", ":One\rto \\Two\\\n:Two\r\n\\One\\\r:Three\n\\One\\"},
      {"frames of one line", Joined(one_liners, "\r\n")},
      {"comments", Source({". before all", ":One", ". inside", "\\Two\\", ". before Two", ":Two",
                           "\\One\\", ".", ". after all"})},
      {"long lines", Source({":One", std::string(300, 'x') + " \\Two\\", ":Two",
                             "\\One\\ " + std::string(600, 'y'), ":Three", "\\One\\"})},
      {"blocks of both files", ManyFrames(200, 23)},
      {"Markdown set", markdown.Text, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeapReset();
    ResetDiagnostics();
    ASSERT_EQ(Compile(c.source, 1, c.in_memory), 0);
    ASSERT_FALSE(FatalError);
    const std::string database = Database();
    const std::string index = Index();
    ASSERT_GT(database.size(), 80u);
    for (int groups : {2, 3, 5, 8}) {
      SCOPED_TRACE(groups);
      HeapReset();
      ResetDiagnostics();
      ASSERT_EQ(Compile(c.source, groups, c.in_memory), 0);
      EXPECT_FALSE(PassesDisagreed());
      EXPECT_EQ(Records(Database(), kDatabaseRecordSize), Records(database, kDatabaseRecordSize));
      EXPECT_EQ(Records(Index(), kIndexRecordSize), Records(index, kIndexRecordSize));
    }
  }
}

// Each group writes its own records: a small source's groups a block each,
// besides record 0 and the index written as the files close.
TEST_F(WriterTest, EachGroupWritesItsOwnRecords) {
  const std::string source = ManyFrames(6, 2);
  for (int groups = 1; groups <= 4; ++groups) {
    HeapReset();
    ResetDiagnostics();
    FailFileOperation(FileOperation::kWrite, 0);
    ASSERT_EQ(Compile(source, groups), 0);
    EXPECT_EQ(FileOperationCount(FileOperation::kWrite), groups + 2) << groups;
  }
}

// The progress dots of pass 2 reach the screen as they always did, however
// many groups read the lines: frames of 30 lines put a dot's line at every
// place a group may begin.
TEST_F(WriterTest, GroupsLeaveTheProgressDotsAsTheyWere) {
  const std::string source = ManyFrames(20, 29) + ". the end";  // 601 lines: 20 dots a pass
  std::string first;
  for (int groups : {1, 2, 3, 7}) {
    SCOPED_TRACE(groups);
    HeapReset();
    ResetDiagnostics();
    const std::size_t before = backend.Written().size();
    ASSERT_EQ(Compile(source, groups), 0);
    const std::string screen = backend.Written().substr(before);
    if (groups == 1) {
      first = screen;
      EXPECT_GE(std::count(screen.begin(), screen.end(), '.'), 40);
    }
    EXPECT_EQ(screen, first);
  }
}

// A write that fails in any group fails the run with the write error and
// leaves the previous database; the other groups stop or finish harmlessly.
TEST_F(WriterTest, AFailedWriteInAnyGroupFailsTheRun) {
  const std::string source = ManyFrames(200, 23);
  FailFileOperation(FileOperation::kWrite, 0);
  ASSERT_EQ(Compile(source, 3), 0);
  // The last two writes are the index's and record 0's, as the files close.
  const int pass_two_writes = FileOperationCount(FileOperation::kWrite) - 2;
  ASSERT_GT(pass_two_writes, 3);
  for (int n = 1; n <= pass_two_writes + 1; ++n) {
    SCOPED_TRACE(n);
    scratch.Write("OUT.HYP", "the previous database");
    HeapReset();
    ResetDiagnostics();
    FailFileOperation(FileOperation::kWrite, n);
    EXPECT_EQ(Compile(source, 3), ioWriteError);
    FailFileOperation(FileOperation::kWrite, 0);
    EXPECT_EQ(LastHaltReport().rfind("Runtime error 101: ", 0), 0u) << LastHaltReport();
    EXPECT_EQ(scratch.Read("OUT.HYP"), "the previous database");
    for (const std::string& name : scratch.Entries()) {
      EXPECT_NE(name[0], '.') << "a temporary left behind: " << name;
    }
  }
}

}  // namespace
