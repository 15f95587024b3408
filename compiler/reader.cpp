// The source line reader shared by both passes.
#include <string>
#include <vector>

#include "compiler/diagnostics.h"
#include "compiler/parser.h"
#include "console/console.h"
#include "platform/base/cp437.h"
#include "platform/dos/printer.h"

namespace lf::compiler {

namespace {

constexpr std::size_t kListedChars = 74;         // first listing line, under the ruler
constexpr std::size_t kSecondListedChars = 148;  // characters 75 to 222 on a second line

std::string RightAligned(std::int32_t n, std::size_t width) {
  std::string digits = std::to_string(n);
  return digits.size() < width ? std::string(width - digits.size(), ' ') + digits : digits;
}

// The listing shows the line in the source's own bytes, as the author's
// editor shows it; it is cut by characters, never inside one.
void ListLine(std::int32_t line_number, std::string_view raw, bool utf8) {
  std::size_t first = platform::CharacterBytes(raw, utf8, kListedChars);
  platform::PrintLine(RightAligned(line_number, 5) + " " + std::string(raw.substr(0, first)));
  if (first == raw.size()) return;
  std::string_view rest = raw.substr(first);
  platform::PrintLine(
      std::string(6, ' ') +
      std::string(rest.substr(0, platform::CharacterBytes(rest, utf8, kSecondListedChars))));
}

// The line without its trailing blanks into source_line; one blank for a
// line of none but blanks.
void KeepTrimmed(std::string_view line, platform::String& source_line) {
  std::size_t kept = line.size();
  while (kept > 0 && line[kept - 1] == ' ') --kept;
  source_line = kept == 0 ? std::string_view(" ") : line.substr(0, kept);
}

}  // namespace

int ReadSourceLine(platform::TextFile& source, bool listing_on, platform::String& source_line,
                   std::int32_t& line_number, std::vector<platform::UnmappedChar>* unmapped,
                   bool dots) {
  if (unmapped != nullptr) unmapped->clear();
  for (;;) {
    if (source.Eof()) {
      source_line = "";
      return lkEnd;
    }
    std::string_view raw = source.ReadRawLine();
    ++line_number;
    if (dots && line_number % kProgressInterval == 0 && screen_in_use) console::Write(".");
    if (listing_on) ListLine(line_number, raw, source.ReadsAsUtf8());
    // A comment is listed and counted, nothing more.
    if (!raw.empty() && raw[0] == '.') continue;
    // Tabs in text and literal lines stand for the blanks an editor showed.
    bool is_text = raw.empty() || raw[0] != ':';
    // Trailing blanks go; an empty line becomes one blank.  A CP437 line
    // without tabs (the source's scan for the line end saw none) is what
    // the passes read as it stands, at most 255 characters: copied once.
    if (!source.ReadsAsUtf8() && (!is_text || !source.HoldsTab())) {
      KeepTrimmed(raw, source_line);
      return is_text ? lkText : lkDefinition;
    }
    KeepTrimmed(platform::DecodeTextLine(raw, source.ReadsAsUtf8(), is_text, unmapped),
                source_line);
    return source_line[0] == ':' ? lkDefinition : lkText;
  }
}

}  // namespace lf::compiler
