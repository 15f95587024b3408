// A frame's tag: its name in the hypertext, at most 35 characters, case
// kept.  The windows, the database and index records, the compiler and the
// viewer all hold one, so it is named here, beneath them all.
#pragma once

#include "platform/base/pstring.h"

namespace lf::platform {

inline constexpr int kMaxTagLength = 35;
using Tag = PString<kMaxTagLength>;

}  // namespace lf::platform
