// Pass 1: definition lines, text lines, the frame and pending tables.
#include "compiler/parser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "compiler/button_text.h"
#include "compiler/diagnostics.h"
#include "console/strings.h"
#include "format/nearest_tags.h"
#include "platform/base/heap.h"
#include "platform/base/tag.h"

namespace lf::compiler {

namespace {

// What pass 1 knows about the frame being read.
struct FrameCounters {
  std::int32_t line_count = 0;
  std::int32_t button_count = 0;
  std::int32_t greatest_width = 0;
};

// A button whose text holds a "|" and, whole, is no tag defined so far:
// what it means is known once every frame is defined (FinalChecks).
struct UndecidedButton {
  std::string text;
  std::int32_t line;          // its source line
  int column;                 // of its text in that line
  int tag_column;             // of the tag after its "|"
  std::int32_t line_width;    // the width of that line, the button read as named
  std::string frame_tag;      // the frame it stands in (empty: an unnamed section)
  std::size_t unnamed_index;  // for an unnamed section: its place in FrameTable::Unnamed
  std::size_t target_index;   // its place in FrameTable::button_targets, held for it
};

struct ParserState {
  PendingTable pending;           // filled from the table's tags when asked for
  int pending_count = 0;          // the table's tags referred to but not defined
  FrameTable fallback;            // used only when no pass is running
  FrameTable* table = &fallback;  // the table CheckSource fills
  FrameCounters counters;
  platform::Tag current_tag;  // CurrentTag
  // How the frame being read was entered: in its FrameTable slot, not at all
  // (a duplicate tag, already reported), or as an unnamed section.
  enum { kEntered, kRejected, kUnnamed } current_kind = kEntered;
  FrameEntry current_unnamed{};  // the unnamed section being read
  std::int32_t next_record = 1;  // NextRecord
  bool too_large_reported = false;
  // The characters that became "?": counted, the first kept with its line,
  // so that one warning at the end names it and the count.
  std::int32_t unmapped_count = 0;
  platform::UnmappedChar first_unmapped{};
  std::int32_t first_unmapped_line = 0;
  platform::String first_unmapped_text;
  std::vector<UndecidedButton> undecided;
  bool named_seen = false;  // a button shows another text than its tag
  // The characters of the line last read that CP437 has no code for.
  std::vector<platform::UnmappedChar> unmapped_in_line;
};
ParserState state;

// A new entry from the arena; no memory left counts as a full table.
FrameEntry* NewEntry(std::string_view tag) {
  FrameEntry* entry = platform::HeapNew<FrameEntry>();
  if (entry == nullptr) ReportTableFull();
  entry->Tag = tag;
  return entry;
}

// The backslashes in a line, counted eight characters at a time.
int CountMarks(std::string_view line) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  int marks = 0;
  std::size_t i = 0;
  for (; i + 8 <= line.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, line.data() + i, sizeof word);
    std::uint64_t x = word ^ (kOnes * '\\');  // a zero byte for each mark
    // The high bit of every byte that is not zero, exactly (nothing carries
    // from one byte into the next).
    std::uint64_t nonzero = ((x & kLow7) + kLow7) | x;
    std::uint64_t zero = ~nonzero & (kOnes << 7);
    marks += static_cast<int>(((zero >> 7) * kOnes) >> 56);
  }
  for (; i < line.size(); ++i) marks += line[i] == '\\';
  return marks;
}

// The column of a definition line's tag: after the first colon and the
// blanks that follow it.
int TagColumn(std::string_view line) {
  std::size_t at = line.find(':');
  if (at == std::string_view::npos) return 0;
  ++at;
  while (at < line.size() && line[at] == ' ') ++at;
  return static_cast<int>(at) + 1;
}

