// Opening and creating host files under DOS names, shared by the text and
// record files.  Both answer nullptr with `dos_error` set (a DOS error
// number) when the file cannot be had.
#pragma once

#include <cstdio>
#include <string_view>

namespace lf::platform {

// An existing regular file, opened with the stdio `mode` (a directory is
// refused with access denied, as DOS did).
std::FILE* OpenExisting(std::string_view dos_name, const char* mode, int& dos_error);

// A new or truncated file with its name as given, in the directory found
// without regard to case; a file whose name differs only in case is then
// removed, never a directory, device, pipe or socket.
std::FILE* CreateReplacing(std::string_view dos_name, const char* mode, int& dos_error);

}  // namespace lf::platform
