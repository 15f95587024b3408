#include "platform/dos/page_files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace lf::platform {

#ifdef __EMSCRIPTEN__

namespace {

// The page's side: Module.lanternfolio (web/page/lanternfolio.js).  A quick
// answer when the bytes are there already, so that only a read that waits
// for the network hands the browser its loop.
EM_JS(int, PageHasBytes, (const char* name, double offset, double length),
      { return Module.lanternfolio.hasBytes(UTF8ToString(name), offset, length) ? 1 : 0; });
EM_ASYNC_JS(int, PageFetchBytes, (const char* name, double offset, double length),
            { return await Module.lanternfolio.fetchBytes(UTF8ToString(name), offset, length); });

}  // namespace

int FetchFileBytes(const std::string& dos_name, std::uint64_t offset, std::uint64_t length) {
  const auto at = static_cast<double>(offset);
  const auto bytes = static_cast<double>(length);
  if (PageHasBytes(dos_name.c_str(), at, bytes) != 0) return 0;
  return PageFetchBytes(dos_name.c_str(), at, bytes);
}

#else

int FetchFileBytes(const std::string&, std::uint64_t, std::uint64_t) {
  return 0;  // the file is all there
}

#endif

}  // namespace lf::platform
