/*
 * Checks the printer, whose output goes to the file LPT1. PrinterReset begins a run; the first
 * line printed in it replaces the file, and later lines are added, even after PrinterClose. The
 * run is state the tests share, so each resets the printer before it prints.
 */
#include "platform/dos/printer.h"

#include <gtest/gtest.h>

#include "platform/base/halt.h"
#include "tests/support/golden.h"

using namespace lf::platform;

namespace {

TEST(PrinterTest, FirstLineOfARunCreatesLpt1) {
  ScratchDirectory dir;
  dir.Write("LPT1", "from an earlier run\r\n");
  PrinterReset();
  PrinterClose();
  EXPECT_EQ(dir.Read("LPT1"), "from an earlier run\r\n");  // nothing printed: left alone

  PrintLine("    1 :Start");
  PrintLine("");
  PrintLine("\xC9\xCD\xBB");  // bytes go out as they are
  EXPECT_EQ(dir.Read("LPT1"), "    1 :Start\r\n\r\n\xC9\xCD\xBB\r\n");
  PrinterClose();
  PrintLine("after close");  // the same run: added, nothing lost
  PrinterReset();
  EXPECT_EQ(dir.Read("LPT1"), "    1 :Start\r\n\r\n\xC9\xCD\xBB\r\nafter close\r\n");

  PrintLine("next run");
  PrinterClose();
  EXPECT_EQ(dir.Read("LPT1"), "next run\r\n");
}

TEST(PrinterTest, ARunThatPrintsNothingCreatesNothing) {
  ScratchDirectory dir;
  PrinterReset();
  PrinterClose();
  EXPECT_FALSE(dir.Exists("LPT1"));
}

TEST(PrinterTest, AFailedWriteIsAWriteError) {
  ScratchDirectory dir;
  // Opening /dev/full succeeds but writing to it fails for want of space, so the halt comes from
  // the write.
  ASSERT_EQ(::symlink("/dev/full", "LPT1"), 0);
  PrinterReset();
  EXPECT_EQ(RunProgram([] {
              PrintLine("x");
              return 0;
            }),
            101);
  EXPECT_EQ(LastHaltReport(), "Runtime error 101: LPT1: disk write error");
  PrinterReset();
}

}  // namespace
