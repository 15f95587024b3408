#include "platform/base/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/base/check.h"

using namespace lf::platform;

namespace {

constexpr std::size_t kArena = 1024;

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override { HeapReset(kArena); }
  void TearDown() override { HeapReset(); }
};

TEST_F(HeapTest, BlocksAreRoundedFirstFitAndZeroed) {
  EXPECT_EQ(MaxAvail(), kArena);
  EXPECT_EQ(MemAvail(), kArena);
  auto* a = static_cast<std::uint8_t*>(HeapAlloc(1));
  auto* b = static_cast<std::uint8_t*>(HeapAlloc(10));
  auto* c = static_cast<std::uint8_t*>(HeapAlloc(0));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(b - a, 8);   // one granule
  EXPECT_EQ(c - b, 16);  // 10 rounded up to two granules
  EXPECT_EQ(MemAvail(), kArena - 32);

  std::memset(b, 0xAA, 16);
  HeapFree(b, 10);
  // The freed hole is the first fit for a block that fits it, and comes back
  // zero-filled.
  auto* d = static_cast<std::uint8_t*>(HeapAlloc(16));
  EXPECT_EQ(d, b);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d[i], 0) << i;
  // A block too large for the hole goes after the last one.
  HeapFree(d, 16);
  auto* e = static_cast<std::uint8_t*>(HeapAlloc(24));
  EXPECT_EQ(e, c + 8);
}

TEST_F(HeapTest, NeighboursMergeBackIntoTheWholeArena) {
  void* a = HeapAlloc(100);
  void* b = HeapAlloc(200);
  void* c = HeapAlloc(500);
  ASSERT_NE(c, nullptr);
  std::size_t tail = kArena - 104 - 200 - 504;  // 216 bytes
  EXPECT_EQ(MaxAvail(), tail);

  HeapFree(b, 200);  // a hole between two used blocks
  EXPECT_EQ(MaxAvail(), tail);
  EXPECT_EQ(MemAvail(), tail + 200);
  HeapFree(a, 100);  // merges with the hole above it
  EXPECT_EQ(MaxAvail(), 304u);
  HeapFree(c, 500);  // joins the hole below and the free tail
  EXPECT_EQ(MaxAvail(), kArena);
  EXPECT_EQ(MemAvail(), kArena);
  EXPECT_NE(HeapAlloc(kArena), nullptr);
}

TEST_F(HeapTest, ExhaustionYieldsNil) {
  EXPECT_EQ(HeapAlloc(kArena + 1), nullptr);
  void* all = HeapAlloc(kArena - 8);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(HeapAlloc(9), nullptr);
  EXPECT_NE(HeapAlloc(8), nullptr);
  EXPECT_EQ(HeapAlloc(1), nullptr);
  EXPECT_EQ(MaxAvail(), 0u);
  HeapFree(nullptr, 40);  // ignored
  EXPECT_EQ(MemAvail(), 0u);
  EXPECT_EQ(HeapAlloc(static_cast<std::size_t>(-1)), nullptr);
}

TEST_F(HeapTest, FailAfterFailsExactlyTheNthAllocation) {
  HeapFailAfter(3);
  EXPECT_NE(HeapAlloc(8), nullptr);
  EXPECT_NE(HeapAlloc(8), nullptr);
  EXPECT_EQ(HeapAlloc(8), nullptr);
  EXPECT_NE(HeapAlloc(8), nullptr);
  EXPECT_EQ(MemAvail(), kArena - 24);

  HeapFailAfter(1);
  HeapFailAfter(0);
  EXPECT_NE(HeapAlloc(8), nullptr);
  HeapFailAfter(1);
  HeapReset(kArena);  // a new run forgets the pending failure
  EXPECT_NE(HeapAlloc(8), nullptr);
}

TEST_F(HeapTest, ResetRoundsTheSizeAndEmptiesTheArena) {
  HeapAlloc(64);
  HeapReset(100);
  EXPECT_EQ(MaxAvail(), 96u);
  EXPECT_EQ(MemAvail(), 96u);
  HeapReset();
  EXPECT_EQ(MaxAvail(), kDefaultHeapSize);
}

TEST_F(HeapTest, HeapNewValueInitialises) {
  struct Pair {
    int a;
    char b[5];
  };
  Pair* p = HeapNew<Pair>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->a, 0);
  EXPECT_EQ(MemAvail(), kArena - 16);
  HeapDelete(p);
  EXPECT_EQ(MemAvail(), kArena);
}

#if LF_CHECKS
// A block handed back that the heap did not give, or gave and took back
// already, is a fault in the programs: the internal check stops there.
TEST_F(HeapTest, ReleasingABlockTheHeapDoesNotHoldIsAnInternalCheck) {
  auto* a = static_cast<std::uint8_t*>(HeapAlloc(16));
  auto* b = static_cast<std::uint8_t*>(HeapAlloc(16));
  ASSERT_NE(b, nullptr);
  HeapFree(a, 16);
  std::uint8_t outside[16];
  const struct {
    const char* what;
    void* block;
    std::size_t size;
  } cases[] = {
      {"outside the arena", outside, 16},      {"not on a granule", b + 1, 8},
      {"running past the arena", b, kArena},   {"released twice", a, 16},
      {"overlapping a free block", a + 8, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(HeapFree(c.block, c.size), "internal check failed");
  }
  // Each case died in a child: here the heap is as it was.
  HeapFree(b, 16);
  EXPECT_EQ(MemAvail(), kArena);
}
#endif

}  // namespace
