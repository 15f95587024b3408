// The tables of pass 1: FrameTable, the frames defined so far in order of
// definition, and PendingTable, the tags referred to but not yet defined, in
// order of first reference.  Look-ups give what a linear search in slot order
// with upper-cased tags (letters a to z only) would give, through an index
// the frame table keeps of both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "format/records.h"
#include "platform/base/pstring.h"
#include "platform/base/tag.h"

namespace lf::compiler {

// Tags compare without regard to the case of the letters a to z only: a
// byte with those letters upper-cased (CP437 letters stay as they are), and
// two tags equal once both are folded so.  Inline: every button of a source
// is hashed and compared through them.
struct FoldTable {
  unsigned char to_upper[256];
  constexpr FoldTable() : to_upper() {
    for (int c = 0; c < 256; ++c) {
      to_upper[c] = static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
    }
  }
};
inline constexpr FoldTable kFold;

inline unsigned char FoldLetter(char c) {
  return kFold.to_upper[static_cast<unsigned char>(c)];
}

inline bool SameTag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Buttons are mostly spelled as their definitions, so bytes equal as they
  // stand settle most comparisons: a tag of 4 to 8 characters is two
  // overlapping words of four, compared at once.
  const std::size_t n = a.size();
  if (n >= 4 && n <= 8) {
    std::uint32_t a_head = 0;
    std::uint32_t b_head = 0;
    std::uint32_t a_tail = 0;
    std::uint32_t b_tail = 0;
    std::memcpy(&a_head, a.data(), 4);
    std::memcpy(&b_head, b.data(), 4);
    std::memcpy(&a_tail, a.data() + n - 4, 4);
    std::memcpy(&b_tail, b.data() + n - 4, 4);
    if (a_head == b_head && a_tail == b_tail) return true;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && FoldLetter(a[i]) != FoldLetter(b[i])) return false;
  }
  return true;
}

inline constexpr int kTableSlots = 1000;  // a table is full when slot 1000 is taken

// One frame tag, from its first mention to the end of the run.  Allocated in
// the heap arena (trivially copyable, never freed).
struct FrameEntry {
  platform::Tag Tag;  // as written (definition line, or first button)
  format::WindowColors Colors;
  std::uint8_t BorderStyle;
  std::int32_t RefLine;     // source line of a reference
  std::int32_t DefLine;     // source line of the definition; 0 for an unnamed first frame
  std::int16_t ref_column;  // column of that reference's text in its line
  std::int16_t def_column;  // column of the tag in the definition line
  std::int32_t Width;       // as in FrameHeader
  std::int32_t LineCount;
  std::int32_t ButtonCount;
  std::int32_t RecordCount;
  std::int32_t FrameRecord;  // record number of the frame's header
  bool Referenced;
};

// Where a frame's lines begin in the source, as pass 1 read it: from there
// pass 2 can write the frame and those after it on its own.
struct FrameStart {
  std::uint64_t offset;   // of its definition line (0 for the first frame)
  std::int32_t line;      // the lines before it
  std::uint32_t buttons;  // the buttons before it: its first in button_targets
  std::int32_t slot;      // its slot; 0 for an unnamed section
  std::uint32_t unnamed;  // the unnamed sections before it
};

// The targets of a pass's buttons in source order, each kept as the number
// of the tag it leads to (two bytes where a pointer takes eight: a large
// source's buttons fill a quarter of the pages) and read as that tag's
// entry: nullptr for number 0, a place not settled.  Reading changes
// nothing, so several threads may read at once.
class ButtonTargets {
 public:
  explicit ButtonTargets(const FrameEntry* const* met) : met_(met) {}
  ButtonTargets(const ButtonTargets&) = delete;  // it reads its own table's entries
  ButtonTargets& operator=(const ButtonTargets&) = delete;

  std::size_t size() const { return numbers_.size(); }
  const FrameEntry* operator[](std::size_t i) const { return met_[numbers_[i]]; }

  void Reserve(std::size_t n) { numbers_.reserve(n); }
  void Clear() { numbers_.clear(); }
  void Add(int number) { numbers_.push_back(static_cast<std::uint16_t>(number)); }
  void Settle(std::size_t i, int number) { numbers_[i] = static_cast<std::uint16_t>(number); }

 private:
  const FrameEntry* const* met_;
  std::vector<std::uint16_t> numbers_;
};

// Every tag a pass meets, defined or only referred to so far, has a number
// from 1 up in order of first mention; a table full of frames and a full
// pending table between them hold fewer.
inline constexpr int kTagNumbers = 2 * kTableSlots;

// Buckets of a table's tag index: a power of two above twice the tag
// numbers, so that probe chains stay short even with both tables full.
inline constexpr int kTagBuckets = 4096;

