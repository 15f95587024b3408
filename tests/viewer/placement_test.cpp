// Where a new frame window opens: beside the current output window, clear of
// the selected button, every vertical and horizontal rule in its order.
#include "viewer/placement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "console/console.h"
#include "platform/screen/memory/memory_backend.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::viewer;

namespace {

struct PlacementCase {
  const char* rule;
  TextRegion current;      // the current window's text region, screen cells
  int cursor_x, cursor_y;  // the cursor, screen cells
  int w, l;
  const char* tag;
  int X1, Y1;
};

// The current region is the interior of a bordered window: border columns
// x1 - 1 and x2 + 1, border rows y1 - 1 and y2 + 1.
const PlacementCase kCases[] = {
    // Vertical rules (horizontal: a small frame beside a window at the left).
    {"full height: top row 1", {2, 5, 20, 10}, 10, 7, 20, 23, "Big", 21, 1},
    {"below: top border on the bottom border row", {2, 10, 20, 14}, 5, 12, 20, 5, "Go", 21, 15},
    {"above: bottom border on the top border row", {2, 15, 20, 20}, 5, 17, 20, 5, "Go", 21, 8},
    {"against the bottom, clear of the button", {2, 3, 20, 20}, 5, 5, 20, 10, "Go", 21, 14},
    {"against the top when the button is low", {2, 3, 20, 20}, 5, 18, 20, 10, "Go", 21, 1},
    {"tall frame, button in the upper half: bottom", {2, 3, 20, 20}, 5, 8, 20, 18, "Go", 21, 6},
    {"tall frame, button in the lower half: top", {2, 3, 20, 20}, 5, 15, 20, 18, "Go", 21, 1},
    // Horizontal rules (vertical: a small frame under a window at the top).
    {"full width: left column 1", {30, 2, 50, 6}, 40, 4, 76, 3, "Wide", 1, 7},
    {"right: left border on the right border column", {10, 2, 30, 6}, 20, 4, 20, 3, "Go", 31, 7},
    {"left: right border on the left border column", {50, 2, 75, 6}, 60, 4, 30, 3, "Go", 16, 7},
    {"against the right edge, clear of the button", {5, 2, 70, 6}, 20, 4, 40, 3, "Go", 37, 7},
    {"column 1 when the button lies right", {5, 2, 70, 6}, 60, 4, 40, 3, "Topics", 1, 7},
    {"wide frame, button centre left of 40: right edge",
     {5, 2, 70, 6},
     30,
     4,
     60,
     3,
     "Alphabet soup",
     17,
     7},
    {"wide frame, button centre right of 40: column 1",
     {5, 2, 70, 6},
     60,
     4,
     60,
     3,
     "Alphabet soup",
     1,
     7},
    // The instructions window: Width 57, LineCount 23, no tag.
    {"instructions: right border at 15", {3, 3, 14, 10}, 8, 5, 57, 23, "", 15, 1},
    {"instructions: left border at 61 or right of it", {70, 3, 78, 10}, 72, 5, 57, 23, "", 9, 1},
    {"instructions: cursor at column 20 or left", {15, 3, 40, 10}, 18, 5, 57, 23, "", 20, 1},
    {"instructions over the whole screen, cursor at column 1",
     {1, 1, 80, 25},
     1,
     1,
     57,
     23,
     "",
     20,
     1},
    {"instructions over the whole screen, cursor right of 61",
     {1, 1, 80, 25},
     65,
     1,
     57,
     23,
     "",
     1,
     1},
    {"instructions over the whole screen, cursor left of 40",
     {1, 1, 80, 25},
     30,
     1,
     57,
     23,
     "",
     20,
     1},
    {"instructions over the whole screen, cursor from 40 to 61",
     {1, 1, 80, 25},
     45,
     1,
     57,
     23,
     "",
     1,
     1},
    {"whole screen, cursor at 20", {1, 1, 80, 25}, 20, 9, 57, 23, "", 20, 1},
    {"whole screen, cursor at 21", {1, 1, 80, 25}, 21, 9, 57, 23, "", 20, 1},
    {"whole screen, cursor at 39", {1, 1, 80, 25}, 39, 9, 57, 23, "", 20, 1},
    {"whole screen, cursor at 40", {1, 1, 80, 25}, 40, 9, 57, 23, "", 1, 1},
    {"whole screen, cursor at 62", {1, 1, 80, 25}, 62, 9, 57, 23, "", 1, 1},
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.rule;
}

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, PlacesTheNewWindow) {
  const PlacementCase& c = GetParam();
  MemoryBackend backend;
  InitConsole(&backend);
  ASSERT_TRUE(SetTextRegion(c.current.x1, c.current.y1, c.current.x2, c.current.y2));
  GotoXY(c.cursor_x - c.current.x1 + 1, c.cursor_y - c.current.y1 + 1);
  ASSERT_EQ(WhereX(), c.cursor_x - c.current.x1 + 1);
  std::uint8_t x1 = 0, y1 = 0;
  PlaceFrameWindow(static_cast<std::uint8_t>(c.w), static_cast<std::uint8_t>(c.l), c.tag, x1, y1);
  EXPECT_EQ(x1, c.X1) << c.rule;
  EXPECT_EQ(y1, c.Y1) << c.rule;
}

std::string CaseName(const ::testing::TestParamInfo<PlacementCase>& info) {
  std::string name;
  for (const char* p = info.param.rule; *p != '\0'; ++p) {
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Rules, PlacementTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
