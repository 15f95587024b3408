/*
 * Keeps, in one table indexed by window number, the frame, list or keys mark of each window on the
 * path. The setters fill a slot when a window opens, and the readers look it up by number. A list
 * belongs to its slot, so backing up or refilling the slot frees it.
 */
#include "viewer/path.h"

#include <array>

#include "platform/base/heap.h"
#include "platform/base/tag.h"
#include "window/window.h"

namespace lf::viewer {

namespace {

// What each window of the path shows, by its number; windows above Level
// are not on the path and their slots mean nothing.
struct PathState {
  // Window numbers from 1 index directly, hence the extra slot.
  std::array<std::uint16_t, kMaxFrameLevel + 1> frame{};
  std::array<ListWindow*, kMaxFrameLevel + 1> list{};
  std::array<bool, kMaxFrameLevel + 1> keys{};
};
PathState path;

std::size_t EntryBytes(std::uint16_t count) {
  return std::size_t{count} * sizeof(ListEntry);
}

// Gives back the list of window `level`, if it shows one; a keys window
// there is forgotten with it.
void ForgetList(std::uint8_t level) {
  DeleteList(path.list[level]);
  path.list[level] = nullptr;
  path.keys[level] = false;
}

}  // namespace

void StartPath() {
  // Overwrites the list pointers without freeing them, so EndPath or backing up must come first.
  path = PathState{};
}

void EndPath(std::uint8_t Level) {
  for (int level = 1; level <= Level; ++level) ForgetList(static_cast<std::uint8_t>(level));
}

void SetPathFrame(std::uint8_t level, std::uint16_t record) {
  ForgetList(level);
  path.frame[level] = record;
}

void SetPathList(std::uint8_t level, ListWindow* list, std::uint16_t record) {
  ForgetList(level);
  path.frame[level] = record;
  path.list[level] = list;
}

void SetPathKeys(std::uint8_t level) {
  // Leaves the frame slot alone; a later SetPathFrame would clear this mark.
  path.keys[level] = true;
}

bool PathShowsKeys(std::uint8_t level) {
  return path.keys[level];
}

std::uint16_t PathFrame(std::uint8_t level) {
  return path.frame[level];
}

// With a frame at 2, a list at 3 and keys at 4, level 4 yields window 2's tag.
platform::Tag PathFrameTag(std::uint8_t level) {
  while (level > 1 && (PathList(level) != nullptr || PathShowsKeys(level))) --level;
  return window::WindowTag(level);
}

ListWindow* PathList(std::uint8_t level) {
  return path.list[level];
}

ListWindow* NewList(std::uint16_t count) {
  ListWindow* list = platform::HeapNew<ListWindow>();
  if (list == nullptr || count == 0) return list;
  list->entries = static_cast<ListEntry*>(platform::HeapAlloc(EntryBytes(count)));
  if (list->entries == nullptr) {
    platform::HeapDelete(list);
    return nullptr;
  }
  // DeleteList sizes the block from Count, so it must keep matching the allocation.
  list->Count = count;
  return list;
}

void DeleteList(ListWindow* list) {
  if (list == nullptr) return;
  platform::HeapFree(list->entries, EntryBytes(list->Count));
  platform::HeapDelete(list);
}

// Needs Level at least 1; pointers to that window's list are dead afterwards.
void BackUp(std::uint8_t& Level) {
  window::CloseWindow(Level);
  window::DeleteWindow(Level);
  ForgetList(Level);
  --Level;
}

void ReturnToFirst(std::uint8_t& Level) {
  if (Level > 1) {
    while (Level > 1) BackUp(Level);
  } else {
    BackUp(Level);
  }
}

void Quit(std::uint8_t& Level) {
  while (Level > 0) BackUp(Level);
}

}  // namespace lf::viewer
