// Files a web page hands the program a piece at a time.  In a browser the
// published database lies on the server and reaches the in-memory file
// system in pieces, as the reader moves; on the host every file is whole on
// the disk and nothing is ever fetched.
#pragma once

#include <cstdint>
#include <string>

namespace lf::platform {

// A published database reaches the page in pieces, as the reader moves: the
// page fetches into the in-memory file `dos_name` those that the `length`
// bytes at `offset` lie in (a file it fetches whole, the index, at the first
// read or the first question of its length: length 0).  Answers 1 when the
// file's bytes changed (what a stream read ahead of them is stale), 0 when
// they were there, -1 when the server could not give them.
int FetchFileBytes(const std::string& dos_name, std::uint64_t offset, std::uint64_t length);

}  // namespace lf::platform
