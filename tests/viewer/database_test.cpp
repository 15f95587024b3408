// Reading the database and the index: the index list, the lookup of a first
// frame by name, the header and the Reserve, and damaged or foreign files,
// which end the program with a report naming the file instead of reaching a
// buffer or the screen.
#include <random>

#include "platform/base/check.h"
#include "tests/viewer/display_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::viewer;

namespace viewer_test {
namespace {

class DatabaseTest : public DisplayTest {
 protected:
  // Start: records 1 (header), 2 and 3 (lines), 4 (two buttons); Next:
  // 5 and 6; More: 7 and 8.  Nine records in all.
  void WriteDemo() {
    WriteHypertext("DEMO",
                   {{"Start", {"A first frame with \\Next\\ and \\More\\.", "Second line."}},
                    {"Next", {"The next frame."}},
                    {"More", {"More."}}});
  }

  IndexNode* Load() {
    index.OpenRead("DEMO.HYX");
    return LoadIndex(index);
  }
};

TEST_F(DatabaseTest, IndexListHoldsEveryRecordInFileOrder) {
  WriteDemo();
  ViewerError = 0;
  IndexNode* first = Load();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ViewerError, 0);
  EXPECT_EQ(first->Prev, nullptr);
  const char* tags[] = {"Start", "Next", "More"};
  const int records[] = {1, 5, 7};
  const IndexNode* node = first;
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Entry.Tag.view(), tags[i]);
    EXPECT_EQ(node->Entry.FrameRecord.get(), records[i]);
    if (node->Next != nullptr) {
      EXPECT_EQ(node->Next->Prev, node);
    }
    node = node->Next;
  }
  EXPECT_EQ(node, nullptr);
}

