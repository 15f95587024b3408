// Pass 2: the database and index records, a group of frames at a time.
#include "compiler/writer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "compiler/button_text.h"
#include "compiler/diagnostics.h"
#include "console/console.h"
#include "platform/base/tag.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/write_behind.h"

namespace lf::compiler {

namespace {

// A source of this many bytes or more is written in groups of frames, each
// on a thread of its own, up to kMostGroups; a smaller one is written in one
// group on the calling thread, sooner than threads could be started.
constexpr std::uint64_t kGroupedSourceBytes = 64 * 1024;
constexpr unsigned kMostGroups = 4;

// A group's records reach the file in blocks of this many, as large as a
// record file's own blocks.
constexpr std::size_t kBlockRecords = 256 * 1024 / format::kDatabaseRecordSize;
constexpr std::size_t kBlockBytes = kBlockRecords * format::kDatabaseRecordSize;

// The buttons of the frame being written, in the order found.
struct ButtonList {
  format::ButtonEntry Entry[format::kMaxButtons] = {};
  int Count = 0;
};

// A run of frames that pass 2 writes on its own, table.starts[first] to
// the one before starts[end], and what writing it met.
struct FrameGroup {
  std::size_t first = 0;
  std::size_t end = 0;
  platform::TextDigest read;  // the bytes of the source it read
  std::int32_t first_line = 0;
  std::int32_t last_line = 0;  // the number of the last line it read
  bool disagreed = false;      // it met a frame or button pass 1 did not give it
  std::exception_ptr failure;  // the halt (a write error) that stopped it
};

bool disagreed = false;  // PassesDisagreed

format::FrameHeader HeaderOf(const FrameEntry& entry) {
  format::FrameHeader header{};
  header.Tag = entry.Tag.view();
  header.Colors = entry.Colors;
  header.BorderStyle = entry.BorderStyle;
  header.Width = static_cast<std::uint8_t>(entry.Width);
  header.LineCount = static_cast<std::uint8_t>(entry.LineCount);
  header.ButtonCount = static_cast<std::uint8_t>(entry.ButtonCount);
  header.RecordCount = static_cast<std::uint8_t>(entry.RecordCount);
  return header;
}

// The entry of a frame pass 1 met: a named frame's slot, or the unnamed
// section after a definition line with an empty tag.
const FrameEntry& EntryOf(const FrameTable& table, const FrameStart& start) {
  return start.slot > 0 ? *table.slot[start.slot] : table.unnamed[start.unnamed];
}

// The record after the last frame's last: where the database ends.
std::uint32_t RecordsEnd(const FrameTable& table) {
  if (table.starts.empty()) return 1;
  const FrameEntry& last = EntryOf(table, table.starts.back());
  return static_cast<std::uint32_t>(last.FrameRecord + 1 + last.RecordCount);
}

// One group being written: its frames' records made in source order into a
// block of its own, each full block written where its records lie by a
// thread of the group's own (WriteBehind) while the next is made, the last
// here.
class GroupWriter {
 public:
  GroupWriter(const FrameTable& table, format::DatabaseFile& database, const FrameGroup& group)
      : table_(table), database_(database), end_(group.end) {
    if (group.first < table.starts.size()) {
      const FrameStart& start = table.starts[group.first];
      next_target_ = start.buttons;
      record_ = static_cast<std::uint32_t>(EntryOf(table, start).FrameRecord);
    }
    block_first_ = record_;
  }

  // Opens frame k with its header: its definition line (the source's first
  // line, for frame 0) names `tag`.  Pass 1 met that frame there, its
  // records and buttons where this group has come to; anything else is a
  // disagreement.
  void BeginFrame(std::size_t k, std::string_view tag) {
    if (k >= end_) {
      disagreed_ = true;
      return;
    }
    const FrameStart& start = table_.starts[k];
    const FrameEntry& entry = EntryOf(table_, start);
    // The first line opens frame 1 whatever it is; after it, an empty tag
    // is an unnamed section.
    const bool kind_agrees = k == 0 || tag.empty() == (start.slot == 0);
    if (!kind_agrees || !SameTag(entry.Tag.view(), tag) ||
        entry.FrameRecord != static_cast<std::int32_t>(record_) || start.buttons != next_target_) {
      disagreed_ = true;
    }
    Put(HeaderOf(entry));
  }

  // A text line's record: the first 76 characters of text.
  void TextLine(std::string_view text) {
    format::TextLineRecord record{};
    record.Text = text.substr(0, format::kMaxLineWidth);
    Put(record);
  }

  // For a text line not beginning with "!": the line as displayed (button
  // marks removed); its buttons, on frame line `frame_line`, go to the
  // frame's button list, each leading to the frame pass 1 found for it (the
  // next of table.button_targets).  An odd number of backslashes removes
  // them all and records no button.
  platform::String ExtractButtons(std::string_view line, int frame_line);

