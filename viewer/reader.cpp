#include "viewer/reader.h"

#include "console/console.h"
#include "viewer/beside.h"
#include "viewer/commands.h"
#include "viewer/frame_window.h"
#include "viewer/lists.h"
#include "viewer/path.h"
#include "viewer/prompts.h"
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
               if (match.Record == current) return true;
               next = match;
               return false;
             });
  if (next.Record == 0) return console::Write("\x07");
  PrepareBeside(database, Level);
  ShowFrameAt(next.Record, next.Line, next.Column, database, Level, buffer);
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

bool ReaderKey(std::uint8_t key, std::uint8_t command, format::DatabaseFile& database,
               std::uint8_t& Level, RecordBuffer& buffer) {
  if (command != cmdChar) return false;
  switch (key) {
    case 'q':
      Quit(Level);
      return true;
    case '/':
      Find(database, Level, buffer);
      return true;
    case 'n':
      FindAgain(database, Level, buffer);
      return true;
    case 'g':
      GoTo(database, Level, buffer);
      return true;
    case 'r':
      OpenLinksList(database, Level, buffer);
      return true;
    default:
      return false;
  }
}

}  // namespace lf::viewer