TEST_F(DatabaseTest, FindFrameRecordComparesWithoutLetterCaseOnly) {
  WriteHypertext("DEMO", {{"", {"unnamed"}},
                          {"Topics", {"x"}},
                          {"Two Words", {"y"}},
                          {"topics", {"duplicate, never written by the compiler"}}});
  IndexNode* first = Load();
  ASSERT_NE(first, nullptr);
  const struct {
    const char* name;
    int record;  // 0: not found
  } cases[] = {
      {"TOPICS", 3},     {"topics", 3}, {"two words", 5}, {"Two Words ", 0},
      {" Two Words", 0}, {"Index", 0},  {"", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerError = 0;
    const int found = FindFrameRecord(c.name, first);
    if (c.record == 0) {
      EXPECT_EQ(ViewerError, errFrameNotFound);
    } else {
      EXPECT_EQ(ViewerError, 0);
      EXPECT_EQ(found, c.record);
    }
  }
}

TEST_F(DatabaseTest, IndexOfTheUnnamedFirstFrameAloneFindsNoName) {
  WriteHypertext("DEMO", {{"", {"unnamed"}}});
  IndexNode* first = Load();
  for (const char* name : {"A", "Start", "x"}) {
    ViewerError = 0;
    FindFrameRecord(name, first);
    EXPECT_EQ(ViewerError, errFrameNotFound) << name;
  }
}

TEST_F(DatabaseTest, IndexThatDoesNotFitTheHeapKeepsWhatWasRead) {
  WriteDemo();
  for (int fail = 1; fail <= 3; ++fail) {
    SCOPED_TRACE(fail);
    index.Close();
    HeapReset();
    const std::size_t before = MemAvail();
    ViewerError = 0;
    HeapFailAfter(fail);
    EXPECT_EQ(Load(), nullptr);
    HeapFailAfter(0);
    EXPECT_EQ(ViewerError, errIndexMemory);
    EXPECT_EQ(before - MemAvail(), (fail - 1) * ((sizeof(IndexNode) + 7) / 8 * 8));
  }
}

TEST_F(DatabaseTest, IndexLoadedAgainAfterRunningOutOfMemoryStartsAtItsFirstRecord) {
  WriteDemo();
  HeapFailAfter(2);  // the second node
  EXPECT_EQ(Run("Start"), errIndexMemory);
  HeapFailAfter(0);
  EXPECT_EQ(index_list, nullptr);
  Keys("\x1b");
  EXPECT_EQ(Again("Start"), 0);
  EXPECT_EQ(result, 0);
  ASSERT_NE(index_list, nullptr);
  EXPECT_EQ(index_list->Entry.Tag.view(), "Start");
}

TEST_F(DatabaseTest, ReadHeaderHoldsTheHeaderAndTheReserve) {
  WriteDemo();
  database.OpenRead("DEMO.HYP");
  ViewerError = 0;
  const std::size_t before = MemAvail();
  ReadHeader(database);
  EXPECT_EQ(ViewerError, 0);
  EXPECT_NE(Reserve, nullptr);
  EXPECT_EQ(before - MemAvail(), ReserveSize);
  EXPECT_EQ(held_header.BorderStyle, 2);
  EXPECT_EQ(held_header.Colors.SelectedBack, kColors.SelectedBack);
  EXPECT_FALSE(VersionNewerThanReadable(held_header.Version));

  ReleaseReserve();
  EXPECT_EQ(Reserve, nullptr);
  EXPECT_EQ(MemAvail(), before);
  EXPECT_TRUE(AllocateReserve());
}

TEST_F(DatabaseTest, ReserveThatCannotBeAllocated) {
  WriteDemo();
  database.OpenRead("DEMO.HYP");
  ViewerError = 0;
  HeapFailAfter(1);
  ReadHeader(database);
  HeapFailAfter(0);
  EXPECT_EQ(ViewerError, errReserveMemory);
  EXPECT_EQ(Reserve, nullptr);
}

// A damaged or foreign file: bytes changed or the file cut short.
struct Patch {
  std::size_t offset;
  std::uint8_t value;
};
struct DamageCase {
  const char* what;
  std::vector<Patch> patches = {};
  const char* file = "DEMO.HYP";  // the file to patch and the one the report names
  std::size_t truncate = 0;       // 0: keep the length
  const char* first_frame = "";
  const char* keys = "";    // Enter: the damaged frame is the second one
  const char* report = "";  // the part in parentheses
};

// Offsets: record r of the database starts at 80 r; in a frame header Tag
// is at 0, BorderStyle 44, Width 45, LineCount 46, ButtonCount 47,
// RecordCount 48; in the button record 4 the first entry's Target is at
// 320, Column 356, Line 357, TargetRecord 358 and 359.
const DamageCase kDamage[] = {
    {.what = "header border style",
     .patches = {{14, 9}},
     .report = "the header record holds a border style of 9"},
    {.what = "tag length",
     .patches = {{80, 36}},
     .report = "frame record 1 holds a tag of length 36"},
    {.what = "border style",
     .patches = {{124, 5}},
     .report = "frame record 1 holds a border style of 5"},
    {.what = "width", .patches = {{125, 77}}, .report = "frame record 1 holds a width of 77"},
    {.what = "line count",
     .patches = {{126, 40}},
     .report = "frame record 1 holds a line count of 40"},
    {.what = "button count",
     .patches = {{127, 201}},
     .report = "frame record 1 holds a button count of 201"},
    {.what = "buttons without lines",
     .patches = {{126, 0}, {128, 1}},
     .report = "frame record 1 holds 2 buttons but no text lines"},
    {.what = "record count above the buffer",
     .patches = {{128, 126}},
     .report = "frame record 1 holds a record count of 126"},
    {.what = "record count against the counts",
     .patches = {{128, 2}},
     .report = "frame record 1 holds a record count of 2 for 2 lines and 2 buttons"},
    {.what = "truncated file",
     .truncate = 4 * 80,
     .report = "frame record 1 holds a record count of 3 that runs past the end of the file"},
    {.what = "truncated in a record",
     .truncate = 4 * 80 + 40,
     .report = "frame record 1 holds a record count of 3 that runs past the end of the file"},
    {.what = "text length",
     .patches = {{160, 77}},
     .report = "record 2 holds a text line of length 77"},
    {.what = "button text length",
     .patches = {{320, 36}},
     .report = "record 4 holds a button text of length 36"},
    {.what = "button on line 0",
     .patches = {{357, 0}},
     .report = "record 4 holds a button on line 0 of a frame of 2 lines"},
    {.what = "button below the last line",
     .patches = {{357, 3}},
     .report = "record 4 holds a button on line 3 of a frame of 2 lines"},
    {.what = "button at column 0",
     .patches = {{356, 0}},
     .report = "record 4 holds a button at column 0 of a frame of width 33"},
    {.what = "button right of the window",
     .patches = {{356, 35}},
     .report = "record 4 holds a button at column 35 of a frame of width 33"},
    {.what = "target past the end",
     .patches = {{358, 9}},
     .report = "record 4 holds a button leading to record 9, outside the file's 9 records"},
    {.what = "target on the header record",
     .patches = {{358, 0}},
     .report = "record 4 holds a button leading to record 0, outside the file's 9 records"},
    {.what = "second frame's line count",
     .patches = {{446, 24}},
     .keys = "\r",
     .report = "frame record 5 holds a line count of 24"},
    {.what = "index tag length",
     .patches = {{38, 36}},
     .file = "DEMO.HYX",
     .first_frame = "More",
     .report = "index record 1 holds a tag of length 36"},
    {.what = "index cut in its last record",
     .file = "DEMO.HYX",
     .truncate = 2 * 38 + 20,
     .first_frame = "Next",
     .report = "index record 2 holds 20 of its 38 bytes"},
    {.what = "index entry outside the database",
     .patches = {{38 + 36, 200}},
     .file = "DEMO.HYX",
     .first_frame = "Next",
     .report = "the entry for Next names record 200, outside the 9 records of DEMO.HYP"},
    // An index of another database: its entries name records that are not
    // the frames of their tags here.
    {.what = "index entry on a text line",
     .patches = {{38 + 36, 2}},
     .file = "DEMO.HYX",
     .first_frame = "Next",
     .report = "the entry for Next names record 2, not a frame of DEMO.HYP"},
    {.what = "index entry on another frame",
     .patches = {{38 + 36, 7}},
     .file = "DEMO.HYX",
     .first_frame = "next",
     .report = "the entry for next names record 7, the frame More of DEMO.HYP"},
    {.what = "index entry on another frame, taken at the go-to prompt",
     .patches = {{76 + 36, 5}},
     .file = "DEMO.HYX",
     .keys = "gMore\r",
     .report = "the entry for More names record 5, the frame Next of DEMO.HYP"},
};

TEST_F(DatabaseTest, DamagedFilesEndTheProgramNamingTheFile) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.what);
    database.Close();
    index.Close();
    StartUnits(kDefaultHeapSize);
    index_list = nullptr;
    WriteDemo();
    for (const Patch& p : c.patches) PatchByte(dir, c.file, p.offset, p.value);
    if (c.truncate > 0) dir.Write(c.file, dir.Read(c.file).substr(0, c.truncate));
    Keys(c.keys);
    EXPECT_EQ(Run(c.first_frame), ioReadError);
    const std::string kind =
        std::string(c.file) == "DEMO.HYX" ? "damaged index" : "damaged database";
    EXPECT_EQ(LastHaltReport(),
              "Runtime error 100: " + std::string(c.file) + ": " + kind + " (" + c.report + ")");
    // Nothing of a damaged frame is drawn; a damaged second frame leaves the
    // first one as it was.
    EXPECT_EQ(OpenLevel(), c.keys[0] != '\0' ? 1 : 0);
  }
}