  // The frame's buttons, two entries per record (a filler entry after an
  // odd last one); the list is emptied.
  void EndFrame() {
    ButtonList& list = buttons_;
    for (int k = 0; k < list.Count; k += 2) {
      format::ButtonRecord record{};
      record.Entry[0] = list.Entry[k];
      if (k + 1 < list.Count) {
        record.Entry[1] = list.Entry[k + 1];
      } else {
        record.Entry[1] = format::ButtonEntry{};  // the filler: empty target, column and line 0
        record.Entry[1].TargetRecord.set(format::kFillerTarget);
      }
      Put(record);
    }
    list.Count = 0;
  }

  // The end of the group: its last records written, and a disagreement
  // unless it met every frame, button and record pass 1 gave it.
  bool Finish(std::size_t frames_met) {
    WriteLastBlock();
    std::size_t end_target = table_.button_targets.size();
    std::uint32_t end_record = record_;
    if (end_ < table_.starts.size()) {
      end_target = table_.starts[end_].buttons;
      end_record = static_cast<std::uint32_t>(EntryOf(table_, table_.starts[end_]).FrameRecord);
    } else if (end_ > 0) {
      end_record = RecordsEnd(table_);
    }
    if (frames_met != end_ || next_target_ != end_target || record_ != end_record) {
      disagreed_ = true;
    }
    return disagreed_;
  }

  void Disagree() { disagreed_ = true; }

 private:
  // The frame the next button leads to, as pass 1 found it; nullptr (a
  // disagreement) for a button pass 1 never met.
  const FrameEntry* NextTarget() {
    if (next_target_ >= table_.button_targets.size()) {
      disagreed_ = true;
      return nullptr;
    }
    const FrameEntry* target = table_.button_targets[next_target_++];
    if (target == nullptr) disagreed_ = true;  // a place pass 1 never settled
    return target;
  }

  // Appends a record to the block.  Once the passes disagree nothing more
  // is written: the run ends without the files (RunPasses).
  template <class Record>
  void Put(const Record& record) {
    static_assert(sizeof(Record) == format::kDatabaseRecordSize);
    ++record_;
    if (disagreed_) return;
    std::memcpy(block_.get() + held_ * format::kDatabaseRecordSize, &record, sizeof record);
    if (++held_ == kBlockRecords) HandOnBlock();
  }

  void HandOnBlock() {
    format::DatabaseFile& database = database_;
    const std::uint32_t first = block_first_;
    const auto write = [&database, first](const char* data, std::size_t size) {
      return database.WriteAt(first, data, size / format::kDatabaseRecordSize);
    };
    if (!behind_.Hand(write, block_, kBlockBytes, held_ * format::kDatabaseRecordSize)) {
      platform::IoError(database_.Name(), platform::ioWriteError);
    }
    held_ = 0;
    block_first_ = record_;
  }

  // The blocks handed on written, and the last one after them: a small
  // source's one block needs no thread.
  void WriteLastBlock() {
    bool written = behind_.Drain();
    if (written && held_ > 0 && !disagreed_) {
      written = database_.WriteAt(block_first_, block_.get(), held_);
    }
    if (!written) platform::IoError(database_.Name(), platform::ioWriteError);
    held_ = 0;
    block_first_ = record_;
  }

