// The frame and pending tables of pass 1, and their case-insensitive tag index.
#include "compiler/frame_table.h"

#include <algorithm>

#include "compiler/diagnostics.h"

namespace lf::compiler {

namespace {

static_assert(kTagBuckets >= 2 * kTableSlots && (kTagBuckets & (kTagBuckets - 1)) == 0,
              "the tag index stays at most half full and wraps by masking");
static_assert(kTableSlots <= 0xFFFF, "a bucket holds a slot number in 16 bits");
constexpr unsigned kBucketMask = kTagBuckets - 1;

// A bucket holds, besides the slot number (bits 0 to 15), the tag's length
// (bits 16 to 23) and its first five characters upper-cased (bits 24 up,
// zeros past the end of a shorter tag): a look-up is settled by the bucket
// alone unless the tag is longer.
constexpr std::uint64_t kSlotBits = 0xFFFF;
constexpr std::size_t kHeadChars = 5;
static_assert(kMaxTagChars <= 0xFF, "the length fits its 8 bits");

// Takes a slot's bucket out of the index, moving later members of its probe
// chain back so that no look-up stops short of them.
void UnindexSlot(FrameTable& table, int slot) {
  unsigned hole = table.bucket_of[slot];
  for (unsigned j = (hole + 1) & kBucketMask; table.by_tag[j] != 0; j = (j + 1) & kBucketMask) {
    int moved = static_cast<int>(table.by_tag[j] & kSlotBits);
    unsigned home = KeyOf(table.slot[moved]->Tag).home;
    // The entry at j may fill the hole when the hole lies on its way from home.
    if (((j - home) & kBucketMask) >= ((j - hole) & kBucketMask)) {
      table.by_tag[hole] = table.by_tag[j];
      table.bucket_of[moved] = static_cast<std::uint16_t>(hole);
      hole = j;
    }
  }
  table.by_tag[hole] = 0;
}

}  // namespace

// What the index knows of a tag of at most kMaxTagChars characters: its bucket
// bits without the slot number, and its home bucket.

TagKey KeyOf(std::string_view tag) {
  std::uint64_t bits = static_cast<std::uint64_t>(tag.size()) << 16;
  std::size_t head = std::min(tag.size(), kHeadChars);
  std::uint64_t head_bits = 0;  // the first character lowest
  for (std::size_t i = head; i-- > 0;) head_bits = (head_bits << 8) | FoldLetter(tag[i]);
  bits |= head_bits << 24;
  // The characters past the head go into the hash one by one (FNV-1a), then
  // everything is mixed so that the low bits depend on every character.
  std::uint64_t h = bits;
  for (std::size_t i = head; i < tag.size(); ++i) h = (h ^ FoldLetter(tag[i])) * 0x100000001B3u;
  h ^= h >> 32;
  h *= 0x9E3779B97F4A7C15u;
  h ^= h >> 29;
  return {bits, static_cast<unsigned>(h) & kBucketMask};
}

// The first slot whose tag equals `tag` (at most kMaxTagChars characters) without
// regard to case, 0 for none; `key` is KeyOf(tag).  The whole probe chain is
// searched and the lowest matching slot kept, so the result is a linear
// search's even if two slots held equal tags.
int FindInChain(const FrameTable& table, std::string_view tag, const TagKey& key) {
  int first = 0;
  for (unsigned b = key.home; table.by_tag[b] != 0; b = (b + 1) & kBucketMask) {
    std::uint64_t bucket = table.by_tag[b];
    if ((bucket & ~kSlotBits) != key.bits) continue;  // another length or start
    int slot = static_cast<int>(bucket & kSlotBits);
    if (first != 0 && slot > first) continue;
    if (tag.size() <= kHeadChars ||
        SameTag(table.slot[slot]->Tag.view().substr(kHeadChars), tag.substr(kHeadChars))) {
      first = slot;
    }
  }
  return first;
}

// Puts an entry into the next slot; a full table (slot 1000 taken) ends the run.
void AddEntry(FrameTable& table, FrameEntry* entry) {
  table.slot[++table.Count] = entry;
  TagKey key = KeyOf(entry->Tag);
  unsigned b = key.home;
  while (table.by_tag[b] != 0) b = (b + 1) & kBucketMask;
  table.by_tag[b] = key.bits | static_cast<std::uint64_t>(table.Count);
  table.bucket_of[table.Count] = static_cast<std::uint16_t>(b);
  if (table.Count >= kTableSlots) ReportTableFull();
}

// Takes a slot's entry out; the entries after it move down one slot, and so
// do the slot numbers in their buckets (never 0, so the rest of a bucket is
// not touched).
FrameEntry* RemoveSlot(FrameTable& table, int slot) {
  FrameEntry* entry = table.slot[slot];
  UnindexSlot(table, slot);
  for (int i = slot; i < table.Count; ++i) {
    table.slot[i] = table.slot[i + 1];
    table.bucket_of[i] = table.bucket_of[i + 1];
    --table.by_tag[table.bucket_of[i]];
  }
  table.slot[table.Count--] = nullptr;
  return entry;
}

void ClearTable(FrameTable& table) {
  std::fill(std::begin(table.slot), std::end(table.slot), nullptr);
  table.Count = 0;
  std::fill(std::begin(table.by_tag), std::end(table.by_tag), 0);
  table.unnamed.clear();
  table.button_targets.clear();
  table.starts.clear();
}

int FindSlot(const FrameTable& table, std::string_view tag) {
  // No entry's tag is longer than a tag field.
  if (tag.size() > kMaxTagChars) return 0;
  return FindInChain(table, tag, KeyOf(tag));
}

}  // namespace lf::compiler
