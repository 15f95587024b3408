// The index that belongs to a database by name: where lfx writes the index
// of a database it is not told otherwise about, and so where lfview and
// lfweb look for it.  One rule for all three, so that what one program
// writes the others find.
#pragma once

#include <string>
#include <string_view>

namespace lf::format {

// The database's host path with the extension of its last component (from
// its last period, not a leading one) replaced by ".HYX", or ".HYX"
// appended when it has none: guide.v2.HYP gives guide.v2.HYX, docs/help.hyp
// docs/help.HYX, guide guide.HYX.
std::string IndexPathFor(std::string_view database_path);

}  // namespace lf::format