  const FrameTable& table_;
  format::DatabaseFile& database_;
  const std::size_t end_;  // the frame after the group's last
  ButtonList buttons_;
  std::size_t next_target_ = 0;  // the next of table.button_targets
  std::uint32_t record_ = 1;     // the record the next one made takes
  bool disagreed_ = false;
  // The records made and not yet written: held_ of them, from block_first_.
  std::unique_ptr<char[]> block_{new char[kBlockBytes]};
  platform::WriteBehind behind_;
  std::size_t held_ = 0;
  std::uint32_t block_first_ = 1;
};

platform::String GroupWriter::ExtractButtons(std::string_view line, int frame_line) {
  line = line.substr(0, platform::String::capacity);
  const MarkedLine marked(line);
  // One walk over the line, from mark to mark.  The result is the line
  // without its marks whether or not they balance; the buttons (at most one
  // for every two characters) are noted on the way and kept only when they
  // do.
  struct Found {
    std::uint8_t start, length, column;
    bool may_be_named;
  };
  Found found[platform::String::capacity / 2 + 1];
  int buttons = 0;
  // Room for the word CopyToMark writes past the last character.
  char text[platform::String::capacity + 8];
  std::size_t length = 0;
  const std::size_t n = marked.size();
  // Only a line with a "|" in it can hold a named button.
  const bool bar_seen = line.find('|') != std::string_view::npos;
  bool balanced = true;
  bool named = false;  // a button whose "|" and tag are not shown
  std::size_t i = 0;
  for (;;) {
    std::size_t open = marked.CopyToMark(i, text + length);
    length += open - i;
    if (open == n) break;
    std::size_t start = open + 1;
    i = marked.CopyToMark(start, text + length);
    length += i - start;
    if (i == n) {
      balanced = false;  // an odd number of marks: no button at all
      break;
    }
    const std::size_t size = i - start;
    ++i;
    bool may_be_named = bar_seen && MayBeNamed(marked.view(start, size));
    // The column is where the button's text begins in the result (1-based).
    found[buttons++] = {static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(size),
                        static_cast<std::uint8_t>(length - size + 1), may_be_named};
    named = named || may_be_named;
  }
  if (!balanced) return platform::String(std::string_view(text, length));
  // With named buttons the line is built again: each shows its text alone.
  if (named) length = 0;
  std::size_t copied = 0;  // of `line`, with named buttons
  ButtonList& list = buttons_;
  for (int k = 0; k < buttons; ++k) {
    std::string_view button = line.substr(found[k].start, found[k].length);
    // Pass 1 found where the button leads; a "|" in it still asks whether
    // the whole text is a tag, to tell what the button shows.
    ButtonText meaning = {button, button, false};
    if (found[k].may_be_named) {
      bool whole_is_tag = button.size() <= kMaxTagChars && FindFrame(table_, button) != 0;
      meaning = SplitButtonText(button, whole_is_tag);
    }
    std::uint8_t column = found[k].column;
    if (named) {
      for (; copied + 1 < found[k].start; ++copied) text[length++] = line[copied];
      column = static_cast<std::uint8_t>(length + 1);
      for (char c : meaning.shown) text[length++] = c;
      copied = found[k].start + found[k].length + 1;
    }
    // Pass 1 refuses a frame of more than 200 buttons, so the list never fills.
    if (list.Count >= format::kMaxButtons) continue;
    format::ButtonEntry& entry = list.Entry[list.Count++];
    entry = format::ButtonEntry{};
    entry.Target = meaning.shown;
    entry.Column = column;
    entry.Line = static_cast<std::uint8_t>(frame_line);
    const FrameEntry* target = NextTarget();
    entry.TargetRecord.set(target == nullptr ? format::kFillerTarget
                                             : static_cast<std::uint16_t>(target->FrameRecord));
  }
  if (named) {
    for (; copied < n; ++copied) text[length++] = line[copied];
  }
  return platform::String(std::string_view(text, length));
}

// Writes one group: reads its lines from the source's bytes between where
// its first frame and the next group's begin (the last group to the text's
// end), and writes every record of its frames where pass 1 placed them.  It
// reports nothing and writes nothing on the screen, so that groups may run
// at once; a halt (a write error) is kept in the group for the caller, and
// `stop` asks the others to end early.
void WriteGroup(const FrameTable& table, const platform::TextFile& whole,
                format::DatabaseFile& database, FrameGroup& group, std::atomic<bool>& stop) {
  std::int32_t line_number = group.first_line;
  try {
    const std::vector<FrameStart>& starts = table.starts;
    platform::TextFile source;
    const std::uint64_t begin = group.first < starts.size() ? starts[group.first].offset : 0;
    const std::uint64_t end = group.end < starts.size() ? starts[group.end].offset
                                                        : std::numeric_limits<std::uint64_t>::max();
    source.OpenRange(whole, begin, end);
    GroupWriter writer(table, database, group);
    platform::String line;
    const auto read = [&] {
      return ReadSourceLine(source, false, line, line_number, nullptr, false);
    };
    std::size_t frame = group.first;
    int kind = read();
    if (group.first == 0) {
      // The first significant line opens frame 1 whatever it is: an
      // unnamed first frame, or the frame its definition line names
      // (perhaps with an empty tag).  A source without one has no frame.
      if (kind != lkEnd) {
        writer.BeginFrame(frame++, kind == lkDefinition ? DefinitionTag(line).view() : "");
      }
      if (kind == lkDefinition) kind = read();
    } else if (kind != lkDefinition) {
      writer.Disagree();  // a group begins at a frame's definition line
    }
    int frame_line = 0;
    while (kind != lkEnd) {
      if (kind == lkDefinition) {
        if (stop.load(std::memory_order_relaxed)) break;
        writer.EndFrame();
        frame_line = 0;
        writer.BeginFrame(frame++, DefinitionTag(line).view());
      } else if (++frame_line <= format::kMaxFrameLines) {
        // Lines past the 23rd leave no trace, so later record numbers hold.
        if (line[0] == '!') {
          writer.TextLine(line.view().substr(1));
        } else {
          writer.TextLine(writer.ExtractButtons(line, frame_line));
        }
      }
      kind = read();
    }
    writer.EndFrame();
    group.disagreed = writer.Finish(frame);
    group.read = source.ReadSoFar();
  } catch (...) {
    group.failure = std::current_exception();
    stop = true;
  }
  group.last_line = line_number;
}

// How many groups a source of `bytes` is written in: `asked` when given,
// else as many as the machine has threads for, where the source is large
// enough to gain by them.  A database written in place takes its records
// only in order: one group.
unsigned GroupCount(std::uint64_t bytes, int asked, const format::DatabaseFile& database) {
  if (database.WritesInPlace()) return 1;
  if (asked > 0) return static_cast<unsigned>(asked);
  if (bytes < kGroupedSourceBytes) return 1;
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMostGroups);
}

// The frames cut into `count` contiguous groups of about equal source
// bytes, each beginning at a frame; fewer where frames are too few.
std::vector<FrameGroup> SplitFrames(const FrameTable& table, std::uint64_t bytes, unsigned count) {
  const std::vector<FrameStart>& starts = table.starts;
  std::vector<FrameGroup> groups(1);
  groups[0].end = starts.size();
  for (unsigned g = 1; g < count; ++g) {
    const std::uint64_t at = bytes / count * g;
    const auto from =
        std::lower_bound(starts.begin(), starts.end(), at,
                         [](const FrameStart& s, std::uint64_t b) { return s.offset < b; });
    const auto k = static_cast<std::size_t>(from - starts.begin());
    if (k <= groups.back().first || k >= starts.size()) continue;
    groups.back().end = k;
    FrameGroup next;
    next.first = k;
    next.end = starts.size();
    next.first_line = starts[k].line;
    groups.push_back(next);
  }
  return groups;
}

// The index: a record for the first frame and every named frame, in
// source order (the order of their slots), whatever the source holds now.
void WriteIndex(const FrameTable& table, format::IndexFile& index) {
  if (table.starts.empty()) return;  // no frame at all
  for (int slot = 1; slot <= table.Count; ++slot) {
    const FrameEntry& entry = *table.slot[slot];
    format::IndexRecord record{};
    record.Tag = entry.Tag.view();
    record.FrameRecord.set(static_cast<std::uint16_t>(entry.FrameRecord));
    index.Write(record);
  }
}

}  // namespace

