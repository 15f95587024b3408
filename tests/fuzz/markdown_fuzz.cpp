// Fuzz target for Markdown sources: any bytes as a set of two Markdown
// files (split at the first zero byte; "a.md" and "b.md", so that links
// may cross), made into a hypertext source and compiled by both passes.
//
// Every input must end with the set refused as too large (and no source
// made) or with a source whose every line has its Markdown place; that
// source must compile without a fatal error and give a database and index
// that keep every promise the source fuzzer checks (its checks run here on
// the made source).
#define LLVMFuzzerTestOneInput CompileSourceAndCheck
#include "tests/fuzz/source_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <algorithm>

#include "compiler/markdown.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t zero = bytes.find('\0');
  std::vector<MarkdownFile> files = {{"a.md", std::string(bytes.substr(0, zero))}};
  if (zero != std::string_view::npos) {
    files.push_back({"b.md", std::string(bytes.substr(zero + 1))});
  }
  MarkdownSource made = MakeMarkdownSource(files);
  if (!made.too_large.empty()) {
    Require(made.Text.empty() && made.places.empty(), "a set too large makes no source");
    return 0;
  }
  std::size_t lines =
      static_cast<std::size_t>(std::count(made.Text.begin(), made.Text.end(), '\n'));
  Require(lines == made.places.size(), "every line made has its Markdown place");
  for (const MarkdownPlace& place : made.places) {
    Require(
        place.file >= 0 && static_cast<std::size_t>(place.file) < files.size() && place.Line >= 0,
        "a place lies in a file of the set");
  }
  CompileSourceAndCheck(reinterpret_cast<const std::uint8_t*>(made.Text.data()), made.Text.size());
  Require(!FatalError, "a made source compiles without a fatal error");
  return 0;
}
