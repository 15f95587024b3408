// The source line reader shared by both passes.
#include <string>

#include "compiler/parser.h"
#include "console/console.h"
#include "platform/printer.h"

namespace lf::compiler {

namespace {

constexpr std::size_t kListedChars = 74;         // first listing line, under the ruler
constexpr std::size_t kSecondListedChars = 148;  // characters 75 to 222 on a second line

std::string RightAligned(std::int32_t n, std::size_t width) {
  std::string digits = std::to_string(n);
  return digits.size() < width ? std::string(width - digits.size(), ' ') + digits : digits;
}

}  // namespace

int ReadSourceLine(platform::TextFile& source, bool listing_on, platform::String& source_line,
                   std::int32_t& line_number) {
  for (;;) {
    if (source.Eof()) {
      source_line = "";
      return lkEnd;
    }
    platform::String raw = source.ReadLine();
    ++line_number;
    if (line_number % kProgressInterval == 0) console::Write(".");
    if (listing_on) {
      std::string_view text = raw.view();
      platform::PrintLine(RightAligned(line_number, 5) + " " +
                          std::string(text.substr(0, kListedChars)));
      if (text.size() > kListedChars)
        platform::PrintLine(std::string(6, ' ') +
                            std::string(text.substr(kListedChars, kSecondListedChars)));
    }
    // Trailing blanks go; an empty line becomes one blank.
    std::size_t kept = raw.view().find_last_not_of(' ');
    source_line =
        kept == std::string_view::npos ? std::string_view(" ") : raw.view().substr(0, kept + 1);
    // A comment is listed and counted, nothing more.
    if (source_line[0] == '.') continue;
    return source_line[0] == ':' ? lkDefinition : lkText;
  }
}

}  // namespace lf::compiler