TEST_F(DatabaseTest, ReadsPastTheEndAreRunTimeErrors) {
  const struct {
    const char* what;
    std::size_t length;       // the database cut to this many bytes
    const char* index_bytes;  // nullptr: keep the index
    const char* first_frame;
  } cases[] = {
      {"empty database", 0, nullptr, ""},
      {"database of the header alone", 80, nullptr, ""},
      {"empty index for a named frame", 9 * 80, "", "Next"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    database.Close();
    index.Close();
    StartUnits(kDefaultHeapSize);
    index_list = nullptr;
    WriteDemo();
    dir.Write("DEMO.HYP", dir.Read("DEMO.HYP").substr(0, c.length));
    if (c.index_bytes != nullptr) dir.Write("DEMO.HYX", c.index_bytes);
    EXPECT_EQ(Run(c.first_frame), ioReadError);
    EXPECT_EQ(OpenLevel(), 0);
  }
}

TEST_F(DatabaseTest, AnyBytesEndInAResultOrAReportNeverInACrash) {
  // Random damage to a small database and its index, read through a whole
  // reading journey: every run ends with a result, for lack of keys, or
  // with a run-time error naming one of the two files.
  std::mt19937 random(1234);
  int reports = 0, ends = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    database.Close();
    index.Close();
    StartUnits(kDefaultHeapSize);
    index_list = nullptr;
    WriteDemo();
    const char* file = round % 4 == 3 ? "DEMO.HYX" : "DEMO.HYP";
    std::string bytes = dir.Read(file);
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
    }
    if (round % 7 == 0) bytes.resize(random() % bytes.size());
    dir.Write(file, bytes);
    Keys("\r");
    Down();
    Keys("\rhx\b\r\b\x1b\x1b");
    const int code = Run(round % 2 == 0 ? "" : "next");
    if (code == ioReadError && result == -1) {
      EXPECT_TRUE(LastHaltReport().starts_with("Runtime error 100: DEMO.HY")) << LastHaltReport();
      ++reports;
    } else {
      ++ends;
      EXPECT_TRUE(code == 0 || code == kInputExhaustedCode || code == errIndexMemory ||
                  code == errFrameNotFound || code == errReserveMemory ||
                  code == errDatabaseVersion || (code >= 1 && code <= 35))
          << code;
    }
  }
  // The damage is neither always caught nor always harmless.
  EXPECT_GT(reports, 20);
  EXPECT_GT(ends, 20);
}

