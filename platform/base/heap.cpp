#include "platform/base/heap.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>

#include "platform/base/check.h"

namespace lf::platform {

namespace {

// The arena's bytes, left as the system gives them: every block is cleared
// when it is handed out, so a page is touched only once a block lies in it.
struct Arena {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t length = 0;
  std::uint8_t* Data() const { return bytes.get(); }
  std::size_t Size() const { return length; }
};

struct HeapState {
  Arena arena;
  // Free blocks by offset into the arena (address order) -> size in bytes.
  // Kept outside the arena so that a block overrun cannot corrupt it.
  std::map<std::size_t, std::size_t> free_blocks;
  std::size_t free_bytes = 0;
  int fail_countdown = 0;  // 0 = no injected failure pending
  bool started = false;
};

HeapState heap;

std::size_t RoundUp(std::size_t size) {
  if (size == 0) size = 1;
  return (size + kHeapGranule - 1) / kHeapGranule * kHeapGranule;
}

void EnsureStarted() {
  if (!heap.started) HeapReset();
}

}  // namespace

void HeapReset(std::size_t size) {
  size = size / kHeapGranule * kHeapGranule;
  heap.arena.bytes.reset();
  heap.arena.bytes.reset(new std::uint8_t[size]);  // NOLINT: uninitialised on purpose
  heap.arena.length = size;
  heap.free_blocks.clear();
  if (size > 0) heap.free_blocks.emplace(0, size);
  heap.free_bytes = size;
  heap.fail_countdown = 0;
  heap.started = true;
}

void* HeapAlloc(std::size_t size) {
  EnsureStarted();
  if (heap.fail_countdown > 0 && --heap.fail_countdown == 0) return nullptr;
  if (size > heap.arena.Size()) return nullptr;
  std::size_t need = RoundUp(size);
  // First fit in address order, as the DOS heap allocated.
  for (auto it = heap.free_blocks.begin(); it != heap.free_blocks.end(); ++it) {
    if (it->second < need) continue;
    std::size_t offset = it->first;
    std::size_t rest = it->second - need;
    heap.free_blocks.erase(it);
    if (rest > 0) heap.free_blocks.emplace(offset + need, rest);
    heap.free_bytes -= need;
    std::uint8_t* block = heap.arena.Data() + offset;
    std::memset(block, 0, need);
    return block;
  }
  return nullptr;
}

void HeapFree(void* block, std::size_t size) {
  if (block == nullptr) return;
  EnsureStarted();
  auto* p = static_cast<std::uint8_t*>(block);
  std::uint8_t* base = heap.arena.Data();
  std::size_t length = RoundUp(size);
  // Only a block the heap gave, and still holds given, comes back: one from
  // elsewhere, or released twice, means the heap is already corrupt.  A
  // release build keeps the heap as it is (the block stays taken) rather
  // than hand out the same bytes twice.
  const bool in_arena = p >= base && p < base + heap.arena.Size();
  LF_CHECK(in_arena);
  if (!in_arena) return;
  std::size_t offset = static_cast<std::size_t>(p - base);
  const bool whole_granules_in_arena =
      offset % kHeapGranule == 0 && length <= heap.arena.Size() - offset;
  LF_CHECK(whole_granules_in_arena);
  if (!whole_granules_in_arena) return;

  auto next = heap.free_blocks.lower_bound(offset);
  auto prev = next == heap.free_blocks.begin() ? heap.free_blocks.end() : std::prev(next);
  const bool none_of_it_free =
      (next == heap.free_blocks.end() || next->first >= offset + length) &&
      (prev == heap.free_blocks.end() || prev->first + prev->second <= offset);
  LF_CHECK(none_of_it_free);
  if (!none_of_it_free) return;
  if (prev != heap.free_blocks.end() && prev->first + prev->second == offset) {
    // Merge with the free block just below.
    offset = prev->first;
    length += prev->second;
    heap.free_blocks.erase(prev);
  }
  heap.free_bytes += RoundUp(size);
  if (next != heap.free_blocks.end() && next->first == offset + length) {
    // Merge with the free block just above.
    length += next->second;
    heap.free_blocks.erase(next);
  }
  heap.free_blocks.emplace(offset, length);
}

std::size_t MaxAvail() {
  EnsureStarted();
  std::size_t largest = 0;
  for (const auto& [offset, size] : heap.free_blocks) {
    if (size > largest) largest = size;
  }
  return largest;
}

std::size_t MemAvail() {
  EnsureStarted();
  return heap.free_bytes;
}

void HeapFailAfter(int n) {
  EnsureStarted();
  heap.fail_countdown = n > 0 ? n : 0;
}

}  // namespace lf::platform
