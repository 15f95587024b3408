#include "platform/dos/record_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/halt.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/output_files.h"
#include "tests/support/golden.h"

using namespace lf::platform;

namespace {

struct Rec {
  char text[6];
};

Rec Make(const char* text) {
  Rec r{};
  std::memcpy(r.text, text, std::strlen(text));  // callers pass at most 5 characters
  return r;
}

TEST(RecordFileTest, CreateAppendSeekAndRead) {
  ScratchDirectory dir;
  dir.Write("DATA.HYP", "an old file that must be replaced");
  {
    RecordFile file;
    file.Create("DATA.HYP", sizeof(Rec));
    EXPECT_EQ(file.RecordCount(), 0u);
    for (const char* t : {"zero", "one", "two"}) {
      Rec r = Make(t);
      file.Write(&r);
    }
    EXPECT_EQ(file.RecordCount(), 3u);
    EXPECT_TRUE(file.Eof());
    // Back over a written record, then read what follows it.
    file.Seek(1);
    Rec patched = Make("ONE");
    file.Write(&patched);
    Rec r;
    file.Read(&r);
    EXPECT_STREQ(r.text, "two");
    file.Close();
  }
  EXPECT_EQ(dir.Read("DATA.HYP"), std::string("zero\0\0ONE\0\0\0two\0\0\0", 18));

  RecordFile file;
  file.OpenRead("data.hyp", sizeof(Rec));
  EXPECT_EQ(file.RecordCount(), 3u);
  Rec r;
  file.Seek(2);
  file.Read(&r);
  EXPECT_STREQ(r.text, "two");
  EXPECT_TRUE(file.Eof());
  file.Seek(0);
  EXPECT_FALSE(file.Eof());
  file.Read(&r);
  EXPECT_STREQ(r.text, "zero");
  file.Read(&r);
  EXPECT_STREQ(r.text, "ONE");
}

// Appended records are kept back and written in large blocks; whatever comes
// next (a Seek and a Write elsewhere, a Read, RecordCount, Close) must see
// them where they were written, also past the first block.
TEST(RecordFileTest, RecordsKeptBackReachTheFileInOrder) {
  ScratchDirectory dir;
  constexpr std::uint32_t kRecords = 7000;  // 80-byte records: more than two 256 KB blocks
  char record[80];
  auto fill = [&](std::uint32_t n, char mark) {
    std::memset(record, mark, sizeof record);
    std::memcpy(record, &n, sizeof n);
  };
  std::string expected;
  RecordFile file;
  file.Create("BIG.HYP", sizeof record);
  for (std::uint32_t n = 0; n < kRecords; ++n) {
    fill(n, 'a');
    file.Write(record);
    expected.append(record, sizeof record);
  }
  // A Seek with records still kept back: the patch lands on the last of them.
  file.Seek(kRecords - 1);
  fill(kRecords - 1, 'p');
  file.Write(record);
  expected.replace((kRecords - 1) * sizeof record, sizeof record, record, sizeof record);
  fill(kRecords, 'b');
  file.Write(record);  // appended after the patched last record
  expected.append(record, sizeof record);
  // The count sees records kept back, even after a Seek.
  file.Seek(0);
  EXPECT_EQ(file.RecordCount(), kRecords + 1);
  // A Read after writes finds them in the file.
  file.Seek(900);
  char back[80];
  file.Read(back);
  EXPECT_EQ(std::string(back, sizeof back), expected.substr(900 * sizeof back, sizeof back));
  file.Close();
  EXPECT_EQ(dir.Read("BIG.HYP"), expected);
}

// A file of several full blocks: they are written behind the writer's back
// (WriteBehind), yet a Read or a patch in an early block finds every
// record where it was written, and the file holds them all in order.
TEST(RecordFileTest, BlocksWrittenBehindStayInOrder) {
  ScratchDirectory dir;
  constexpr std::uint32_t kRecords = 15000;  // 80-byte records: more than four 256 KB blocks
  char record[80];
  auto fill = [&](std::uint32_t n, char mark) {
    std::memset(record, mark, sizeof record);
    std::memcpy(record, &n, sizeof n);
  };
  std::string expected;
  RecordFile file;
  file.Create("BIG.HYP", sizeof record);
  for (std::uint32_t n = 0; n < kRecords; ++n) {
    fill(n, 'a');
    file.Write(record);
    expected.append(record, sizeof record);
    if (n == 9000) {
      // Back into the first block, handed over long ago, and on again.
      char back[80];
      file.Seek(10);
      file.Read(back);
      EXPECT_EQ(std::string(back, sizeof back), expected.substr(10 * sizeof back, sizeof back));
      file.Seek(20);
      fill(20, 'p');
      file.Write(record);
      expected.replace(20 * sizeof record, sizeof record, record, sizeof record);
      file.Seek(n + 1);
    }
  }
  EXPECT_EQ(file.RecordCount(), kRecords);
  file.Close();
  EXPECT_EQ(dir.Read("BIG.HYP"), expected);
}

// Room set aside for more records than are written leaves the file as
// long as what was written, whether the records were written at their
// places or appended, and its length counts them alone.
TEST(RecordFileTest, RoomSetAsideAddsNothingToTheFile) {
  ScratchDirectory dir;
  char record[80];
  std::string expected;
  RecordFile file;
  file.Create("ROOM.HYP", sizeof record);
  file.ReserveRoom(20000);  // far more than follow
  std::memset(record, 'h', sizeof record);
  file.Write(record);
  expected.append(record, sizeof record);
  std::string block;
  for (char c : {'a', 'b', 'c'}) block.append(sizeof record, c);
  ASSERT_TRUE(file.WriteAt(1, block.data(), 3));
  expected += block;
  EXPECT_EQ(file.ByteCount(), expected.size());
  file.Close();
  EXPECT_EQ(dir.Read("ROOM.HYP"), expected);
}

// A block written behind that fails is the write error it was, at the next
// hand-over or at the close, whichever comes first: the old file stays and
// no temporary is left.
TEST(RecordFileTest, AFailedBlockBehindIsAWriteError) {
  constexpr std::uint32_t kRecords = 15000;  // five blocks of 256 KB (the last one partial)
  for (int failing = 1; failing <= 5; ++failing) {
    SCOPED_TRACE("write " + std::to_string(failing) + " fails");
    ScratchDirectory dir;
    dir.Write("BIG.HYP", "the previous file");
    char record[80] = {};
    FailFileOperation(FileOperation::kWrite, failing);
    int code = RunProgram([&] {
      RecordFile file;
      file.Create("BIG.HYP", sizeof record);
      for (std::uint32_t n = 0; n < kRecords; ++n) file.Write(record);
      file.Close();
      return 0;
    });
    FailFileOperation(FileOperation::kWrite, 0);
    EXPECT_EQ(code, ioWriteError);
    EXPECT_EQ(LastHaltReport(), "Runtime error 101: BIG.HYP: disk write error");
    EXPECT_EQ(dir.Read("BIG.HYP"), "the previous file");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BIG.HYP"}));
  }
}

TEST(RecordFileTest, ReadFailuresHaltWithReadError) {
  ScratchDirectory dir;
  // Two whole records and four bytes of a third.
  dir.Write("CUT.HYX", std::string("aaaaa\0bbbbb\0cccc", 16));
  dir.Write("EMPTY.HYX", "");
  struct Case {
    const char* what;
    const char* name;
    std::uint32_t seek;
  };
  const Case cases[] = {
      {"truncated last record", "CUT.HYX", 2},
      {"past the end", "CUT.HYX", 7},
      {"an empty file", "EMPTY.HYX", 0},
  };
  for (const Case& c : cases) {
    RecordFile file;
    int code = RunProgram([&] {
      file.OpenRead(c.name, sizeof(Rec));
      file.Seek(c.seek);
      Rec r;
      file.Read(&r);
      return 0;
    });
    EXPECT_EQ(code, 100) << c.what;
    EXPECT_EQ(LastHaltReport(),
              "Runtime error 100: " + std::string(c.name) + ": read past end of file")
        << c.what;
  }
  RecordFile file;
  file.OpenRead("CUT.HYX", sizeof(Rec));
  EXPECT_EQ(file.RecordCount(), 2u);
}

TEST(RecordFileTest, FailuresMapToDosErrorNumbers) {
  ScratchDirectory dir;
  dir.Write("PLAIN", "x");
  struct Case {
    const char* what;
    std::function<void()> run;
    int code;
    const char* report;
  };
  const Case cases[] = {
      {"open a missing file",
       [] {
         RecordFile f;
         f.OpenRead("NONE.HYP", 80);
       },
       2, "Runtime error 2: NONE.HYP: file not found"},
      {"open in a missing directory",
       [] {
         RecordFile f;
         f.OpenRead("X\\NONE.HYP", 80);
       },
       3, "Runtime error 3: X\\NONE.HYP: path not found"},
      {"a file used as a directory",
       [] {
         RecordFile f;
         f.Create("PLAIN\\A.HYP", 80);
       },
       3, "Runtime error 3: PLAIN\\A.HYP: path not found"},
      {"open a directory",
       [] {
         RecordFile f;
         f.OpenRead(".", 80);
       },
       5, "Runtime error 5: .: file access denied"},
      {"create over a directory",
       [] {
         RecordFile f;
         f.Create("/tmp", 80);
       },
       5, "Runtime error 5: /tmp: file access denied"},
      {"read a closed file",
       [] {
         RecordFile f;
         char r[80];
         f.Read(r);
       },
       103, "Runtime error 103: file not open"},
      {"write a closed file",
       [] {
         RecordFile f;
         f.Create("A.HYP", 1);
         f.Close();
         f.Write("x");
       },
       103, "Runtime error 103: A.HYP: file not open"},
      {"a full disk",
       [] {
         RecordFile f;
         f.Create("/dev/full", 80);
         char r[80] = {};
         for (int i = 0; i < 1000; ++i) f.Write(r);
         f.Close();
       },
       101, "Runtime error 101: /dev/full: disk write error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunProgram([&] {
                c.run();
                return 0;
              }),
              c.code)
        << c.what;
    EXPECT_EQ(LastHaltReport(), c.report) << c.what;
  }
}

}  // namespace
