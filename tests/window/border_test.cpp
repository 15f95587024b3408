// Border drawing: which character and attribute lands in each border cell,
// where titles and footers start, and how they are cut.
#include <string>
#include <vector>

#include "platform/screen/snapshot.h"
#include "tests/support/golden.h"
#include "tests/window/window_fixture.h"
#include "window/screen.h"

using namespace lf::platform;
using namespace lf::window;

namespace {

// Draws window borders and reads the screen back, checking characters, attributes and the cells a
// border must leave alone. A table of rectangles with their expected rows drives the first test,
// which starts the units again for each case so that no earlier border is counted against it.
// Attributes are checked on one small box, the style strings by themselves, and a last screen
// joining styles and alignments is compared with golden files. The three attributes differ from
// each other and from 0x07, which untouched cells hold, so a mix-up shows.
constexpr std::uint8_t kBorderAttr = 0x1E, kTitleAttr = 0x1A, kFooterAttr = 0x1B;

struct BorderCase {
  const char* name;
  // Corners are inclusive and count from 1, so x1 = 3 and x2 = 7 make rows of five characters.
  std::uint8_t x1, y1, x2, y2;
  // Characters run clockwise from the top left corner: corner, top, corner, right side, corner,
  // bottom, corner, left side. When the string is shorter, its last character serves for the rest.
  const char* border;
  std::string title, footer;
  // 0 is left, 1 centred, 2 right.
  std::uint8_t title_align, footer_align;
  std::vector<std::string> rows;  // the rectangle's characters, top row first
};

// The top line of the same border between corners or title; n must not be negative.
std::string Fill(int n) {
  return std::string(n, '-');
}
// The bottom line of the border "1-3|5_7|" over w cells.
std::string Bottom(int w) {
  // The corners take two of the cells, so w must be at least 2: Bottom(8) is 7, six underscores,
  // 5.
  return "7" + std::string(w - 2, '_') + "5";
}

// Text stays between the corners, in cells 2 to W - 1. Centred text starts after (W - length) / 2
// cells: 14 in 56 leaves 21 before it, and 2 in 7 leaves 2 before and 3 after. Right-aligned text
// ends at W - 1, and a start that would fall before cell 2 is moved there and the end cut.
const BorderCase kCases[] = {
    {"all eight positions", 3, 2, 7, 4, "12345678", "", "", 0, 0, {"12223", "8   4", "76665"}},
    {"one character draws every cell",
     1,
     1,
     6,
     4,
     "*",
     "",
     "",
     0,
     0,
     {"******", "*    *", "*    *", "******"}},
    {"two characters: the corner, then the second everywhere",
     1,
     1,
     6,
     3,
     "AB",
     "",
     "",
     0,
     0,
     {"ABBBBB", "B    B", "BBBBBB"}},
    {"empty border draws blanks", 2, 2, 5, 4, "", "", "", 0, 0, {"    ", "    ", "    "}},
    {"one column: corners 3 and 5, the right side between",
     40,
     5,
     40,
     8,
     "12345678",
     "T",
     "F",
     0,
     0,
     {"3", "4", "4", "5"}},
    {"one row: only the bottom line",
     10,
     12,
     17,
     12,
     "12345678",
     "TITLE",
     "FOO",
     0,
     0,
     {"7FOO6665"}},
    {"one cell", 80, 25, 80, 25, "12345678", "", "", 0, 0, {"5"}},
    {"two columns: no room for a title",
     1,
     1,
     2,
     3,
     "12345678",
     "T",
     "F",
     0,
     0,
     {"13", "84", "75"}},
    {"centred 14 in 56 columns: cells 22 to 35",
     1,
     1,
     56,
     2,
     "1-3|5_7|",
     "ABCDEFGHIJKLMN",
     "",
     1,
     0,
     {"1" + Fill(20) + "ABCDEFGHIJKLMN" + Fill(20) + "3", Bottom(56)}},
    {"centred with an odd surplus: the extra cell on the right",
     1,
     1,
     7,
     2,
     "1-3|5_7|",
     "AB",
     "",
     1,
     0,
     {"1-AB--3", Bottom(7)}},
    {"right-aligned 10 in 20 columns: cells 10 to 19",
     1,
     1,
     20,
     2,
     "1-3|5_7|",
     "ABCDEFGHIJ",
     "",
     2,
     0,
     {"1" + Fill(8) + "ABCDEFGHIJ3", Bottom(20)}},
    {"left-aligned title cut before the corner",
     1,
     1,
     8,
     2,
     "1-3|5_7|",
     "ABCDEFGHIJ",
     "",
     0,
     0,
     {"1ABCDEF3", Bottom(8)}},
    {"right-aligned W - 1 characters start at cell 2",
     1,
     1,
     8,
     2,
     "1-3|5_7|",
     "ABCDEFG",
     "",
     2,
     0,
     {"1ABCDEF3", Bottom(8)}},
    {"centred far too long: cut from cell 2",
     1,
     1,
     8,
     2,
     "1-3|5_7|",
     std::string(20, 'X'),
     "",
     1,
     0,
     {"1XXXXXX3", Bottom(8)}},
    {"right-aligned far too long: cut from cell 2",
     1,
     1,
     8,
     2,
     "1-3|5_7|",
     "ABCDEFGHIJKL",
     "",
     2,
     0,
     {"1ABCDEF3", Bottom(8)}},
    {"footers align like titles",
     1,
     1,
     8,
     3,
     "12345678",
     "",
     "XY",
     0,
     2,
     {"12222223", "8      4", "76666XY5"}},
    {"centred footer", 1, 1, 9, 2, "12345678", "", "XYZ", 0, 1, {"122222223", "766XYZ665"}},
};

class BorderTest : public WindowTest {};

TEST_F(BorderTest, DrawsEachCellOfTheRectangle) {
  for (const BorderCase& c : kCases) {
    SCOPED_TRACE(c.name);
    StartUnits();
    DrawWindowBorder(c.x1, c.y1, c.x2, c.y2, c.border, c.title, c.footer, c.title_align,
                     c.footer_align, kBorderAttr, kTitleAttr, kFooterAttr);
    const int w = c.x2 - c.x1 + 1;
    // Stops before the loop below could index past the expected rows.
    ASSERT_EQ(c.rows.size(), static_cast<std::size_t>(c.y2 - c.y1 + 1));
    for (int y = c.y1; y <= c.y2; ++y) {
      EXPECT_EQ(CellChars(c.x1, y, w), c.rows[y - c.y1]) << "row " << y;
    }
    // Nothing outside the rectangle and no interior cell is touched.
    int touched = 0;
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) {
        // In a rectangle one or two cells wide or high every cell is on the border, so none counts
        // as interior.
        bool on_border = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2 &&
                         (x == c.x1 || x == c.x2 || y == c.y1 || y == c.y2);
        // Seen by attribute alone; counting gives one failure for a case instead of one for each
        // cell.
        if (!on_border && CellAttr(x, y) != 0x07) ++touched;
      }
    }
    EXPECT_EQ(touched, 0);
  }
}