// The column of the first character a text line shows beyond the widest
// line a frame holds (backslashes, and a literal line's "!", are not shown).
int ColumnPastWidth(std::string_view line) {
  const bool literal = !line.empty() && line[0] == '!';
  int shown = 0;
  for (std::size_t i = literal ? 1 : 0; i < line.size(); ++i) {
    if (!literal && line[i] == '\\') continue;
    if (++shown > format::kMaxLineWidth) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool IsColorField(std::string_view field, int highest, std::uint8_t& value) {
  std::int32_t n = 0;
  if (!console::StrToInt(field, n) || n < 0 || n > highest) return false;
  value = static_cast<std::uint8_t>(n);
  return true;
}

// Ends the frame being read: messages 7 and 13, its entry completed, its
// records reserved.
void EndFrame() {
  FrameCounters& c = state.counters;
  if (c.line_count == 0) ReportEmptyFrame();
  c.line_count = std::min<std::int32_t>(c.line_count, format::kMaxFrameLines);
  // A frame's button count is one byte and pass 2 keeps 200 buttons at most.
  if (c.button_count > format::kMaxButtons) ReportTooManyButtons(state.current_tag);
  std::int32_t records = c.line_count + (c.button_count + 1) / 2;
  switch (state.current_kind) {
    case ParserState::kEntered:
      CloseFrame(state.current_tag, c.greatest_width, c.line_count, c.button_count);
      break;
    case ParserState::kRejected:
      break;
    case ParserState::kUnnamed: {
      FrameEntry& e = state.current_unnamed;
      e.Width = std::max<std::int32_t>(c.greatest_width, 14);
      e.LineCount = c.line_count;
      e.ButtonCount = c.button_count;
      e.RecordCount = records;
      // Only pass 2 reads them, and it never runs after a fatal error: a
      // source of ever more such sections stops growing the list there.
      if (!FatalError) state.table->unnamed.push_back(e);
      break;
    }
  }
  state.next_record += 1 + records;
  c = FrameCounters{};
}

// The number of the tag a button leads to: a defined frame, a tag already
// pending, or a new pending tag; `key` is KeyOf(tag).  A tag longer than a
// tag field matches no entry.
int ReferencedTag(std::string_view tag, std::uint64_t key, int column) {
  FrameTable& table = *state.table;
  if (tag.size() <= kMaxTagChars) {
    if (int number = FindTag(table, tag, key); number != 0) {
      // A pending tag keeps its first reference's line; a frame its last.
      if (table.slot_of[number] != 0) {
        FrameEntry* entry = table.met[number];
        entry->Referenced = true;
        entry->RefLine = LineNumber;
        entry->ref_column = static_cast<std::int16_t>(column);
      }
      return number;
    }
  }
  FrameEntry* entry = NewEntry(tag);
  entry->Referenced = true;
  entry->RefLine = LineNumber;
  entry->ref_column = static_cast<std::int16_t>(column);
  // Indexed under the tag it holds, cut to a tag field.
  const int number = MeetTag(table, entry, tag.size() <= kMaxTagChars ? key : KeyOf(entry->Tag));
  // The pending table is full when its slot 1000 would be taken.
  if (++state.pending_count >= kTableSlots) ReportTableFull();
  return number;
}

int ReferencedTag(std::string_view tag, int column) {
  return ReferencedTag(tag, tag.size() <= kMaxTagChars ? KeyOf(tag) : 0, column);
}

// ReferenceFrame with the tag's key at hand.  Every button comes here.  A
// pending entry becomes the defined frame's own (DefineFrame moves it), so
// the tag kept is the target pass 2 needs.
void ReferKeyed(std::string_view tag, std::uint64_t key, int column) {
  const int number = ReferencedTag(tag, key, column);
  if (!FatalError) state.table->button_targets.Add(number);
}

}  // namespace

platform::Tag DefinitionTag(std::string_view line) {
  return console::Trim(console::StrBefore(console::StrAfter(line, ":"), ":"));
}

platform::Tag ParseDefinitionLine(std::string_view line, format::WindowColors& colors,
                                  std::uint8_t& border_style) {
  platform::String tag = console::Trim(console::StrBefore(console::StrAfter(line, ":"), ":"));
  if (tag.size() > static_cast<std::size_t>(platform::kMaxTagLength)) {
    ReportTagTooLong(TagColumn(line) + platform::kMaxTagLength);
  }

  platform::String after_tag = console::StrAfter(line, ":");
  if (after_tag.view().find(':') == std::string_view::npos) return tag;
  platform::String rest = console::StrAfter(after_tag, ":");
  if (rest.empty()) return tag;

  // Where the field being read begins in the line, for the message.
  std::size_t field_start = line.size() - rest.size();
  std::uint8_t fields[8] = {};
  int given = 0;
  bool valid = true;
  while (valid && given < 8 && !rest.empty()) {
    platform::String field;
    console::StrSplit(field, rest, ",");
    valid = IsColorField(field, 15, fields[given]);
    if (valid) {
      ++given;
      field_start += field.size() + 1;
    }
  }
  std::uint8_t border = border_style;
  bool border_given = false;
  int bad_field = given;
  if (valid && given == 8 && !rest.empty()) {
    valid = IsColorField(rest, 2, border);
    border_given = valid;
    // A list that goes on past the border style is too long, not a bad style.
    std::size_t comma = rest.view().find(',');
    if (!valid && comma != std::string_view::npos &&
        IsColorField(rest.view().substr(0, comma), 2, border)) {
      bad_field = 9;
      field_start += comma + 1;
    }
  }
  if (!valid) {
    ReportBadParameters(static_cast<int>(field_start) + 1, bad_field);
    return tag;
  }
  std::uint8_t* target[8] = {&colors.TextBack,     &colors.TextFore,    &colors.BorderBack,
                             &colors.BorderFore,   &colors.ButtonBack,  &colors.ButtonFore,
                             &colors.SelectedBack, &colors.SelectedFore};
  for (int k = 0; k < given; ++k) *target[k] = fields[k];
  if (border_given) border_style = border;
  return tag;
}

int ScanTextLine(std::string_view line) {
  int length = static_cast<int>(line.size());
  if (!line.empty() && line[0] == '!') return length - 1;
  int marks = CountMarks(line);
  if (marks % 2 != 0) {
    // Marks pair from the left: the last one has no partner.
    ReportUnbalancedMarks(static_cast<int>(line.rfind('\\')) + 1);
    return length - marks;
  }
  // Each pair is one button; the walk stops at a button text that is too
  // long, but the pairs still count (the run is fatal then anyway).
  const auto too_long = [](std::string_view text) {
    return text.size() > static_cast<std::size_t>(platform::kMaxTagLength);
  };
  int width = length - marks;
  std::size_t undecided_from = state.undecided.size();
  const MarkedLine marked(line);
  // Only a line with a "|" in it can hold a named button.
  const bool bar_seen = line.find('|') != std::string_view::npos;
  std::size_t i = 0;
  for (int pair = 0; pair < marks / 2; ++pair) {
    i = marked.NextMark(i);  // pairs remain, so an opening mark lies ahead
    std::size_t start = ++i;
    // The button's key is built from the words its closing mark is found in.
    std::uint64_t key = kKeyStart;
    i = marked.TakeWordsToMark(i, [&key](std::uint64_t word) { key = KeyStep(key, word); });
    std::string_view button = line.substr(start, i - start);
    key = KeyEnd(key, button.size());
    ++i;
    const int column = static_cast<int>(start) + 1;
    // Only a text with a "|" may mean another tag than itself.
    if (!bar_seen || !MayBeNamed(button) ||
        (!too_long(button) && state.table->slot_of[FindTag(*state.table, button, key)] != 0)) {
      if (too_long(button)) {
        ReportButtonTooLong(column);
        break;
      }
      ReferKeyed(button, key, column);
      continue;
    }
    ButtonText named = SplitButtonText(button, false);
    if (too_long(named.shown) || too_long(named.Tag)) {
      ReportButtonTooLong(column);
      break;
    }
    width -= static_cast<int>(button.size() - named.shown.size());
    const int tag_column = column + static_cast<int>(button.rfind('|')) + 1;
    if (too_long(button)) {
      // No tag is that long: a named button, whatever is defined later.
      state.named_seen = state.named_seen || named.named;
      ReferenceFrame(named.Tag, tag_column);
    } else {
      // Its target is settled at the end of the pass, in the place held
      // here among the buttons in source order.
      std::size_t target_index = state.table->button_targets.size();
      if (!FatalError) state.table->button_targets.Add(0);  // not settled
      state.undecided.push_back(
          {std::string(button), LineNumber, column, tag_column, 0,
           state.current_kind == ParserState::kUnnamed ? std::string() : state.current_tag.str(),
           state.table->unnamed.size(), target_index});
    }
  }
  for (std::size_t k = undecided_from; k < state.undecided.size(); ++k) {
    state.undecided[k].line_width = width;
  }
  state.counters.button_count += marks / 2;
  return width;
}

void DefineFrame(std::string_view tag, std::int32_t record, const format::WindowColors& colors,
                 std::uint8_t border_style, int column) {
  FrameTable& table = *state.table;
  // A tag longer than a tag field matches no entry.
  int number = tag.size() <= kMaxTagChars ? FindTag(table, tag, KeyOf(tag)) : 0;
  if (number != 0 && table.slot_of[number] != 0) {
    const FrameEntry* first = table.met[number];
    ReportDuplicateTag(tag, column, first->DefLine, first->def_column);
    state.current_kind = ParserState::kRejected;
    return;
  }
  FrameEntry* entry;
  if (number != 0) {
    // A pending tag's entry becomes the frame's, with the definition's
    // spelling; Referenced and RefLine stay.
    entry = table.met[number];
    entry->Tag = tag;
    --state.pending_count;
  } else {
    entry = NewEntry(tag);
    entry->Referenced = false;
    number = MeetTag(table, entry, KeyOf(entry->Tag));
  }
  entry->Colors = colors;
  entry->BorderStyle = border_style;
  entry->FrameRecord = record;
  entry->DefLine = LineNumber;
  entry->def_column = static_cast<std::int16_t>(column);
  state.current_kind = ParserState::kEntered;
  EnterSlot(table, number);
}

namespace {

// The target of a button settled at the end of pass 1, in the place held for
// it (none was held once a fatal error stopped pass 2 from running).
void SettleTarget(std::size_t target_index, int number) {
  ButtonTargets& targets = state.table->button_targets;
  if (target_index < targets.size()) targets.Settle(target_index, number);
}

}  // namespace

void ReferenceFrame(std::string_view tag, int column) {
  ReferKeyed(tag, tag.size() <= kMaxTagChars ? KeyOf(tag) : 0, column);
}

void CloseFrame(std::string_view tag, std::int32_t greatest_width, std::int32_t line_count,
                std::int32_t button_count) {
  int slot = FindSlot(*state.table, tag);
  if (slot == 0) return;
  FrameEntry* entry = state.table->slot[slot];
  entry->Width =
      std::max<std::int32_t>(greatest_width, static_cast<std::int32_t>(entry->Tag.size()) + 14);
  entry->LineCount = line_count;
  entry->ButtonCount = button_count;
  entry->RecordCount = line_count + (button_count + 1) / 2;
}

namespace {

// The buttons that waited for every frame to be defined: a text that is a
// tag keeps that meaning (and widens its line by the "|" and the tag it was
// read without), any other leads to the tag after its "|".
void DecideButtons() {
  const std::int32_t line_number = LineNumber;
  for (const UndecidedButton& button : state.undecided) {
    LineNumber = button.line;
    if (FindSlot(*state.table, button.text) == 0) {
      ButtonText named = SplitButtonText(button.text, false);
      state.named_seen = state.named_seen || named.named;
      SettleTarget(button.target_index, ReferencedTag(named.Tag, button.tag_column));
      continue;
    }
    SettleTarget(button.target_index, ReferencedTag(button.text, button.column));
    std::int32_t width = std::min<std::int32_t>(
        button.line_width +
            static_cast<std::int32_t>(button.text.size() -
                                      SplitButtonText(button.text, false).shown.size()),
        format::kMaxLineWidth);
    FrameEntry* frame = nullptr;
    if (!button.frame_tag.empty()) {
      if (int slot = FindSlot(*state.table, button.frame_tag); slot != 0) {
        frame = state.table->slot[slot];
      }
    } else if (button.unnamed_index < state.table->unnamed.size()) {
      frame = &state.table->unnamed[button.unnamed_index];
    }
    if (frame != nullptr) frame->Width = std::max(frame->Width, width);
  }
  state.undecided.clear();
  LineNumber = line_number;
}

}  // namespace

bool NamedButtonsSeen() {
  return state.named_seen;
}

void FinalChecks() {
  DecideButtons();
  const FrameTable& table = *state.table;
  for (int slot = 1; slot <= table.Count; ++slot) {
    const FrameEntry* entry = table.slot[slot];
    if (entry->DefLine > 0 && !entry->Referenced) {
      ReportNeverReferenced(entry->Tag, entry->DefLine, entry->def_column);
    }
  }
  const PendingTable& pending = Pending();
  if (pending.Count == 0) return;
  // The tags a reader may have meant, each at its definition.
  std::vector<std::string_view> defined;
  for (int slot = 1; slot <= table.Count; ++slot) defined.push_back(table.slot[slot]->Tag.view());
  for (int slot = 1; slot <= pending.Count; ++slot) {
    const FrameEntry* entry = pending.slot[slot];
    std::vector<MessageNote> nearest;
    for (std::size_t k : format::NearestTags(entry->Tag.view(), defined)) {
      const FrameEntry* meant = table.slot[k + 1];
      nearest.push_back(
          {meant->DefLine, meant->def_column, "did you mean frame (" + meant->Tag.str() + ")?"});
    }
    ReportNeverDefined(entry->Tag, entry->RefLine, entry->ref_column, std::move(nearest));
  }
}

namespace {

// The next source line; the characters of it that became a "?" are
// counted for the one warning ReportUnmapped gives.  Pass 2 reads the same
// lines and reports nothing.
int ReadCheckedLine(platform::TextFile& source) {
  int kind = ReadSourceLine(source, ListingOn, SourceLine, LineNumber, &state.unmapped_in_line);
  const std::vector<platform::UnmappedChar>& unmapped = state.unmapped_in_line;
  if (!unmapped.empty() && state.unmapped_count == 0) {
    state.first_unmapped = unmapped.front();
    state.first_unmapped_line = LineNumber;
    state.first_unmapped_text = SourceLine;
  }
  state.unmapped_count += static_cast<std::int32_t>(unmapped.size());
  return kind;
}

// One warning for all the characters that became "?", shown with the line
// of the first, as a warning for that one alone would be.
void ReportUnmapped() {
  if (state.unmapped_count == 0) return;
  const std::int32_t line = LineNumber;
  const platform::String text = SourceLine;
  LineNumber = state.first_unmapped_line;
  SourceLine = state.first_unmapped_text;
  ReportUnmappedChar(state.first_unmapped.character, LineNumber, state.first_unmapped.Column,
                     state.unmapped_count);
  LineNumber = line;
  SourceLine = text;
}

// Notes where the frame just begun starts (FrameTable::starts): the first at
// the start of the source, any other at its definition line, the line just
// read.
void NoteFrameStart(const platform::TextFile& source, std::int32_t slot) {
  FrameTable& table = *state.table;
  if (FatalError) return;
  const bool first = table.starts.empty();
  table.starts.push_back({first ? 0 : source.LineStart(), first ? 0 : LineNumber - 1,
                          static_cast<std::uint32_t>(table.button_targets.size()), slot,
                          static_cast<std::uint32_t>(table.unnamed.size())});
}

}  // namespace

void CheckSource(platform::TextFile& source, bool listing_on,
                 const format::WindowColors& default_colors, std::uint8_t default_border,
                 FrameTable& table) {
  ResetParser();
  ClearTable(table);
  // Room for every button a database can hold (two to a record), set
  // aside at once rather than moved as it grows: pages are touched only as
  // buttons fill them.
  table.button_targets.Reserve(2 * (kMaxFrameRecord + 1));
  state.table = &table;
  ListingOn = listing_on;
  source_in_utf8 = source.ReadsAsUtf8();
  LineNumber = 0;

  int kind = ReadCheckedLine(source);
  const bool any_line = kind != lkEnd;  // else pass 2 has no frame to write
  FrameEntry* first;
  if (kind == lkDefinition) {
    format::WindowColors colors = default_colors;
    std::uint8_t border = default_border;
    platform::Tag tag = ParseDefinitionLine(SourceLine, colors, border);
    first = NewEntry(tag);
    first->Colors = colors;
    first->BorderStyle = border;
    first->DefLine = tag.empty() ? 0 : LineNumber;
    first->def_column = static_cast<std::int16_t>(tag.empty() ? 0 : TagColumn(SourceLine));
    kind = ReadCheckedLine(source);
  } else {
    first = NewEntry("");
    first->Colors = default_colors;
    first->BorderStyle = default_border;
    first->DefLine = 0;
    first->def_column = 0;
  }
  first->FrameRecord = 1;
  first->Referenced = false;
  AddEntry(table, first);
  if (any_line) NoteFrameStart(source, 1);
  state.current_tag = first->Tag;
  state.current_kind = ParserState::kEntered;

  while (kind != lkEnd) {
    if (kind == lkText) {
      FrameCounters& c = state.counters;
      ++c.line_count;
      if (c.line_count > format::kMaxFrameLines) {
        ReportTooManyLines(c.line_count);
      } else {
        int width = ScanTextLine(SourceLine);
        if (width > format::kMaxLineWidth) ReportLineTooLong(ColumnPastWidth(SourceLine));
        c.greatest_width = std::max(c.greatest_width, std::min(width, format::kMaxLineWidth));
      }
    } else {
      EndFrame();
      format::WindowColors colors = default_colors;
      std::uint8_t border = default_border;
      platform::Tag tag = ParseDefinitionLine(SourceLine, colors, border);
      if (!tag.empty()) {
        DefineFrame(tag, state.next_record, colors, border, TagColumn(SourceLine));
        // A button reaches its frame by a 16-bit record number.
        if (state.next_record > kMaxFrameRecord && !state.too_large_reported) {
          state.too_large_reported = true;
          ReportDatabaseTooLarge(tag, TagColumn(SourceLine));
        }
      } else {
        ReportMissingTag();
        // Its records lie in the database too, where no record number reaches.
        if (state.next_record > kMaxFrameRecord && !state.too_large_reported) {
          state.too_large_reported = true;
          ReportDatabaseTooLarge(tag);
        }
        state.current_kind = ParserState::kUnnamed;
        state.current_unnamed = FrameEntry{};
        state.current_unnamed.Colors = colors;
        state.current_unnamed.BorderStyle = border;
        state.current_unnamed.DefLine = LineNumber;
        state.current_unnamed.FrameRecord = state.next_record;
      }
      state.current_tag = tag;
      NoteFrameStart(source, tag.empty() ? 0 : table.Count);
    }
    kind = ReadCheckedLine(source);
  }
  EndFrame();
  ReportUnmapped();
  FinalChecks();
}

void ResetParser() {
  state.pending.Count = 0;
  state.pending_count = 0;
  ClearTable(state.fallback);
  state.table = &state.fallback;
  state.counters = FrameCounters{};
  state.current_tag = "";
  state.current_kind = ParserState::kEntered;
  state.current_unnamed = FrameEntry{};
  state.next_record = 1;
  state.too_large_reported = false;
  state.unmapped_count = 0;
  state.first_unmapped = {};
  state.first_unmapped_line = 0;
  state.first_unmapped_text = "";
  state.undecided.clear();
  state.named_seen = false;
}

const PendingTable& Pending() {
  // The tags of the table in no slot, in the order they were met: the order
  // of their first references.
  const FrameTable& table = *state.table;
  PendingTable& pending = state.pending;
  pending.Count = 0;
  for (int number = 1; number <= table.met_count; ++number) {
    if (table.slot_of[number] == 0) pending.slot[++pending.Count] = table.met[number];
  }
  return pending;
}

}  // namespace lf::compiler
