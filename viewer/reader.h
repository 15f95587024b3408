// The reader's keys beyond the instructions' tables, in the navigation loop:
//   q  quit at once          /  find a text        n  find it again
//   g  go to a frame by tag  r  what links here
// Each opens its windows on the stack beside the current one and pushes what
// it opens on the path, as a followed button does.
#pragma once

#include <cstdint>

#include "format/record_files.h"
#include "viewer/database.h"

namespace lf::viewer {

// A new run over these files: nothing found yet, no reverse links, no list
// on the path.  The index list is the caller's, loaded on first use.
void StartReader(format::IndexFile& index_file, IndexNode*& index_list);
// The end of a run: the lists still on the path (windows 1 to Level) and the
// reverse links go back to the heap.
void EndReader(std::uint8_t Level);

// Carries out the reader's key `key` (a cmdChar) in window Level; false for
// a key that is none of them.
bool ReaderKey(std::uint8_t key, std::uint8_t command, format::DatabaseFile& database,
               std::uint8_t& Level, RecordBuffer& buffer);

}  // namespace lf::viewer
