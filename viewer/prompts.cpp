#include "viewer/prompts.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/cursor.h"
#include "console/strings.h"
#include "platform/base/heap.h"
#include "platform/base/tag.h"
#include "viewer/beside.h"
#include "viewer/commands.h"
#include "viewer/frame_window.h"
#include "viewer/low_memory.h"
#include "viewer/path.h"
#include "viewer/search.h"
#include "window/window.h"

namespace lf::viewer {

namespace {

constexpr std::string_view kFindFooter = " Enter find \xB3 Backspace erase \xB3 Esc cancel ";
constexpr std::string_view kGoToFooter = " Tab complete \xB3 Enter go \xB3 Esc cancel ";
// What the low-memory dialog names when a prompt cannot be shown: never a
// frame's tag, which cannot hold a colon.
constexpr std::string_view kFindName = "Find:";
constexpr std::string_view kGoToName = "Go to:";
// The go-to prompt lists at most this many tags at once.
constexpr int kTagRows = 12;

void Bell() {
  console::Write("\x07");
}

// What a key did to the prompt's line.
enum class Edit { kChanged, kTake, kCancel, kOther };

template <std::size_t N>
Edit EditLine(platform::PString<N>& text, std::uint8_t key, std::uint8_t command) {
  switch (command) {
    case cmdChar:
    case cmdDigit:
    case cmdSpace:
      if (text.size() == N) {
        Bell();
        return Edit::kOther;
      }
      text += static_cast<char>(key);
      return Edit::kChanged;
    case cmdBackspace:
      if (text.empty()) return Edit::kCancel;
      text = text.view().substr(0, text.size() - 1);
      return Edit::kChanged;
    case cmdEscape:
      return Edit::kCancel;
    case cmdEnter:
      return Edit::kTake;
    default:
      return Edit::kOther;
  }
}

// The line on the prompt's first row, in its text colours, and the cursor
// after it.
void DrawLine(std::string_view text, int width) {
  const format::WindowColors& colors = held_header.Colors;
  console::TextColor(colors.TextFore);
  console::TextBackground(colors.TextBack);
  console::GotoXY(2, 1);
  std::string line(text);
  line.resize(width, ' ');
  console::Write(line);
  console::GotoXY(2 + static_cast<int>(text.size()), 1);
}

// Waits for the reader's next command with the cursor shown on the line.
void ReadPromptCommand(std::uint8_t& key, std::uint8_t& command) {
  bool extended;
  console::NormalCursor();
  ReadCommand(key, extended, command);
  console::HideCursor();
}

// The tags of the index, sorted for the go-to list, in the heap arena.
struct TagList {
  const IndexNode** tags;
  std::uint32_t count;
};

std::size_t TagBytes(std::uint32_t count) {
  return std::max<std::uint32_t>(count, 1) * sizeof(const IndexNode*);
}

bool LoadTags(format::IndexFile& index_file, IndexNode*& index_list, TagList& list) {
  if (index_list == nullptr) {
    // The index list is never given back, so it is loaded only when it fits
    // with a Reserve to spare: a load that ran out part way would keep what
    // it read.
    const std::size_t node = (sizeof(IndexNode) + platform::kHeapGranule - 1) /
                             platform::kHeapGranule * platform::kHeapGranule;
    if (platform::MemAvail() < index_file.RecordCount() * node + 2 * ReserveSize) return false;
    index_list = LoadIndex(index_file);
    if (index_list == nullptr) {
      ViewerError = 0;  // the run goes on: the reader chooses what to close
      return false;
    }
  }
  list.count = 0;
  for (const IndexNode* n = index_list; n != nullptr; n = n->Next) ++list.count;
  list.tags = static_cast<const IndexNode**>(platform::HeapAlloc(TagBytes(list.count)));
  if (list.tags == nullptr) return false;
  std::uint32_t i = 0;
  for (const IndexNode* n = index_list; n != nullptr; n = n->Next) list.tags[i++] = n;
  std::sort(list.tags, list.tags + list.count, [](const IndexNode* a, const IndexNode* b) {
    if (TagBefore(a->Entry.Tag, b->Entry.Tag)) return true;
    if (TagBefore(b->Entry.Tag, a->Entry.Tag)) return false;
    return a->Entry.FrameRecord.get() < b->Entry.FrameRecord.get();
  });
  return true;
}

// The go-to prompt's state while it is open.
struct GoTo {
  platform::Tag text;
  std::uint32_t first = 0, count = 0;  // the tags that begin with the text
  std::uint32_t top = 0;               // the first of them shown
  int rows = 0, width = 0;
};

void Narrow(const TagList& list, GoTo& prompt) {
  const std::string_view typed = prompt.text;
  const IndexNode** end = list.tags + list.count;
  const IndexNode** from = std::lower_bound(
      list.tags, end, typed,
      [](const IndexNode* n, std::string_view t) { return TagBefore(n->Entry.Tag, t); });
  const IndexNode** to = from;
  while (to != end && TagBegins((*to)->Entry.Tag, typed)) ++to;
  prompt.first = static_cast<std::uint32_t>(from - list.tags);
  prompt.count = static_cast<std::uint32_t>(to - from);
  prompt.top = 0;
}

void DrawTags(const TagList& list, const GoTo& prompt) {
  const format::WindowColors& colors = held_header.Colors;
  // A rule under the line, with how many tags begin with it.
  std::string rule(prompt.width, '\xC4');
  const std::string count = prompt.count == 0   ? " no such tag "
                            : prompt.count == 1 ? " 1 tag "
                                                : " " + std::to_string(prompt.count) + " tags ";
  rule.replace(1, count.size(), count);
  console::TextColor(colors.BorderFore);
  console::TextBackground(colors.BorderBack);
  console::GotoXY(2, 2);
  console::Write(rule);
  console::TextColor(colors.TextFore);
  console::TextBackground(colors.TextBack);
  for (int r = 0; r < prompt.rows; ++r) {
    std::string line;
    if (prompt.top + r < prompt.count) {
      line = list.tags[prompt.first + prompt.top + r]->Entry.Tag.str();
    }
    line.resize(prompt.width, ' ');
    console::GotoXY(2, 3 + r);
    console::Write(line);
  }
}

void ScrollTags(GoTo& prompt, int by) {
  const long most = std::max<long>(0, static_cast<long>(prompt.count) - prompt.rows);
  prompt.top = static_cast<std::uint32_t>(std::clamp<long>(prompt.top + by, 0, most));
}

// Tab: the text grows to the beginning every tag starting with it shares;
// the bell when it cannot grow.
void Complete(const TagList& list, GoTo& prompt) {
  const platform::Tag completed = CompleteTag(
      prompt.text, prompt.count,
      [&](std::uint32_t i) -> std::string_view { return list.tags[prompt.first + i]->Entry.Tag; });
  if (completed.size() == prompt.text.size()) return Bell();
  prompt.text = completed;
}

// The tag equal to the text, without regard to case: the first of the
// tags that begin with it, if it is as long as the text.
const IndexNode* Exact(const TagList& list, const GoTo& prompt) {
  for (std::uint32_t i = 0; i < prompt.count; ++i) {
    const IndexNode* node = list.tags[prompt.first + i];
    if (node->Entry.Tag.size() == prompt.text.size()) return node;
  }
  return nullptr;
}

// The tag under the screen cell (x, y) in the go-to prompt, or nullptr.
const IndexNode* TagAt(std::uint8_t level, const TagList& list, const GoTo& prompt, int x, int y) {
  const window::WDR* w = window::WindowDescriptor(level);
  const int r = y - w->Y1 - 3;
  if (r < 0 || r >= prompt.rows || x < w->X1 + 2 || x > w->X1 + 1 + prompt.width) return nullptr;
  return prompt.top + r < prompt.count ? list.tags[prompt.first + prompt.top + r] : nullptr;
}

// The entry of the tag taken, or nullptr when the prompt was cancelled.
const IndexNode* RunGoTo(format::DatabaseFile& database, std::uint8_t& Level, const TagList& list,
                         GoTo& prompt) {
  if (!RoomForWindow(Level, kGoToName)) return nullptr;
  const platform::String beside = PrepareBeside(database, Level);
  prompt.rows = static_cast<int>(std::clamp<std::uint32_t>(list.count, 1, kTagRows));
  prompt.width = platform::kMaxTagLength + 1;
  if (!OpenReaderWindow(Level, prompt.width, prompt.rows + 2, beside, "Go to", kGoToFooter,
                        kGoToName)) {
    return nullptr;
  }
  Narrow(list, prompt);
  const std::uint8_t level = Level;
  for (;;) {
    DrawTags(list, prompt);
    DrawLine(prompt.text, prompt.width);
    std::uint8_t key, command;
    ReadPromptCommand(key, command);
    const IndexNode* chosen = nullptr;
    if (command == cmdEnter && command_source == srcMouseButton) {
      chosen = TagAt(level, list, prompt, pointer_column, pointer_row);
    }
    const Edit edit = chosen != nullptr ? Edit::kTake : EditLine(prompt.text, key, command);
    if (edit == Edit::kCancel) break;
    if (edit == Edit::kChanged) Narrow(list, prompt);
    if (edit == Edit::kTake) {
      if (chosen == nullptr) chosen = Exact(list, prompt);
      if (chosen != nullptr) {
        BackUp(Level);
        return chosen;
      }
      Bell();
    }
    if (edit != Edit::kOther) continue;
    switch (command) {
      case cmdTab:
        Complete(list, prompt);
        Narrow(list, prompt);
        break;
      case cmdUp:
      case cmdDown:
        ScrollTags(prompt, command == cmdUp ? -1 : 1);
        break;
      case cmdPageUp:
      case cmdPageDown:
        ScrollTags(prompt, command == cmdPageUp ? -prompt.rows : prompt.rows);
        break;
      default:
        // Sideways movement of the mouse edits nothing; any other key is
        // not one of the prompt's.
        if (command_source != srcMouseMovement) Bell();
        break;
    }
  }
  BackUp(Level);
  return nullptr;
}

}  // namespace

bool AskFindText(format::DatabaseFile& database, std::uint8_t& Level, FindText& text) {
  FindText* typed = platform::HeapNew<FindText>();
  if (typed == nullptr) {
    LowMemoryDialog(Level, kFindName);
    return false;
  }
  bool taken = false;
  if (RoomForWindow(Level, kFindName)) {
    const platform::String beside = PrepareBeside(database, Level);
    int width = kFindTextLength + 1;
    if (OpenReaderWindow(Level, width, 1, beside, "Find", kFindFooter, kFindName)) {
      for (;;) {
        DrawLine(*typed, width);
        std::uint8_t key, command;
        ReadPromptCommand(key, command);
        const Edit edit = EditLine(*typed, key, command);
        if (edit == Edit::kCancel) break;
        if (edit == Edit::kTake && !typed->empty()) {
          taken = true;
          break;
        }
        if (edit == Edit::kTake || (edit == Edit::kOther && command_source == srcKeyboard)) Bell();
      }
      BackUp(Level);
      text = *typed;
    }
  }
  platform::HeapDelete(typed);
  return taken;
}

std::uint16_t AskFrameTag(format::DatabaseFile& database, std::uint8_t& Level,
                          format::IndexFile& index_file, IndexNode*& index_list) {
  TagList list{};
  GoTo* prompt = platform::HeapNew<GoTo>();
  const IndexNode* chosen = nullptr;
  if (prompt == nullptr || !LoadTags(index_file, index_list, list)) {
    LowMemoryDialog(Level, kGoToName);
  } else {
    chosen = RunGoTo(database, Level, list, *prompt);
  }
  platform::HeapFree(list.tags, list.tags ? TagBytes(list.count) : 0);
  if (prompt != nullptr) platform::HeapDelete(prompt);
  if (chosen == nullptr) return 0;
  // The node stays in the index list; only the sorted list of them is gone.
  return CheckedFrameRecord(database, index_file.Name(), chosen->Entry.Tag,
                            chosen->Entry.FrameRecord.get());
}

}  // namespace lf::viewer