TEST_F(DatabaseTest, NextFrameFollowsTheChainToTheFilesEnd) {
  WriteDemo();
  database.OpenRead("DEMO.HYP");
  const std::uint32_t records = database.RecordCount();
  ASSERT_EQ(records, 9u);
  std::uint32_t at = 1;
  std::vector<std::uint32_t> frames;
  while (at < records) {
    frames.push_back(at);
    at = NextFrame(at, ReadFrameHeader(database, static_cast<std::uint16_t>(at)), records);
  }
  EXPECT_EQ(frames, (std::vector<std::uint32_t>{1, 5, 7}));
  EXPECT_EQ(at, records);
}

#if LF_CHECKS
// ReadFrameHeader refuses a header whose records run past the file, so a
// chain step or a read of a frame's records past it is a fault of the
// viewer's own: the internal check stops there, before the buffer or a
// record that is not there is touched.
TEST_F(DatabaseTest, FrameChainsAndRecordsPastTheFileAreInternalChecks) {
  WriteDemo();
  database.OpenRead("DEMO.HYP");
  const std::uint32_t records = database.RecordCount();
  FrameHeader header = ReadFrameHeader(database, 7);
  EXPECT_EQ(NextFrame(7, header, records), records);
  header.RecordCount = 2;  // one record more than the file holds
  EXPECT_DEATH(NextFrame(7, header, records), "internal check failed");
  EXPECT_DEATH(NextFrame(records, ReadFrameHeader(database, 7), records), "internal check failed");

  RecordBuffer buffer;
  header = ReadFrameHeader(database, 1);
  header.RecordCount = kRecordBufferSize + 1;
  EXPECT_DEATH(ReadFrameRecords(database, 1, header, buffer), "internal check failed");
  header = ReadFrameHeader(database, 7);
  header.RecordCount = 2;
  EXPECT_DEATH(ReadFrameRecords(database, 7, header, buffer), "internal check failed");
}
#endif

}  // namespace
}  // namespace viewer_test
