// The tables of pass 1: FrameTable, the frames defined so far in order of
// definition, and PendingTable, the tags referred to but not yet defined, in
// order of first reference.  Look-ups give what a linear search in slot order
// with upper-cased tags (letters a to z only) would give, through an index
// kept beside the slots.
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

// Buckets of a table's tag index: a power of two above twice the slots, so
// that probe chains stay short even in a full table.
inline constexpr int kTagBuckets = 2048;

// Entries in slots 1 to Count (slot 0 unused), in order of definition (or of
// first reference, for the pending table).  Look-ups compare tags upper-cased
// (a to z only) and give the first slot that matches, as a linear search
// would; `by_tag` indexes the slots by their tags so that look-ups stay fast
// at the limits: an open-addressed table (linear probing) hashed over the
// upper-cased tag, each bucket a slot number with the tag's length and first
// characters, 0 marking an empty bucket.  Only the parser's routines keep it.
struct FrameTable {
  FrameEntry* slot[kTableSlots + 1] = {};
  int Count = 0;
  std::uint64_t by_tag[kTagBuckets] = {};
  std::uint16_t bucket_of[kTableSlots + 1] = {};  // each slot's bucket in by_tag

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
  std::vector<const FrameEntry*> button_targets;

  // Every frame in source order (the first, then one for each definition
  // line), kept as button_targets is.
  std::vector<FrameStart> starts;
};
using PendingTable = FrameTable;

// Empties a table (the entries themselves stay where they are in the arena).
void ClearTable(FrameTable& table);
// The first slot whose tag equals `tag` without regard to case; 0 for none.
int FindSlot(const FrameTable& table, std::string_view tag);

inline constexpr std::size_t kMaxTagChars = decltype(FrameEntry::Tag)::capacity;

// What the index knows of a tag of at most kMaxTagChars characters: its
// bucket bits without the slot number, and its home bucket.
struct TagKey {
  std::uint64_t bits;
  unsigned home;
};
TagKey KeyOf(std::string_view tag);

// The first slot whose tag equals `tag` (at most kMaxTagChars characters)
// without regard to case, 0 for none; `key` is KeyOf(tag).  For a caller that
// looks one tag up in both tables with one key.
int FindInChain(const FrameTable& table, std::string_view tag, const TagKey& key);

// Puts an entry into the next slot; a full table (slot 1000 taken) ends the run.
void AddEntry(FrameTable& table, FrameEntry* entry);

// Takes a slot's entry out; the entries after it move down one slot.
FrameEntry* RemoveSlot(FrameTable& table, int slot);

}  // namespace lf::compiler
