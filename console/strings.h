// String utilities shared by both programs, and the runtime's conversions
// between numbers and text.
//
// A blank is the character code 32 only; tabs are not blanks.  Results are
// program-wide strings of at most 255 characters.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/pstring.h"

namespace lf::console {

// Builds the 255-blank string that Spaces cuts from; once at start-up.
void InitStrings();

// `r` in fixed notation with `decimals` digits after the point (none when 0),
// rounded, right-aligned in a field of at least `min_width` characters.
platform::String RealStr(double r, int min_width, int decimals);

// `n` blanks; empty for n <= 0, 255 blanks for n >= 255.
platform::String Spaces(int n);

// The part of `s` before the first `sub`; all of `s` when `sub` does not
// occur; empty when `sub` is empty.
platform::String StrBefore(std::string_view s, std::string_view sub);

// The part of `s` after the first `sub`; empty when `sub` does not occur;
// all of `s` when `sub` is empty.
platform::String StrAfter(std::string_view s, std::string_view sub);

// head := StrBefore(rest, sep); rest := StrAfter(rest as on entry, sep).
void StrSplit(platform::String& head, platform::String& rest, std::string_view sep);

platform::String TrimRight(std::string_view s);
platform::String TrimLeft(std::string_view s);
platform::String Trim(std::string_view s);

// a to z become A to Z; every other code, letters above 127 included, stays.
platform::String UpperCase(std::string_view s);

// `s` up to and including its last backslash; empty when it has none.
platform::String DirPart(std::string_view s);

// The runtime's text-to-integer conversion: optional leading blanks, an
// optional sign, then decimal digits or "$" and hexadecimal digits, and
// nothing after.  Returns true only when the whole text was consumed and the
// number fits a 16-bit integer (hexadecimal $0 to $FFFF wraps as 16 bits);
// `value` is then set.  An empty text, a trailing blank or any other
// character is refused.
bool StrToInt(std::string_view text, std::int32_t& value);

}  // namespace lf::console
