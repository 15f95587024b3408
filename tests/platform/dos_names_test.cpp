#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>

#include "platform/dos/record_file.h"
#include "platform/dos/text_file.h"
#include "tests/support/golden.h"

using namespace lf::platform;

namespace {

class DosNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir("docs", 0755);
    ::mkdir("docs/Sub", 0755);
    dir_.Write("docs/Sub/manual.hyp", "db");
    dir_.Write("docs/readme.TXT", "text");
  }
  ScratchDirectory dir_;
};

TEST_F(DosNamesTest, ExistingNamesAreFoundWithoutRegardToCase) {
  struct Case {
    const char* dos;
    const char* host;
  };
  const Case cases[] = {
      {"DOCS\\SUB\\MANUAL.HYP", "docs/Sub/manual.hyp"},
      {"C:DOCS\\SUB\\MANUAL.HYP", "docs/Sub/manual.hyp"},
      {"c:docs\\sub\\Manual.Hyp", "docs/Sub/manual.hyp"},
      {"DOCS/README.txt", "docs/readme.TXT"},
      {".\\DOCS\\README.TXT", "./docs/readme.TXT"},
      {"DOCS\\", "docs/"},
      // From the first missing component on, the name stays as given.
      {"DOCS\\NEW\\FILE.HYP", "docs/NEW/FILE.HYP"},
      {"NEW.HYP", "NEW.HYP"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.dos), c.host) << c.dos;
  EXPECT_TRUE(ReadableFileExists("C:\\" + dir_.Path().substr(1) + "\\DOCS\\SUB\\MANUAL.HYP"));
}

TEST_F(DosNamesTest, AnExactMatchIsPreferred) {
  dir_.Write("docs/README.TXT", "upper");
  EXPECT_EQ(HostPath("DOCS\\README.TXT"), "docs/README.TXT");
  EXPECT_EQ(HostPath("docs\\readme.TXT"), "docs/readme.TXT");
}

TEST_F(DosNamesTest, FileExistsOnlyForRegularFiles) {
  EXPECT_TRUE(ReadableFileExists("DOCS\\README.TXT"));
  EXPECT_FALSE(ReadableFileExists("DOCS"));
  EXPECT_FALSE(ReadableFileExists("DOCS\\SUB"));
  EXPECT_FALSE(ReadableFileExists("DOCS\\MISSING.TXT"));
  EXPECT_FALSE(ReadableFileExists(""));
}

TEST_F(DosNamesTest, CreateReplacesAFileOfAnyCaseUnderItsName) {
  RecordFile file;
  file.Create("DOCS\\SUB\\MANUAL.HYP", 1);
  file.Write("n");
  file.Close();
  EXPECT_FALSE(dir_.Exists("docs/Sub/MANUAL.HYP"));
  EXPECT_EQ(dir_.Read("docs/Sub/manual.hyp"), "n");

  TextFile text;
  text.Create("docs\\readme.txt");
  text.WriteLine("x");
  text.Close();
  EXPECT_FALSE(dir_.Exists("docs/readme.txt"));
  EXPECT_EQ(dir_.Read("docs/readme.TXT"), "x\r\n");
}

TEST_F(DosNamesTest, CreateLeavesAVariantThatIsNoFile) {
  // A pipe (as a device would) stands for something else than a file: a
  // name that differs only in case must not take it away.
  ASSERT_EQ(::mkfifo("docs/pipe", 0644), 0);
  RecordFile file;
  file.Create("DOCS\\PIPE", 1);
  file.Write("n");
  file.Close();
  struct stat st;
  ASSERT_EQ(::lstat("docs/pipe", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(dir_.Read("docs/PIPE"), "n");
}

TEST_F(DosNamesTest, SameFile) {
  ::symlink("docs", "link");
  EXPECT_TRUE(SameFile("DOCS\\README.TXT", "docs\\readme.txt"));
  EXPECT_TRUE(SameFile("DOCS\\README.TXT", "LINK\\README.TXT"));
  EXPECT_TRUE(SameFile("C:DOCS\\SUB\\..\\README.TXT", "docs/readme.TXT"));
  EXPECT_FALSE(SameFile("DOCS\\README.TXT", "DOCS\\SUB\\MANUAL.HYP"));
  // Names that do not exist yet: one would replace the other.
  EXPECT_TRUE(SameFile("OUT.HYP", "out.hyp"));
  EXPECT_TRUE(SameFile("OUT.HYP", ".\\OUT.HYP"));
  EXPECT_TRUE(SameFile("DOCS\\OUT.HYP", "LINK\\out.hyp"));
  EXPECT_FALSE(SameFile("OUT.HYP", "OUT.HYX"));
  EXPECT_FALSE(SameFile("OUT.HYP", "DOCS\\OUT.HYP"));
  EXPECT_FALSE(SameFile("DOCS\\README.TXT", "README.TXT"));
  // A hard link, a dangling symlink by the file it would create, and two
  // names of one device.
  ::link("docs/readme.TXT", "hard.txt");
  EXPECT_TRUE(SameFile("HARD.TXT", "DOCS\\README.TXT"));
  ::symlink("docs/NEW.HYP", "dangling.hyx");
  EXPECT_TRUE(SameFile("DANGLING.HYX", "DOCS\\NEW.HYP"));
  EXPECT_FALSE(SameFile("DANGLING.HYX", "DOCS\\NEW.HYX"));
  ::symlink("/dev/null", "null.hyp");
  ::symlink("/dev/zero", "zero.hyp");
  EXPECT_FALSE(SameFile("NULL.HYP", "ZERO.HYP"));
  if (::mknod("NULL.HYX", S_IFCHR | 0666, makedev(1, 3)) == 0) {  // only where that is allowed
    EXPECT_TRUE(SameFile("NULL.HYP", "NULL.HYX"));
  }
}

TEST_F(DosNamesTest, OutputPathFollowsLinksAndKeepsTheExistingName) {
  ::symlink("docs/Sub/manual.hyp", "book.hyp");
  ::symlink("Sub/later.hyp", "docs/later");
  ASSERT_EQ(::mkfifo("docs/Pipe", 0644), 0);
  struct Case {
    const char* dos;
    const char* host;
  };
  const Case cases[] = {
      {"DOCS\\SUB\\MANUAL.HYP", "docs/Sub/manual.hyp"},  // found without regard to case
      {"BOOK.HYP", "docs/Sub/manual.hyp"},               // through a symlink
      {"DOCS\\LATER", "docs/Sub/later.hyp"},             // a dangling one, relative to its folder
      {"DOCS\\PIPE", "docs/PIPE"},                       // a pipe of another case is no file
      {"DOCS\\Pipe", "docs/Pipe"},                       // but the exact name is used
      {"NEW.HYP", "NEW.HYP"},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputPath(c.dos), c.host) << c.dos;
}

}  // namespace
