// The one UTF-8 decoder the text files, the terminal's keys and the
// browser's keys go through: every valid sequence, and no character for a
// sequence cut short, overlong, a surrogate or past U+10FFFF.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/base/cp437.h"

using namespace lf::platform;

namespace {

struct Utf8Case {
  std::string_view bytes;
  std::size_t length;  // 0: no character starts there
  char32_t ch;
};

TEST(Utf8Test, DecodesValidSequencesOnly) {
  const Utf8Case cases[] = {
      {"A", 1, U'A'},
      {"\xC3\xA9", 2, U'\u00E9'},
      {"\xE2\x94\x80", 3, U'\u2500'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
      {"\xC3", 0, 0},              // cut short
      {"\xC3(", 0, 0},             // not a continuation byte
      {"\xC0\xAF", 0, 0},          // overlong '/'
      {"\xE0\x80\xAF", 0, 0},      // overlong, three bytes
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xA9", 0, 0},              // a continuation byte alone
      {"\xFF", 0, 0},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    char32_t ch = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, 0, ch), c.length);
    if (c.length != 0) {
      EXPECT_EQ(ch, c.ch);
      EXPECT_EQ(Utf8SequenceLength(static_cast<std::uint8_t>(c.bytes[0])),
                static_cast<int>(c.length));
    }
  }
}

}  // namespace