void WriteDatabaseHeader(format::DatabaseFile& database, const format::WindowColors& colors,
                         std::uint8_t border_style, double version) {
  format::DatabaseHeader header{};
  header.Version = format::EncodeReal48(version);
  header.Colors = colors;
  header.BorderStyle = border_style;
  database.Write(header);
}

int FindFrame(const FrameTable& table, std::string_view tag) {
  return FindSlot(table, tag);
}

platform::TextDigest WriteDatabase(const FrameTable& table, platform::TextFile& source,
                                   format::DatabaseFile& database, format::IndexFile& index,
                                   int groups) {
  ListingOn = false;  // the source is listed once, in pass 1
  ResetWriter();
  WriteIndex(table, index);
  std::vector<FrameGroup> split = SplitFrames(
      table, source.ReadSoFar().bytes, GroupCount(source.ReadSoFar().bytes, groups, database));

  // The database's room set aside at once, as pass 1 knows its size: the
  // groups' writes then find their blocks on the disk ready.
  database.ReserveRoom(RecordsEnd(table));

  // The groups after the first on threads of their own, the first here;
  // one no thread could be had for is written here after it.
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads(split.size());
  for (std::size_t g = 1; g < split.size(); ++g) {
    platform::StartThread(threads[g],
                          [&, g] { WriteGroup(table, source, database, split[g], stop); });
  }
  WriteGroup(table, source, database, split[0], stop);
  for (std::size_t g = 1; g < split.size(); ++g) {
    if (threads[g].joinable()) {
      threads[g].join();
    } else {
      WriteGroup(table, source, database, split[g], stop);
    }
  }

  // What the groups met, in source order: the bytes they read, the
  // progress dots the lines they read stand for (written here, as the
  // screen is this thread's), the first halt.
  platform::TextDigest read;
  std::int32_t dots = 0;
  for (const FrameGroup& group : split) {
    read += group.read;
    dots += group.last_line / kProgressInterval - group.first_line / kProgressInterval;
    disagreed = disagreed || group.disagreed;
    if (group.failure) break;
  }
  if (screen_in_use) {
    for (std::int32_t k = 0; k < dots; ++k) console::Write(".");
  }
  LineNumber = split.back().last_line;
  SourceLine = "";
  for (const FrameGroup& group : split) {
    if (group.failure) std::rethrow_exception(group.failure);
  }
  return read;
}

bool PassesDisagreed() {
  return disagreed;
}

void ResetWriter() {
  disagreed = false;
}

}  // namespace lf::compiler
