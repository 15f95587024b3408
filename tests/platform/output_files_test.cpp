// Files written whole or not at all: what a created file leaves when it is
// closed, dropped or abandoned, and what it keeps of the file it replaces.
#include "platform/dos/output_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/halt.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/record_file.h"
#include "platform/dos/text_file.h"
#include "tests/support/golden.h"

using namespace lf::platform;

namespace {

mode_t ModeOf(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(OutputFilesTest, TheOldFileStaysUntilClose) {
  ScratchDirectory dir;
  dir.Write("A.HYP", "old");
  {
    RecordFile file;
    file.Create("A.HYP", 3);
    file.Write("new");
    EXPECT_EQ(dir.Read("A.HYP"), "old") << "written beside it";
    EXPECT_EQ(dir.Entries().size(), 2u) << "the temporary";
  }  // dropped unclosed, as a run that halts drops it
  EXPECT_EQ(dir.Read("A.HYP"), "old");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"A.HYP"});

  RecordFile file;
  file.Create("A.HYP", 3);
  file.Write("new");
  file.Abandon();
  EXPECT_EQ(dir.Read("A.HYP"), "old");
  file.Create("A.HYP", 3);
  file.Write("new");
  file.Close();
  EXPECT_EQ(dir.Read("A.HYP"), "new");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"A.HYP"});
}

TEST(OutputFilesTest, AfterAFailureOnlyANewFileIsKept) {
  ScratchDirectory dir;
  dir.Write("OLD.HYP", "old");
  RecordFile old_file, new_file;
  old_file.Create("OLD.HYP", 1);
  new_file.Create("NEW.HYP", 1);
  old_file.Write("x");
  new_file.Write("x");
  old_file.CloseAfterFailure();
  new_file.CloseAfterFailure();
  EXPECT_EQ(dir.Read("OLD.HYP"), "old");
  EXPECT_EQ(dir.Read("NEW.HYP"), "x");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"NEW.HYP", "OLD.HYP"}));
}

TEST(OutputFilesTest, ReplacesThroughASymlinkAndKeepsThePermissions) {
  ScratchDirectory dir;
  dir.Write("real.hyp", "old");
  ASSERT_EQ(::chmod("real.hyp", 0640), 0);
  ASSERT_EQ(::symlink("real.hyp", "link.hyp"), 0);
  TextFile file;
  file.Create("LINK.HYP");
  file.WriteLine("new");
  file.Close();
  char target[64] = {};
  ASSERT_GT(::readlink("link.hyp", target, sizeof target - 1), 0) << "still a link";
  EXPECT_STREQ(target, "real.hyp");
  EXPECT_EQ(dir.Read("real.hyp"), "new\r\n");
  EXPECT_EQ(ModeOf("real.hyp"), 0640u);

  mode_t mask = ::umask(022);
  file.Create("FRESH.TXT");
  file.Close();
  ::umask(mask);
  EXPECT_EQ(ModeOf("FRESH.TXT"), 0644u) << "a new file as the umask leaves it";
}

// Two files put in place as one: when the second cannot be, the first is
// put back as it was.
TEST(OutputFilesTest, CloseTogetherPutsTheFirstBackWhenTheSecondFails) {
  ScratchDirectory dir;
  dir.Write("A.HYP", "old a");
  dir.Write("A.HYX", "old x");
  RecordFile first, second;
  first.Create("A.HYP", 1);
  second.Create("A.HYX", 1);
  first.Write("a");
  second.Write("x");
  FailFileOperation(FileOperation::kRename, 2);
  int code = RunProgram([&] {
    RecordFile::CloseTogether(first, second);
    return 0;
  });
  FailFileOperation(FileOperation::kRename, 0);
  EXPECT_EQ(code, ioWriteError);
  EXPECT_EQ(LastHaltReport(), "Runtime error 101: A.HYX: disk write error");
  EXPECT_EQ(dir.Read("A.HYP"), "old a");
  EXPECT_EQ(dir.Read("A.HYX"), "old x");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"A.HYP", "A.HYX"}));
}

// A temporary no living program holds (its program was killed outright)
// is removed when the next output of the same target begins; a held one,
// and every other name, stays.
TEST(OutputFilesTest, TemporariesNobodyHoldsAreRemovedByTheNextOutput) {
  ScratchDirectory dir;
  const char* abandoned[] = {".A.HYP.abc123", ".A.HYP.Q9z8Y7-old"};
  const char* kept[] = {".A.HYP.abc",    ".A.HYP.abc1234", ".B.HYP.abc123",
                        ".A.HYP.ab-123", "A.HYP.abc123",   ".A.HYP.held12"};
  for (const char* name : abandoned) dir.Write(name, "left by a killed compile");
  for (const char* name : kept) dir.Write(name, "someone's");
  dir.Write("elsewhere", "a link's target");
  ASSERT_EQ(::symlink("elsewhere", ".A.HYP.link12"), 0);
  ASSERT_EQ(::mkdir(".A.HYP.dir123", 0755), 0);
  // Held as a running compile holds its temporary.
  int held = ::open(".A.HYP.held12", O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  RecordFile file;
  file.Create("A.HYP", 3);
  file.Write("new");
  file.Close();
  ::close(held);

  std::vector<std::string> expected = {"A.HYP", "elsewhere", ".A.HYP.link12", ".A.HYP.dir123"};
  for (const char* name : kept) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.Entries(), expected);
  EXPECT_EQ(dir.Read("elsewhere"), "a link's target");
}

}  // namespace
