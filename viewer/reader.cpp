#include "viewer/reader.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "console/console.h"
#include "viewer/beside.h"
#include "viewer/commands.h"
#include "viewer/frame_window.h"
#include "viewer/lists.h"
#include "viewer/path.h"
#include "viewer/prompts.h"
#include "viewer/reader_keys.h"
#include "viewer/reverse_links.h"
#include "viewer/search.h"

namespace lf::viewer {

namespace {

struct ReaderState {
  format::IndexFile* index_file = nullptr;
  IndexNode** index_list = nullptr;
  FindText last_find;  // what n finds again
};
ReaderState reader;

void Find(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer) {
  FindText text;
  if (!AskFindText(database, Level, text)) return;
  reader.last_find = text;
  OpenFindList(database, Level, buffer, text);
}

// n: the next frame after the current one that holds the text, opened at
// once; the bell when no other frame holds it.
void FindAgain(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer) {
  if (reader.last_find.empty()) return Find(database, Level, buffer);
  const std::uint16_t current = PathFrame(Level);
  FrameMatch next{};
  FindFrames(database, current, reader.last_find, buffer,
             [&](const FrameMatch& match, const format::FrameHeader&, const RecordBuffer&) {
               if (match.record == current) return true;
               next = match;
               return false;
             });
  if (next.record == 0) return console::Write("\x07");
  PrepareBeside(database, Level);
  ShowFrameAt(next.record, next.Line, next.Column, database, Level, buffer);
}

// The keys window: a line for every key of the navigation loop, beside the
// current window.  It shows no frame and holds no buttons; the path records
// it so that the loop reads its keys as the keys window's.
void OpenKeysWindow(format::DatabaseFile& database, std::uint8_t& Level) {
  constexpr std::string_view kTitle = "Keys";
  if (!RoomForWindow(Level, kTitle)) return;
  const platform::String beside = PrepareBeside(database, Level);
  const std::span<const ReaderKeyRow> rows = ReaderKeys();
  int width = 0;
  for (const ReaderKeyRow& row : rows) {
    width = std::max(width, static_cast<int>(KeysLine(row).size()));
  }
  if (!OpenReaderWindow(Level, width, static_cast<int>(rows.size()), beside, kTitle,
                        " Backspace or Esc closes ", kTitle)) {
    return;
  }
  SetPathKeys(Level);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    console::GotoXY(2, static_cast<int>(i) + 1);
    console::Write(KeysLine(rows[i]));
  }
}

// The frame that follows the frame `record` in the database, or 0 after the
// last.
std::uint16_t FrameAfter(format::DatabaseFile& database, std::uint16_t record) {
  const std::uint32_t records = database.RecordCount();
  const std::uint32_t after = NextFrame(record, ReadFrameHeader(database, record), records);
  return after < records ? static_cast<std::uint16_t>(after) : 0;
}

// The frame that the frame `record` follows, or 0 before the first: the
// headers are walked from the first frame, as nothing links a frame to the
// one before it.
std::uint16_t FrameBefore(format::DatabaseFile& database, std::uint16_t record,
                          RecordBuffer& buffer) {
  std::uint16_t before = 0;
  WalkFrames(
      database, 1, record, buffer,
      [&](std::uint16_t at, const format::FrameHeader&, const RecordBuffer&) {
        before = at;
        return true;
      },
      true);
  return before;
}

void GoTo(format::DatabaseFile& database, std::uint8_t& Level, RecordBuffer& buffer) {
  const std::uint16_t record = AskFrameTag(database, Level, *reader.index_file, *reader.index_list);
  if (record == 0) return;
  PrepareBeside(database, Level);
  ShowFrame(record, database, Level, buffer);
}

}  // namespace

void StartReader(format::IndexFile& index_file, IndexNode*& index_list) {
  reader = ReaderState{};
  reader.index_file = &index_file;
  reader.index_list = &index_list;
  StartPath();
  ResetReverseLinks();
}

void EndReader(std::uint8_t Level) {
  EndPath(Level);
  ReleaseReverseLinks();
}

bool ReaderTool(ReaderAction action, format::DatabaseFile& database, std::uint8_t& Level,
                RecordBuffer& buffer) {
  switch (action) {
    case ReaderAction::kQuit:
      Quit(Level);
      return true;
    case ReaderAction::kFind:
      Find(database, Level, buffer);
      return true;
    case ReaderAction::kFindAgain:
      FindAgain(database, Level, buffer);
      return true;
    case ReaderAction::kGoTo:
      GoTo(database, Level, buffer);
      return true;
    case ReaderAction::kLinks:
      OpenLinksList(database, Level, buffer);
      return true;
    case ReaderAction::kKeys:
      OpenKeysWindow(database, Level);
      return true;
    default:
      return false;
  }
}

void TurnPage(bool forward, format::DatabaseFile& database, std::uint8_t& Level,
              RecordBuffer& buffer) {
  const std::uint16_t page = forward ? FrameAfter(database, PathFrame(Level))
                                     : FrameBefore(database, PathFrame(Level), buffer);
  if (page == 0) return console::Write("\x07");
  BackUp(Level);
  if (Level > 0) PrepareBeside(database, Level);
  ShowFrame(page, database, Level, buffer);
}

void KeysWindowCommand(std::uint8_t key, std::uint8_t command, format::DatabaseFile& database,
                       std::uint8_t& Level, RecordBuffer& buffer) {
  if (command == cmdBackspace || command == cmdEscape) return BackUp(Level);
  const ReaderAction action = ReaderActionOf(key, command);
  if (action != ReaderAction::kKeys && ReaderTool(action, database, Level, buffer)) return;
  // The mouse moving or its wheel turning asks for nothing.
  if (command_source == srcMouseMovement || command_source == srcMouseWheel) return;
  console::Write("\x07");
}

}  // namespace lf::viewer