// Entries in slots 1 to Count (slot 0 unused), in order of definition.
// Look-ups compare tags upper-cased (a to z only) and give the first slot
// that matches, as a linear search would.
//
// The table pass 1 fills also indexes the tags referred to before their
// definition, so that one look-up settles a button whichever it leads to:
// `by_tag` is an open-addressed index (linear probing) over the keys
// (KeyOf) of every tag met, each bucket a tag number in its low 16 bits and
// 16 more bits of the key above, 0 marking an empty bucket; `met` gives a
// number's entry and `slot_of` its slot (0 while it is only referred to).
// A tag keeps its number and its bucket when it is defined, so nothing is
// ever taken out.  Only the parser's routines keep the index; a look-up
// changes nothing, so several threads may look up at once.
struct FrameTable {
  FrameEntry* slot[kTableSlots + 1] = {};
  int Count = 0;
  std::uint32_t by_tag[kTagBuckets] = {};
  FrameEntry* met[kTagNumbers + 1] = {};
  std::uint16_t slot_of[kTagNumbers + 1] = {};
  int met_count = 0;

  // Lines after a definition line with an empty tag (not the first line of
  // the source): they belong to no named frame and no FrameTable slot, but
  // take records in the database all the same.  Pass 2 writes each such
  // section as a frame with an empty tag and no index record.  One entry
  // per such definition line, in source order; Tag empty, Referenced false.
  std::vector<FrameEntry> unnamed;

  // Every button of the source in the order pass 1 met them, each with the
  // entry of the frame it leads to (pending when met, defined by the end of
  // a pass without fatal errors): pass 2 reads them back in the same order
  // instead of looking every button up again.  Kept only while no fatal
  // error stops pass 2 from running, so it never outgrows the records a
  // database can hold.
  ButtonTargets button_targets{met};

  // Every frame in source order (the first, then one for each definition
  // line), kept as button_targets is.
  std::vector<FrameStart> starts;
};

// The tags a FrameTable has met in no slot, in slots 1 to Count in the order
// they were met.
struct PendingTable {
  FrameEntry* slot[kTableSlots + 1] = {};
  int Count = 0;
};

// Empties a table (the entries themselves stay where they are in the arena);
// what lies past its counts is left as it is, and a table that never met a
// tag is not touched, so its pages are not either.
void ClearTable(FrameTable& table);
// The first slot whose tag equals `tag` without regard to case; 0 for none.
int FindSlot(const FrameTable& table, std::string_view tag);

inline constexpr std::size_t kMaxTagChars = decltype(FrameEntry::Tag)::capacity;

// A tag's key: a hash of its characters taken eight at a time, each eight
// a little-endian word (zeros past the end of the tag) with the letters a
// to z upper-cased, then of its length; its highest bits are mixed from
// every character, and choose its bucket.  Built a word at a time, so that a
// caller that already holds the words (pass 1 finding a button's marks)
// need not walk the text again: the key is KeyEnd(KeyStep(...(kKeyStart,
// word 1)..., word n), length).
inline constexpr std::uint64_t kKeyStart = 0xCBF29CE484222325u;

// A word of eight characters with the letters a to z upper-cased, all at
// once: a byte below 128 is a letter when adding the distances to 'a' and
// past 'z' carries into its high bit once only (no sum reaches the next
// byte), and loses 32.
inline std::uint64_t FoldWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = kOnes * 0x80;
  const std::uint64_t low7 = word & ~kHigh;
  const std::uint64_t from_a = low7 + kOnes * (0x80 - 'a');
  const std::uint64_t past_z = low7 + kOnes * (0x80 - 'z' - 1);
  const std::uint64_t letters = from_a & ~past_z & ~word & kHigh;
  return word - (letters >> 2);
}

// A product's high bits depend on every bit of what was multiplied.
inline std::uint64_t KeyStep(std::uint64_t key, std::uint64_t word) {
  return ((key ^ FoldWord(word)) * 0x9E3779B97F4A7C15u) ^ (key >> 29);
}

inline std::uint64_t KeyEnd(std::uint64_t key, std::size_t length) {
  return ((key >> 32) ^ key ^ length) * 0xFF51AFD7ED558CCDu;
}

std::uint64_t KeyOf(std::string_view tag);

// The number of the tag met first that equals `tag` (at most kMaxTagChars
// characters) without regard to case, 0 for none; `key` is KeyOf(tag).
int FindTag(const FrameTable& table, std::string_view tag, std::uint64_t key);

// Gives an entry the next tag number, indexed under its tag (whose key is
// `key`) and in no slot yet; the number.
int MeetTag(FrameTable& table, FrameEntry* entry, std::uint64_t key);

// Puts a tag's entry into the next slot; a full table (slot 1000 taken)
// ends the run.
void EnterSlot(FrameTable& table, int number);

// A new tag's entry into the next slot: MeetTag, then EnterSlot.
void AddEntry(FrameTable& table, FrameEntry* entry);

}  // namespace lf::compiler
