// The reader's keys beyond the instructions' tables, in the navigation loop
// (the table of them all is reader_keys.h):
//   q  quit at once          /  find a text        n  find it again
//   g  go to a frame by tag  r  what links here    ?, F1  the keys window
//   PgDn, Space, PgUp  the next or the previous frame of the database
// Each tool opens its windows on the stack beside the current one and pushes
// what it opens on the path, as a followed button does; the pages take the
// top window's place, so the path keeps its depth.
#pragma once

#include <cstdint>

#include "format/record_files.h"
#include "viewer/database.h"
#include "viewer/reader_keys.h"

namespace lf::viewer {

// A new run over these files: nothing found yet, no reverse links, no list
// on the path.  The index list is the caller's, loaded on first use.
void StartReader(format::IndexFile& index_file, IndexNode*& index_list);
// The end of a run: the lists still on the path (windows 1 to Level) and the
// reverse links go back to the heap.
void EndReader(std::uint8_t Level);

// Carries out the reader's tool `action` (quit, find, find again, go to,
// what links here, the keys window) in window Level; false for an action
// that is none of them.
bool ReaderTool(ReaderAction action, format::DatabaseFile& database, std::uint8_t& Level,
                RecordBuffer& buffer);

// PgDn and Space (`forward`), PgUp: the frame after (before) the one of the
// frame window Level in the database, in source order, opened in its place:
// the top window closes and the new frame opens where a button of the
// window under it would open it.  At either end the bell, and nothing else.
void TurnPage(bool forward, format::DatabaseFile& database, std::uint8_t& Level,
              RecordBuffer& buffer);

// A command in the keys window at the top (Level): Backspace and Esc close
// it, the reader's tools work as from a list, anything else rings the bell.
void KeysWindowCommand(std::uint8_t key, std::uint8_t command, format::DatabaseFile& database,
                       std::uint8_t& Level, RecordBuffer& buffer);

}  // namespace lf::viewer
