#include "console/strings.h"

#include <cstdio>

namespace lf::console {

namespace {

// 255 blanks, built by InitStrings and only read afterwards: Spaces cuts
// its results from it.
platform::String space_string;

constexpr char kBlank = ' ';

// Every function takes its strings as the program-wide string holds them:
// a longer argument is cut to 255 characters before it is looked at, so a
// separator, blank or backslash past that point is never seen.
std::string_view Arg(std::string_view s) {
  return s.substr(0, platform::String::capacity);
}

// Position (0-based) of the first `sub` in `s`, or npos.  An empty `sub` is
// found at the start of any non-empty `s`; nothing is found in an empty `s`.
std::size_t FindFirst(std::string_view s, std::string_view sub) {
  if (s.empty()) return std::string_view::npos;
  return s.find(sub);
}

}  // namespace

void InitStrings() {
  space_string = platform::String();
  for (int i = 0; i < 255; ++i) space_string += kBlank;
}

platform::String RealStr(double r, int min_width, int decimals) {
  if (min_width < 0) min_width = 0;
  if (min_width > 255) min_width = 255;
  if (decimals < 0) decimals = 0;
  if (decimals > 64) decimals = 64;
  // The widest fixed-notation double has about 309 digits before the point.
  char text[512];
  std::snprintf(text, sizeof text, "%*.*f", min_width, decimals, r);
  return platform::String(text);
}

platform::String Spaces(int n) {
  if (n <= 0) return platform::String();
  std::string_view blanks = space_string.view();
  return platform::String(blanks.substr(0, static_cast<std::size_t>(n)));
}

platform::String StrBefore(std::string_view s, std::string_view sub) {
  s = Arg(s);
  sub = Arg(sub);
  std::size_t p = FindFirst(s, sub);
  if (p == std::string_view::npos) return platform::String(s);
  return platform::String(s.substr(0, p));
}

platform::String StrAfter(std::string_view s, std::string_view sub) {
  s = Arg(s);
  sub = Arg(sub);
  std::size_t p = FindFirst(s, sub);
  if (p == std::string_view::npos) return platform::String();
  return platform::String(s.substr(p + sub.size()));
}

void StrSplit(platform::String& head, platform::String& rest, std::string_view sep) {
  // Both results come from `rest` as it was on entry, even when the caller
  // passes the same string twice or a separator that lives in `rest`.
  platform::String entry = rest;
  platform::String separator = sep;
  head = StrBefore(entry, separator);
  rest = StrAfter(entry, separator);
}

platform::String TrimRight(std::string_view s) {
  s = Arg(s);
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == kBlank) --end;
  return platform::String(s.substr(0, end));
}

platform::String TrimLeft(std::string_view s) {
  s = Arg(s);
  std::size_t start = 0;
  while (start < s.size() && s[start] == kBlank) ++start;
  return platform::String(s.substr(start));
}

platform::String Trim(std::string_view s) {
  return TrimLeft(TrimRight(s));
}

platform::String UpperCase(std::string_view s) {
  platform::String result;
  for (char c : s.substr(0, platform::String::capacity)) {
    result += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return result;
}

platform::String DirPart(std::string_view s) {
  s = Arg(s);
  std::size_t p = s.rfind('\\');
  if (p == std::string_view::npos) return platform::String();
  return platform::String(s.substr(0, p + 1));
}

bool StrToInt(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == kBlank) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i < text.size() && text[i] == '$') {
    // Hexadecimal: up to $FFFF, read as a 16-bit word and so wrapping to a
    // signed integer ($FFFF is -1).
    ++i;
    if (i == text.size()) return false;
    std::uint32_t magnitude = 0;
    for (; i < text.size(); ++i) {
      char c = text[i];
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else {
        return false;
      }
      magnitude = magnitude * 16 + static_cast<std::uint32_t>(digit);
      if (magnitude > 0xFFFF) return false;
    }
    std::uint16_t word = static_cast<std::uint16_t>(negative ? 0x10000 - magnitude : magnitude);
    value = static_cast<std::int16_t>(word);
    return true;
  }
  if (i == text.size()) return false;
  std::int32_t magnitude = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > 32768) return false;
  }
  std::int32_t result = negative ? -magnitude : magnitude;
  if (result > 32767) return false;
  value = result;
  return true;
}

}  // namespace lf::console
