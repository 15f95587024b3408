// The memory backend: scripted input, virtual time, and the end of the script.
#include "platform/screen/memory/memory_backend.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/halt.h"

using namespace lf::platform;

namespace {

TEST(MemoryBackendTest, KeysComeInOrderWithExtendedKeysAsTwoBytes) {
  MemoryBackend backend;
  backend.TypeKeys("a\r");
  backend.TypeExtended(80);
  std::vector<int> bytes;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(backend.KeyReady(0));
    bytes.push_back(backend.NextKeyByte());
  }
  EXPECT_EQ(bytes, (std::vector<int>{'a', 13, 0, 80}));
  EXPECT_EQ(backend.Now(), 0);  // a waiting key takes no time
}

TEST(MemoryBackendTest, WaitingForAKeyTakesTheTimeout) {
  MemoryBackend backend;
  backend.SetMousePresent(true);
  backend.MouseAt(500, MouseReport{1, 8, 8});
  EXPECT_FALSE(backend.KeyReady(40));
  EXPECT_EQ(backend.Now(), 40);
  EXPECT_FALSE(backend.KeyReady(0));  // at least a millisecond, never standing still
  EXPECT_EQ(backend.Now(), 41);
  EXPECT_TRUE(backend.Sleeps().empty());  // waits for keys are no sleeps
}

TEST(MemoryBackendTest, MouseStatesTakeEffectAtTheirTime) {
  MemoryBackend backend;
  backend.SetMousePresent(true);
  backend.MouseAt(300, MouseReport{0, 16, 0});
  backend.MouseAt(0, MouseReport{1, 8, 0});     // given out of order, kept in order
  backend.MouseAt(300, MouseReport{2, 24, 0});  // the same time: after it
  EXPECT_EQ(backend.Mouse().buttons, 1);
  backend.Sleep(299);
  EXPECT_EQ(backend.Mouse().x, 8);
  backend.Sleep(1);
  // Both came in at once; a read goes no further than one change.
  MouseReport released = backend.Mouse();
  EXPECT_EQ(released.buttons, 0);
  EXPECT_EQ(released.x, 16);
  MouseReport right = backend.Mouse();
  EXPECT_EQ(right.buttons, 2);
  EXPECT_EQ(right.x, 24);
  EXPECT_EQ(backend.Sleeps(), (std::vector<int>{299, 1}));
}

TEST(MemoryBackendTest, WheelStepsAreReportedOnceAndAddUp) {
  MemoryBackend backend;
  backend.SetMousePresent(true);
  backend.MouseAt(100, MouseReport{.x = 8, .wheel = 1});
  backend.MouseAt(100, MouseReport{.x = 8, .wheel = 2});
  backend.MouseAt(200, MouseReport{.x = 16, .wheel = -1});
  EXPECT_EQ(backend.Mouse().wheel, 0);
  backend.Sleep(100);
  EXPECT_EQ(backend.Mouse().wheel, 3);
  EXPECT_EQ(backend.Mouse().wheel, 0);  // read once
  backend.Sleep(100);
  MouseReport last = backend.Mouse();
  EXPECT_EQ(last.wheel, -1);
  EXPECT_EQ(last.x, 16);
}

TEST(MemoryBackendTest, EndOfScriptHaltsAWaitingProgram) {
  MemoryBackend backend;
  backend.TypeKeys("k");
  EXPECT_EQ(RunProgram([&] {
              backend.NextKeyByte();
              backend.KeyReady(10);
              return 0;
            }),
            kInputExhaustedCode);
  EXPECT_EQ(RunProgram([&] { return static_cast<int>(backend.NextKeyByte()); }),
            kInputExhaustedCode);
  EXPECT_FALSE(LastHaltReport().empty());
}

TEST(MemoryBackendTest, HeldMouseStateIsReadForAGracePeriod) {
  // A button held at the script's end keeps being read (so repeats run),
  // and the run still ends on its own.
  MemoryBackend backend;
  backend.SetMousePresent(true);
  backend.MouseAt(1000, MouseReport{1, 0, 0});
  int polls = 0;
  int code = RunProgram([&] {
    for (;;) {
      backend.KeyReady(10);
      ++polls;
    }
    return 0;
  });
  EXPECT_EQ(code, kInputExhaustedCode);
  EXPECT_GE(backend.Now(), 1000 + 10000);  // well beyond a few repeats
  EXPECT_LE(backend.Now(), 1000 + 120000);
  EXPECT_GT(polls, 100);
}

TEST(MemoryBackendTest, MouseScriptWithoutAMouseDoesNotDelayTheEnd) {
  MemoryBackend backend;
  backend.MouseAt(1000, MouseReport{1, 0, 0});  // no mouse present
  EXPECT_EQ(RunProgram([&] { return backend.KeyReady(10) ? 1 : 0; }), kInputExhaustedCode);
  EXPECT_EQ(backend.Now(), 0);
}

TEST(MemoryBackendTest, RecordsWhatTheConsoleSends) {
  MemoryBackend backend;
  backend.Text("one\n");
  backend.Text("two");
  backend.Bell();
  backend.Present(nullptr, 1, 1, CursorScanLines{6, 7});
  backend.SetMouseRatio(128, 64);
  EXPECT_EQ(backend.Written(), "one\ntwo");
  EXPECT_EQ(backend.Bells(), 1);
  EXPECT_EQ(backend.Presents(), 1);
  EXPECT_EQ(backend.HorizontalRatio(), 128);
  EXPECT_EQ(backend.VerticalRatio(), 64);
  MemoryBackend fresh;
  EXPECT_EQ(fresh.HorizontalRatio(), 8);  // the driver's usual ratios
  EXPECT_EQ(fresh.VerticalRatio(), 16);
  EXPECT_TRUE(fresh.HasColors());
  EXPECT_FALSE(fresh.MouseAvailable());
}

}  // namespace
