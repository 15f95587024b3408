// The index over the defined and pending tags of pass 1.
#include "compiler/tag_index.h"

#include <algorithm>

namespace lf::compiler {

namespace {

constexpr unsigned kMask = 4096 - 1;

}  // namespace

std::uint64_t TagIndex::HashOf(std::string_view tag) {
  // FNV-1a over the folded characters, then mixed so that the low bits,
  // which choose the bucket, depend on every one of them.
  std::uint64_t h = 0xCBF29CE484222325u ^ tag.size();
  for (char c : tag) h = (h ^ FoldLetter(c)) * 0x100000001B3u;
  h ^= h >> 32;
  h *= 0x9E3779B97F4A7C15u;
  return h ^ (h >> 29);
}

TagIndex::Bucket* TagIndex::Find(std::string_view tag, std::uint64_t hash) {
  for (unsigned b = static_cast<unsigned>(hash) & kMask; buckets_[b].entry != nullptr;
       b = (b + 1) & kMask) {
    Bucket& bucket = buckets_[b];
    if (bucket.hash == hash && SameTag(bucket.entry->Tag.view(), tag)) return &bucket;
  }
  return nullptr;
}

void TagIndex::Add(std::uint64_t hash, FrameEntry* entry, bool defined) {
  unsigned b = static_cast<unsigned>(hash) & kMask;
  while (buckets_[b].entry != nullptr) b = (b + 1) & kMask;
  buckets_[b] = {hash, entry, defined};
}

void TagIndex::Clear() {
  std::fill(std::begin(buckets_), std::end(buckets_), Bucket{});
}

}  // namespace lf::compiler
