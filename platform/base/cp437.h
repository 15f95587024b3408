// Code page 437 on a Unicode host.
//
// Inside the programs every character is a CP437 byte; only the platform
// translates, when it shows cells on the terminal, writes plain lines, or
// renders a screen snapshot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/pstring.h"

namespace lf::platform {

// The glyph of a CP437 code (all 256, including the graphic glyphs of the
// control codes 1 to 31 and 127; code 0 shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t code);

// UTF-8 text for CP437 bytes, byte by byte through Cp437ToUnicode.
std::string Cp437ToUtf8(std::string_view bytes);

// The CP437 code of a typed character, or -1 when CP437 has none.  Plain
// ASCII maps to itself.
int UnicodeToCp437(char32_t ch);
// The code a character of a text line takes: UnicodeToCp437's, except for
// the bullet, the glyph of code 7, which the console rings as the bell
// rather than shows; text takes the bullet operator of code 249 for it.
int TextCodeFor(char32_t ch);

// UTF-8, decoded in one place for the text files, the terminal's keys and
// the browser's.  The bytes of the sequence a lead byte starts (1 for
// ASCII), 0 for a byte that starts none (a continuation byte, C0, C1, F5 and
// up).
int Utf8SequenceLength(std::uint8_t lead);
inline bool IsUtf8Continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}
// The character of the UTF-8 sequence at bytes[i] and the bytes it takes, or
// 0 when no valid sequence starts there (cut short, an overlong form, a
// surrogate, past U+10FFFF).
std::size_t DecodeUtf8(std::string_view bytes, std::size_t i, char32_t& ch);

// The reading rule for an author's text file: it reads as UTF-8 when the
// whole text is valid UTF-8 and holds at least one multi-byte sequence;
// any other text reads as CP437 bytes.  The text is fed a piece at a time
// (a sequence may run across two pieces); the verdict holds after the last.
class Utf8Check {
 public:
  void Feed(std::string_view bytes);
  bool ReadsAsUtf8() const { return valid_ && multibyte_ && due_ == 0; }

 private:
  bool valid_ = true;
  bool multibyte_ = false;
  int due_ = 0;               // continuation bytes the current sequence still needs
  std::uint8_t low_ = 0x80;   // the range its next continuation byte must lie in
  std::uint8_t high_ = 0xBF;  // (narrower after some lead bytes: no overlong forms,
                              // no surrogates, nothing past U+10FFFF)
};

// The plain CP437 text of a character CP437 has no code for but a plain
// equivalent of (curly quotes, dashes, the ellipsis, spaces of other widths,
// accented letters, arrows, ligatures and the like): true and `plain` set
// (perhaps to more than one character, or to none for a character that
// shows nothing, such as a soft hyphen); false when there is none.  The
// one folding table of the programs: hypertext sources and Markdown sources
// both read through it.
bool FoldToCp437(char32_t ch, std::string_view& plain);

// A character of a UTF-8 line that CP437 has no code for, nor a plain
// equivalent (FoldToCp437); it reads as "?".
struct UnmappedChar {
  char32_t character;
  int Column;  // 1-based, in the line as read (after tabs are advanced)
};

// A line of a text file as the programs read it: UTF-8 characters (utf8)
// or bytes (otherwise) become CP437 codes, one a column; a character CP437
// has none for becomes its plain equivalent (FoldToCp437), else "?" and is
// added to `unmapped` (when given).  With
// expand_tabs, a tab advances to the next multiple of 8 columns with blanks.
// The line is cut at 255 characters.
String DecodeTextLine(std::string_view bytes, bool utf8, bool expand_tabs,
                      std::vector<UnmappedChar>* unmapped = nullptr);

// The byte length of the first n characters of a line (UTF-8 characters
// when utf8, else bytes); the whole length when it holds fewer.
std::size_t CharacterBytes(std::string_view bytes, bool utf8, std::size_t n);

}  // namespace lf::platform