TEST_F(BorderTest, TitleFooterAndBorderCellsTakeTheirOwnAttributes) {
  DrawWindowBorder(1, 1, 8, 3, "", "AB", "C", 0, 2, kBorderAttr, kTitleAttr, kFooterAttr);
  // Left-aligned AB takes cells 2 and 3; right-aligned C takes cell 7, just before the corner.
  const std::uint8_t top[] = {kBorderAttr, kTitleAttr,  kTitleAttr,  kBorderAttr,
                              kBorderAttr, kBorderAttr, kBorderAttr, kBorderAttr};
  const std::uint8_t bottom[] = {kBorderAttr, kBorderAttr, kBorderAttr, kBorderAttr,
                                 kBorderAttr, kBorderAttr, kFooterAttr, kBorderAttr};
  for (int x = 1; x <= 8; ++x) {
    EXPECT_EQ(CellAttr(x, 1), top[x - 1]) << "top cell " << x;
    EXPECT_EQ(CellAttr(x, 3), bottom[x - 1]) << "bottom cell " << x;
  }
  EXPECT_EQ(CellAttr(1, 2), kBorderAttr);
  EXPECT_EQ(CellAttr(8, 2), kBorderAttr);
  EXPECT_EQ(CellAttr(4, 2), 0x07) << "the interior is not the border's";
  EXPECT_EQ(CellChars(1, 1, 8), " AB     ") << "an empty border is blank";
}

TEST_F(BorderTest, TheFiveBorderStyles) {
  const char* kExpected[] = {
      "        ",
      "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3",
      "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA",
      "\xD6\xC4\xB7\xBA\xBD\xC4\xD3\xBA",
      "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3",
  };
  for (std::uint8_t style = 0; style <= 4; ++style) {
    // The cast prints the style as a number, since a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(BorderString(style), kExpected[style]) << "style " << int{style};
  }
  EXPECT_EQ(BorderString(5), kExpected[0]) << "unknown styles are blank";
  EXPECT_EQ(BorderString(255), kExpected[0]);
}

// The styles as the reader sees them, with titles and footers in each place.
TEST_F(BorderTest, StylesOnTheScreen) {
  const char* kAlign[] = {"Left", "Centred", "Right"};
  for (std::uint8_t style = 1; style <= 4; ++style) {
    // Boxes 18 wide start at columns 2, 22, 42 and 62, leaving two columns between them; the last
    // ends at 79.
    const auto x1 = static_cast<std::uint8_t>(2 + (style - 1) * 20);
    // Each text names its own alignment. Style 1 has a centred title and a right footer, style 2
    // right and left, style 3 left and centred, and style 4 repeats style 1.
    DrawWindowBorder(x1, 2, static_cast<std::uint8_t>(x1 + 17), 8, BorderString(style),
                     kAlign[style % 3], kAlign[(style + 1) % 3], style % 3, (style + 1) % 3,
                     kBorderAttr, kTitleAttr, kFooterAttr);
  }
  // Blank characters show only through their attribute, so this band needs one unlike the
  // background.
  DrawWindowBorder(2, 10, 79, 12, BorderString(0), "Blank band", "", 1, 0, 0x70, 0x70, 0x70);
  DrawWindowBorder(2, 14, 2, 16, BorderString(2), "", "", 0, 0, kBorderAttr, 0, 0);
  DrawWindowBorder(5, 14, 30, 14, BorderString(1), "", "One row", 1, 1, kBorderAttr, 0, 0);
  ExpectGolden("window/border_styles.txt", ScreenText());
  ExpectGolden("window/border_styles_attributes.txt", ScreenAttributes());
}

}  // namespace
