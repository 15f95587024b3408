// The index over the defined and pending tags of pass 1.
#include "compiler/tag_index.h"

#include <algorithm>

namespace lf::compiler {

namespace {

constexpr unsigned kMask = 4096 - 1;

// Each byte upper-cased, the letters a to z only (CP437 letters stay as they are).
struct FoldTable {
  unsigned char to_upper[256];
  constexpr FoldTable() : to_upper() {
    for (int c = 0; c < 256; ++c) {
      to_upper[c] = static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
    }
  }
};
constexpr FoldTable kFold;

unsigned char FoldLetter(char c) {
  return kFold.to_upper[static_cast<unsigned char>(c)];
}

// Equal once the letters a to z of both are upper-cased.
bool SameTag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Buttons are mostly spelled as their definitions: folding is the rare case.
    if (a[i] != b[i] && FoldLetter(a[i]) != FoldLetter(b[i])) return false;
  }
  return true;
}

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
