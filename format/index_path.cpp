/*
 * Leaves the extension rule to WithExtension and supplies only the index's suffix.
 */
#include "format/index_path.h"

#include "platform/dos/dos_names.h"

namespace lf::format {

std::string IndexPathFor(std::string_view database_path) {
  return platform::WithExtension(database_path, ".HYX");
}

}  // namespace lf::format
