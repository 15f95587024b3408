// One index over every tag pass 1 has met, defined or pending: each button
// is settled by a single look-up, whichever table its tag stands in.
//
// A bucket keeps the tag's whole hash (every character, letters a to z
// upper-cased) and its entry, so a look-up compares tags only when the
// hashes agree.  An entry stays in its bucket from its first mention to the
// end of the pass: a pending tag's entry becomes the defined frame's own
// (DefineFrame moves it between the tables, not here), and the bucket only
// notes that it is defined now.
#pragma once

#include <cstdint>
#include <string_view>

#include "compiler/frame_table.h"

namespace lf::compiler {

class TagIndex {
 public:
  struct Bucket {
    std::uint64_t hash;
    FrameEntry* entry;  // nullptr: an empty bucket
    bool defined;
  };

  // The hash of a tag of at most kMaxTagChars characters.
  static std::uint64_t HashOf(std::string_view tag);

  // The bucket of `tag` (whose hash is `hash`), nullptr when the tag was
  // never added.
  Bucket* Find(std::string_view tag, std::uint64_t hash);
  // Adds a tag not yet in the index.
  void Add(std::uint64_t hash, FrameEntry* entry, bool defined);
  void Clear();

 private:
  // Twice a pass's tags (1000 defined, 1000 pending) and more: probe
  // chains stay short even in full tables.
  static constexpr unsigned kBuckets = 4096;
  Bucket buckets_[kBuckets] = {};
};

}  // namespace lf::compiler
