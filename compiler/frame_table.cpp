// The frame and pending tables of pass 1, and their case-insensitive tag index.
#include "compiler/frame_table.h"

#include <algorithm>
#include <bit>

#include "compiler/diagnostics.h"
#include "platform/base/check.h"

namespace lf::compiler {

namespace {

static_assert(kTagBuckets >= 2 * kTagNumbers && (kTagBuckets & (kTagBuckets - 1)) == 0,
              "the tag index stays at most half full and wraps by masking");
static_assert(kTagNumbers <= 0xFFFF, "a bucket holds a tag number in 16 bits");
constexpr unsigned kBucketMask = kTagBuckets - 1;

// A bucket holds the tag number in bits 0 to 15 and 16 bits of the key
// above (where an empty bucket would be 0, a tag number never is): a
// look-up compares tags only where those agree.  The key's highest bits
// choose the home bucket.
constexpr std::uint32_t kNumberBits = 0xFFFF;
constexpr int kHomeShift = 64 - std::countr_zero(static_cast<unsigned>(kTagBuckets));
static_assert(kHomeShift >= 32 + 16, "a bucket keeps other bits of the key than its home's");

unsigned HomeOf(std::uint64_t key) {
  return static_cast<unsigned>(key >> kHomeShift);
}

std::uint32_t CheckBits(std::uint64_t key) {
  return static_cast<std::uint32_t>(key >> 16) & ~kNumberBits;
}

// One to eight characters of a tag as a little-endian word, zeros past them.
std::uint64_t WordOf(const char* at, std::size_t count) {
  const auto byte = [at](std::size_t i) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(at[i]));
  };
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t word = 0;
    if (count == 8) {
      std::memcpy(&word, at, sizeof word);
      return word;
    }
    if (count >= 4) {
      // Two words of four that overlap where count < 8: the bytes they share
      // are the same in both.
      std::uint32_t head = 0;
      std::uint32_t tail = 0;
      std::memcpy(&head, at, 4);
      std::memcpy(&tail, at + count - 4, 4);
      return head | static_cast<std::uint64_t>(tail) << (8 * (count - 4));
    }
    return byte(0) | byte(count / 2) << (8 * (count / 2)) | byte(count - 1) << (8 * (count - 1));
  }
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) word |= byte(i) << (8 * i);
  return word;
}

}  // namespace

std::uint64_t KeyOf(std::string_view tag) {
  std::uint64_t key = kKeyStart;
  for (std::size_t i = 0; i < tag.size(); i += 8) {
    key = KeyStep(key, WordOf(tag.data() + i, std::min<std::size_t>(8, tag.size() - i)));
  }
  return KeyEnd(key, tag.size());
}

// Nothing is ever taken out of the index and a bucket is taken at the end
// of its chain, so the first match along the chain is the tag met first.
int FindTag(const FrameTable& table, std::string_view tag, std::uint64_t key) {
  const std::uint32_t check = CheckBits(key);
  for (unsigned b = HomeOf(key); table.by_tag[b] != 0; b = (b + 1) & kBucketMask) {
    const std::uint32_t bucket = table.by_tag[b];
    if ((bucket & ~kNumberBits) != check) continue;  // another tag
    const int number = static_cast<int>(bucket & kNumberBits);
    if (SameTag(table.met[number]->Tag.view(), tag)) return number;
  }
  return 0;
}

int MeetTag(FrameTable& table, FrameEntry* entry, std::uint64_t key) {
  // Both tables full end the run first.
  LF_CHECK(table.met_count < kTagNumbers);
  if (table.met_count >= kTagNumbers) ReportTableFull();
  const int number = ++table.met_count;
  table.met[number] = entry;
  table.slot_of[number] = 0;
  unsigned b = HomeOf(key);
  while (table.by_tag[b] != 0) b = (b + 1) & kBucketMask;
  table.by_tag[b] = CheckBits(key) | static_cast<std::uint32_t>(number);
  return number;
}

void EnterSlot(FrameTable& table, int number) {
  table.slot[++table.Count] = table.met[number];
  table.slot_of[number] = static_cast<std::uint16_t>(table.Count);
  if (table.Count >= kTableSlots) ReportTableFull();
}

void AddEntry(FrameTable& table, FrameEntry* entry) {
  EnterSlot(table, MeetTag(table, entry, KeyOf(entry->Tag)));
}

void ClearTable(FrameTable& table) {
  // Only slots up to Count and numbers up to met_count are ever read; number
  // 0 is never given, so its entry stays nullptr and its slot 0.
  table.Count = 0;
  if (table.met_count > 0) std::fill(std::begin(table.by_tag), std::end(table.by_tag), 0);
  table.met_count = 0;
  table.unnamed.clear();
  table.button_targets.Clear();
  table.starts.clear();
}

int FindSlot(const FrameTable& table, std::string_view tag) {
  // No entry's tag is longer than a tag field.
  if (tag.size() > kMaxTagChars) return 0;
  return table.slot_of[FindTag(table, tag, KeyOf(tag))];
}

}  // namespace lf::compiler
