// The heap arena: a fixed-size heap of DOS proportions.
//
// Everything the programs put on the heap (window descriptors, item tables,
// saved screen areas, index nodes, the viewer's reserve, the compiler's frame
// entries) comes from this arena, so running out of memory happens at the
// same places it did on a DOS PC and can be provoked in tests.  An allocation
// that cannot be satisfied yields nullptr; it never ends the program.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace lf::platform {

// About the heap a DOS program had left under a 640 KB system.
inline constexpr std::size_t kDefaultHeapSize = 500 * 1024;

// Blocks are handed out in multiples of this many bytes, as the DOS heap did.
inline constexpr std::size_t kHeapGranule = 8;

// Empties the arena and gives it `size` bytes (rounded down to granules).
// Every program run starts with this; tests call it to shrink the heap.
void HeapReset(std::size_t size = kDefaultHeapSize);

// A block of `size` bytes (at least one granule), zero-filled, or nullptr.
void* HeapAlloc(std::size_t size);

// Gives back a block obtained from HeapAlloc with the same size.  Adjacent
// free blocks merge.  A nullptr is ignored.
void HeapFree(void* block, std::size_t size);

// The largest block HeapAlloc can currently satisfy, in bytes.
std::size_t MaxAvail();

// All free bytes together.
std::size_t MemAvail();

// Fault injection for tests: the n-th allocation from now (1 = the next)
// fails as if the arena were full; 0 switches this off.
void HeapFailAfter(int n);

// A value-initialised T in the arena, or nullptr.  T must be trivially
// copyable: the arena never runs destructors.
template <class T>
T* HeapNew() {
  static_assert(std::is_trivially_copyable_v<T>);
  void* p = HeapAlloc(sizeof(T));
  return p ? new (p) T() : nullptr;
}

template <class T>
void HeapDelete(T* p) {
  HeapFree(p, sizeof(T));
}

}  // namespace lf::platform
