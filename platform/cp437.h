// Code page 437 on a Unicode host.
//
// Inside the programs every character is a CP437 byte; only the platform
// translates, when it shows cells on the terminal, writes plain lines, or
// renders a screen snapshot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lf::platform {

// The glyph of a CP437 code (all 256, including the graphic glyphs of the
// control codes 1 to 31 and 127; code 0 shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t code);

// UTF-8 text for CP437 bytes, byte by byte through Cp437ToUnicode.
std::string Cp437ToUtf8(std::string_view bytes);

// The CP437 code of a typed character, or -1 when CP437 has none.  Plain
// ASCII maps to itself.
int UnicodeToCp437(char32_t ch);

}  // namespace lf::platform
