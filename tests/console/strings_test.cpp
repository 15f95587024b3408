/*
 * Checks string helpers that cut, trim, convert and format text held in a String of at most 255
 * characters. Most tests build a table of results and expected texts, then compare the rows in a
 * loop that names the failing one. StrSplit works in place on its head and rest arguments, so a
 * small wrapper turns it into a call that fits such a table. StrToInt reports success by its
 * return value and delivers the number through a reference, which is why its test also watches
 * what a refusal does to that variable.
 */
#include "console/strings.h"

#include <gtest/gtest.h>

#include <string>

using namespace lf::platform;
using namespace lf::console;

namespace {

class StringsTest : public ::testing::Test {
 protected:
  // The tests on this fixture run after InitStrings; the StrToInt test uses plain TEST and goes
  // without it.
  void SetUp() override { InitStrings(); }
};

String Split(std::string_view rest_in, std::string_view sep, String& rest) {
  // Starts with text that no case expects, so a StrSplit that left head unwritten would show up,
  // above all where the expected head is empty.
  String head = "left over";
  rest = rest_in;
  StrSplit(head, rest, sep);
  return head;
}

TEST_F(StringsTest, EdgeCases) {
  const std::string blanks255(255, ' ');
  // One variable per split. Braced initializers are evaluated from left to right, so the row after
  // each Split call reads the rest which that call has just stored.
  String rest1, rest2, rest3, rest4, rest5;
  struct Case {
    const char* what;
    std::string actual;
    std::string expected;
  };
  // Spaces treats a negative count as 0 and stops at 255. Without a match StrBefore gives the
  // whole text and StrAfter nothing; with an empty separator it is the other way round. The
  // backquote and the brace are the neighbours of a and z in ASCII, so they test the ends of the
  // range UpperCase changes. DirPart looks for backslashes, not slashes. The width given to
  // RealStr is a minimum: 23 in width 1 stays "23".
  const Case cases[] = {
      {"Spaces(4 - 6)", Spaces(4 - 6).str(), ""},
      {"Spaces(0)", Spaces(0).str(), ""},
      {"Spaces(3)", Spaces(3).str(), "   "},
      {"Spaces(255)", Spaces(255).str(), blanks255},
      {"Spaces(300)", Spaces(300).str(), blanks255},
      {"StrBefore('abc', '')", StrBefore("abc", "").str(), ""},
      {"StrAfter('abc', '')", StrAfter("abc", "").str(), "abc"},
      {"StrBefore('', '')", StrBefore("", "").str(), ""},
      {"StrAfter('', '')", StrAfter("", "").str(), ""},
      {"StrBefore('', ',')", StrBefore("", ",").str(), ""},
      {"StrAfter('', ',')", StrAfter("", ",").str(), ""},
      {"StrBefore('a,b,c', ',')", StrBefore("a,b,c", ",").str(), "a"},
      {"StrAfter('a,b,c', ',')", StrAfter("a,b,c", ",").str(), "b,c"},
      {"StrBefore('abc', ',')", StrBefore("abc", ",").str(), "abc"},
      {"StrAfter('abc', ',')", StrAfter("abc", ",").str(), ""},
      {"StrBefore('a::b', '::')", StrBefore("a::b", "::").str(), "a"},
      {"StrAfter('a::b', '::')", StrAfter("a::b", "::").str(), "b"},
      {"StrAfter('ab', 'abc')", StrAfter("ab", "abc").str(), ""},
      {"StrSplit('a,b') head", Split("a,b", ",", rest1).str(), "a"},
      {"StrSplit('a,b') rest", rest1.str(), "b"},
      {"StrSplit('abc') head", Split("abc", ",", rest2).str(), "abc"},
      {"StrSplit('abc') rest", rest2.str(), ""},
      {"StrSplit(',x') head", Split(",x", ",", rest3).str(), ""},
      {"StrSplit(',x') rest", rest3.str(), "x"},
      {"StrSplit('a,') head", Split("a,", ",", rest4).str(), "a"},
      {"StrSplit('a,') rest", rest4.str(), ""},
      {"StrSplit('', ',') head", Split("", ",", rest5).str(), ""},
      {"StrSplit('', ',') rest", rest5.str(), ""},
      {"TrimRight('  a b  ')", TrimRight("  a b  ").str(), "  a b"},
      {"TrimLeft('  a b  ')", TrimLeft("  a b  ").str(), "a b  "},
      {"Trim('  a b  ')", Trim("  a b  ").str(), "a b"},
      {"Trim keeps tabs", Trim("\t a \t").str(), "\t a \t"},
      {"UpperCase('frame-1 Tag')", UpperCase("frame-1 Tag").str(), "FRAME-1 TAG"},
      {"UpperCase leaves codes above 127", UpperCase("\x84z\x94").str(), "\x84Z\x94"},
      {"UpperCase('`az{')", UpperCase("`az{").str(), "`AZ{"},
      {"DirPart('C:\\DOCS\\MANUAL.HYP')", DirPart("C:\\DOCS\\MANUAL.HYP").str(), "C:\\DOCS\\"},
      {"DirPart('MANUAL.HYP')", DirPart("MANUAL.HYP").str(), ""},
      {"DirPart('\\')", DirPart("\\").str(), "\\"},
      {"DirPart('A/B')", DirPart("A/B").str(), ""},
      {"RealStr(23, 0, 0)", RealStr(23, 0, 0).str(), "23"},
      {"RealStr(23, 4, 0)", RealStr(23, 4, 0).str(), "  23"},
      {"RealStr(23, 1, 0)", RealStr(23, 1, 0).str(), "23"},
      {"RealStr(-7, 0, 0)", RealStr(-7, 0, 0).str(), "-7"},
      {"RealStr(3.14159, 6, 2)", RealStr(3.14159, 6, 2).str(), "  3.14"},
      {"RealStr(2.7, 0, 0) rounds", RealStr(2.7, 0, 0).str(), "3"},
      {"RealStr(65535, 0, 0)", RealStr(65535, 0, 0).str(), "65535"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST_F(StringsTest, TrimsOfBlanksOnlyAreEmptyForEveryLength) {
  for (int n = 0; n <= 255; ++n) {
    String blanks = Spaces(n);
    // Asserted first, because the trims would also pass on a string that came out too short.
    ASSERT_EQ(blanks.size(), static_cast<std::size_t>(n));
    EXPECT_TRUE(TrimRight(blanks).empty()) << n;
    EXPECT_TRUE(TrimLeft(blanks).empty()) << n;
    EXPECT_TRUE(Trim(blanks).empty()) << n;
  }
}

// A longer argument is cut to 255 characters first: what lies beyond is not
// searched, trimmed or kept.
TEST_F(StringsTest, ArgumentsLongerThan255AreCutFirst) {
  const std::string a255(255, 'a'), a250(250, 'a');
  struct Case {
    const char* what;
    std::string actual;
    std::string expected;
  };
  // The cut decides each result. 100 blanks and 200 characters make 300, of which 255 stay, so
  // TrimLeft returns 155. In the TrimRight row the cut removes the b and five blanks, and the
  // other five are then trimmed. A separator at 261 is gone before the search, while a backslash
  // at 255 is the last character kept.
  const Case cases[] = {
      {"StrAfter: separator at 261", StrAfter(std::string(260, 'a') + ",b", ",").str(), ""},
      {"StrBefore: separator at 261", StrBefore(std::string(260, 'a') + ",b", ",").str(), a255},
      {"StrAfter: empty separator", StrAfter(std::string(300, 'a'), "").str(), a255},
      {"TrimRight: blanks end at 255", TrimRight(a250 + std::string(10, ' ') + "b").str(), a250},
      {"TrimLeft: 100 blanks, then 200 characters",
       TrimLeft(std::string(100, ' ') + std::string(200, 'x')).str(), std::string(155, 'x')},
      {"Trim: blanks up to 255", Trim(std::string(255, ' ') + "x").str(), ""},
      {"DirPart: backslash at 261", DirPart(std::string(260, 'a') + "\\x").str(), ""},
      {"DirPart: backslash at 255", DirPart(std::string(254, 'a') + "\\x").str(),
       std::string(254, 'a') + "\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Each call moves the first field to head and leaves the remainder in rest. The empty field
// between two commas is handed out and the blank before 3 is kept. The loop stops once rest is
// empty, so text ending in a separator would give no final empty field: "a," yields just "a".
TEST_F(StringsTest, StrSplitHandsOutFieldsOneByOne) {
  String rest = "0,15, 3,,$E";
  String head;
  std::string fields;
  while (!rest.empty()) {
    StrSplit(head, rest, ",");
    fields += "[" + head.str() + "]";
  }
  EXPECT_EQ(fields, "[0][15][ 3][][$E]");
}

// Leading blanks, one sign and a $ for hexadecimal are accepted; tabs, trailing blanks and a blank
// after the sign or $ are not. Decimal values must lie in -32768 to 32767. Hexadecimal goes up to
// $FFFF and is read as a signed 16-bit number, so $8000 is -32768 and $FFFF is -1. Leading zeros
// do not count towards that limit, as $0000FFFF shows.
TEST(StrToIntTest, AcceptsOnlyAWholeNumber) {
  struct Case {
    const char* text;
    bool accepted;
    std::int32_t value;
  };
  const Case cases[] = {
      {"14", true, 14},       {" 14", true, 14},
      {"   0", true, 0},      {"$E", true, 14},
      {"$e", true, 14},       {"$0F", true, 15},
      {"+3", true, 3},        {"-1", true, -1},
      {"16", true, 16},       {"007", true, 7},
      {"32767", true, 32767}, {"-32768", true, -32768},
      {"$FFFF", true, -1},    {"$8000", true, -32768},
      {"-$1", true, -1},      {"+$A", true, 10},
      {" -$F", true, -15},    {"$0000FFFF", true, -1},
      {"14 ", false, 0},      {"", false, 0},
      {" ", false, 0},        {"1x", false, 0},
      {"x1", false, 0},       {"$", false, 0},
      {"-$", false, 0},       {"+", false, 0},
      {"-", false, 0},        {"- 1", false, 0},
      {"+-1", false, 0},      {"32768", false, 0},
      {"-32769", false, 0},   {"99999999999", false, 0},
      {"$10000", false, 0},   {"$G", false, 0},
      {"$ E", false, 0},      {"\t14", false, 0},
      {"1.5", false, 0},      {"1,5", false, 0},
      {"0x1F", false, 0},
  };
  for (const Case& c : cases) {
    // A marker that no accepted row yields: after a refusal it must still be there, so the 0 in
    // the refused rows is not compared.
    std::int32_t value = 12345;
    bool accepted = StrToInt(c.text, value);
    EXPECT_EQ(accepted, c.accepted) << "'" << c.text << "'";
    EXPECT_EQ(value, c.accepted ? c.value : 12345) << "'" << c.text << "'";
  }
}

}  // namespace
