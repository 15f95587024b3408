// Opening, selecting and closing windows: the screen put back cell for cell,
// the text region each window gets, and the cursor and attribute that travel
// with every switch.
#include "console/console.h"
#include "platform/screen/snapshot.h"
#include "tests/support/golden.h"
#include "tests/window/window_fixture.h"
#include "window/screen.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;

namespace {

class OpenCloseTest : public WindowTest {};

bool SameRegion(TextRegion a, TextRegion b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The three rectangles share columns 30 to 40 of rows 12 to 15, so there each window covers cells
// of both earlier ones. Closing in reverse order must uncover them layer by layer.
TEST_F(OpenCloseTest, ThreeOverlappingWindowsClosedInReverseLeaveTheScreenAsBefore) {
  FillScreenPattern();
  const std::vector<std::uint8_t> original = VideoCells();
  DefineWindow(1, 5, 3, 50, 15, 0x1F, BorderString(1), 0x1E, "First", 0x1A, 1, "", 0, 0, 7, "", 0);
  DefineWindow(2, 30, 8, 70, 20, 0x2F, BorderString(2), 0x2E, "Second", 0x2A, 0, "End", 0x2B, 2, 7,
               "", 0);
  DefineWindow(3, 1, 12, 40, 25, 0x4F, BorderString(4), 0x4E, "Third", 0x4A, 2, "", 0, 0, 7, "", 0);
  std::vector<std::vector<std::uint8_t>> after_open;
  for (std::uint8_t n = 1; n <= 3; ++n) {
    OpenWindow(n);
    ASSERT_EQ(WindowError(), 0);
    // The 69 characters are wider than any of the three interiors (44, 39 and 38 columns), so the
    // text wraps in each window.
    WriteLn("Text written into the window, long enough to wrap around at its edge.");
    // Taken after the text is written, so closing the next window has to bring back this window's
    // text as well as its border. Index 0 belongs to Window 1.
    after_open.push_back(VideoCells());
  }
  ExpectGolden("window/three_windows.txt", ScreenText());

  CloseWindow(3);
  EXPECT_TRUE(VideoCells() == after_open[1]) << "closing 3 uncovers 2 as it was";
  CloseWindow(2);
  EXPECT_TRUE(VideoCells() == after_open[0]) << "closing 2 uncovers 1 as it was";
  CloseWindow(1);
  EXPECT_EQ(WindowError(), 0);
  EXPECT_TRUE(VideoCells() == original) << "the screen differs from before the first window";
  EXPECT_EQ(CurrentWindowNumber(), 0);
}

TEST_F(OpenCloseTest, ReopeningSavesTheCellsBeneathAfresh) {
  FillScreenPattern();
  const std::vector<std::uint8_t> original = VideoCells();
  Define(1, 20, 5, 60, 12, woClear | woSave | woBorder, BorderString(2), "Again");
  OpenWindow(1);
  Write("first visit");
  CloseWindow(1);
  EXPECT_TRUE(VideoCells() == original);

  // Cell 30,8 lies inside the rectangle 20 to 60 by 5 to 12, so the second opening covers this
  // text. A copy of the cells kept from the first opening would bring the old pattern back at the
  // second close.
  GotoXY(30, 8);  // Window 0 writes under where the window will be
  Write("changed beneath");
  const std::vector<std::uint8_t> changed = VideoCells();
  OpenWindow(1);
  EXPECT_EQ(WindowError(), 0);
  EXPECT_NE(CellChars(30, 8, 15), "changed beneath");
  CloseWindow(1);
  EXPECT_TRUE(VideoCells() == changed);
}

TEST_F(OpenCloseTest, AWindowWithoutSaveLeavesItsImage) {
  Define(1, 1, 1, 10, 3, woBorder);
  OpenWindow(1);
  CloseWindow(1);
  EXPECT_EQ(WindowError(), 0);
  // Ten columns: the corner 1, eight times the top edge 2, and the corner 3. Without woSave there
  // is nothing to put back, yet the window still counts as closed with State 0.
  EXPECT_EQ(CellChars(1, 1, 10), "1222222223");
  EXPECT_EQ(WindowDescriptor(1)->State, 0);
}

// The text region after opening and after selecting again.
TEST_F(OpenCloseTest, TextRegionFollowsTheOptions) {
  // The region shrinks by one cell on every side when the window has a border, no border text, and
  // at least three rows and three columns: 10 to 30 by 5 to 15 becomes 11 to 29 by 6 to 14. In the
  // other cases it is the whole rectangle.
  const struct {
    const char* name;
    std::uint8_t x1, y1, x2, y2, options;
    TextRegion region;
  } kCases[] = {
      {"bordered: the interior", 10, 5, 30, 15, woBorder | woClear | woSave, {11, 6, 29, 14}},
      {"border text: the whole rectangle", 10, 5, 30, 15, 15, {10, 5, 30, 15}},
      {"no border", 10, 5, 30, 15, woClear | woSave, {10, 5, 30, 15}},
      {"border text without border", 10, 5, 30, 15, woBorderText | woClear, {10, 5, 30, 15}},
      {"three by three: one interior cell", 10, 5, 12, 7, woBorder, {11, 6, 11, 6}},
      {"bordered two rows: the whole rectangle", 10, 5, 30, 6, woBorder | woClear, {10, 5, 30, 6}},
      {"bordered two columns: the whole rectangle",
       10,
       5,
       11,
       15,
       woBorder | woClear,
       {10, 5, 11, 15}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StartUnits();
    Define(1, c.x1, c.y1, c.x2, c.y2, c.options);
    OpenWindow(1);
    ASSERT_EQ(WindowError(), 0);
    EXPECT_TRUE(SameRegion(GetTextRegion(), c.region));
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 1);
    // Going to Window 0 and back shows that selecting works out the same region as opening did,
    // and not just that the region was left in place.
    SelectWindow(0);
    EXPECT_TRUE(SameRegion(GetTextRegion(), TextRegion{1, 1, 80, 25}));
    SelectWindow(1);
    EXPECT_TRUE(SameRegion(GetTextRegion(), c.region));
  }
}

TEST_F(OpenCloseTest, BorderTextWindowWritesOverItsBorder) {
  Define(1, 1, 1, 80, 3, 15, BorderString(2), "Heading");
  OpenWindow(1);
  Write("LFX");
  // The region starts at the border's corner, and the title starts right beside it in column 2.
  // LFX therefore replaces the corner, the H and the e; \xCD is the double horizontal line of
  // CP437 that follows the title.
  EXPECT_EQ(CellChars(1, 1, 9), "LFXading\xCD");
}

// Bordered windows without an interior draw their border and clear nothing,
// neither inside nor in the window that was current.  Only a window of three
// rows or more takes its attribute, as any cleared window does.
TEST_F(OpenCloseTest, BorderedWindowWithoutInteriorClearsNothing) {
  const struct {
    const char* name;
    std::uint8_t x1, y1, x2, y2;
    std::uint8_t attr;  // the current attribute afterwards
  } kCases[] = {
      {"two rows", 10, 5, 30, 6, 0x5A},
      {"two columns", 10, 5, 11, 15, 0x1F},
      {"one column", 10, 5, 10, 15, 0x1F},
      {"one row", 10, 5, 30, 5, 0x5A},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StartUnits();
    FillScreenPattern();
    SetTextAttr(0x5A);
    // Taken with the pattern in place and before the window exists, so a clear of the current
    // window's region would show as a difference.
    const std::vector<std::uint8_t> before = VideoCells();
    Define(1, c.x1, c.y1, c.x2, c.y2, woBorder | woClear | woSave);
    OpenWindow(1);
    ASSERT_EQ(WindowError(), 0);
    EXPECT_EQ(TextAttr(), c.attr);
    const std::vector<std::uint8_t> after = VideoCells();
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) {
        // With at most two rows or two columns every cell of the rectangle lies on an edge, so the
        // test for the border is simply a test for the rectangle.
        const bool on_border = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
        const int i = (y - 1) * 160 + (x - 1) * 2;
        if (!on_border) {
          ASSERT_TRUE(before[i] == after[i] && before[i + 1] == after[i + 1])
              << "cell " << x << "," << y << " changed";
        } else {
          // 0x1E is the border attribute that Define passes. A cell cleared with the window's own
          // attribute would hold 0x1F instead.
          ASSERT_EQ(after[i + 1], 0x1E) << "cell " << x << "," << y << " is border";
        }
      }
    }
  }
}

TEST_F(OpenCloseTest, ClearingFillsTheInteriorWithTheWindowAttribute) {
  FillScreenPattern();
  Define(1, 10, 5, 20, 8, woBorder | woClear | woSave);
  OpenWindow(1);
  EXPECT_EQ(TextAttr(), 0x1F);
  for (int y = 6; y <= 7; ++y) {
    EXPECT_EQ(CellChars(11, y, 9), std::string(9, ' '));
    for (int x = 11; x <= 19; ++x) EXPECT_EQ(CellAttr(x, y), 0x1F);
  }
  // The expected letter follows FillScreenPattern: column 9 of row 6 is cell 5 * 80 + 8 = 408, and
  // 408 % 26 = 18 gives 's'.
  EXPECT_EQ(CellChars(9, 6, 1), std::string(1, static_cast<char>('a' + (5 * 80 + 8) % 26)))
      << "left of the window stays";
}

TEST_F(OpenCloseTest, WithoutClearTheInteriorAndAttributeStay) {
  FillScreenPattern();
  SetTextAttr(0x4E);
  // Read before the window is opened, as the later comparison needs the cells that lay there
  // beforehand.
  const std::string inside = CellChars(11, 6, 9);
  Define(1, 10, 5, 20, 8, woBorder | woSave);
  OpenWindow(1);
  EXPECT_EQ(TextAttr(), 0x4E);
  EXPECT_EQ(CellChars(11, 6, 9), inside);
}

TEST_F(OpenCloseTest, SwitchesCarryCursorAndAttribute) {
  // Each window gets its own cursor and attribute in this test, so a value restored from the wrong
  // window shows. Cursor positions are relative to the window's region.
  GotoXY(5, 7);
  SetTextAttr(0x1E);
  Define(1, 10, 5, 70, 15, woBorder | woClear | woSave);
  Define(2, 20, 10, 60, 20, woBorder | woClear | woSave);
  OpenWindow(1);
  GotoXY(3, 2);
  SetTextAttr(0x4F);
  // Opening is a switch too: it has to store 3,2 and 0x4F for Window 1 before Window 2 takes over.
  OpenWindow(2);
  GotoXY(6, 4);
  SetTextAttr(0x3A);

  SelectWindow(1);
  EXPECT_EQ(WindowError(), 0);
  EXPECT_EQ(CurrentWindowNumber(), 1);
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(TextAttr(), 0x4F);

  SelectWindow(1);  // the current window again: nothing moves
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(TextAttr(), 0x4F);

  SelectWindow(0);
  EXPECT_EQ(WhereX(), 5);
  EXPECT_EQ(WhereY(), 7);
  EXPECT_EQ(TextAttr(), 0x1E);
  // Window 0 gets new values in place of 5,7 and 0x1E. The next switch away must store these, or
  // the close at the end would bring back the old ones.
  GotoXY(8, 9);
  SetTextAttr(0x2C);

  // Closing a window that is not current leaves everything alone.
  CloseWindow(1);
  EXPECT_EQ(WindowError(), 0);
  EXPECT_EQ(CurrentWindowNumber(), 0);
  EXPECT_EQ(WhereX(), 8);
  EXPECT_EQ(WhereY(), 9);
  EXPECT_EQ(TextAttr(), 0x2C);

  SelectWindow(2);
  EXPECT_EQ(WhereX(), 6);
  EXPECT_EQ(WhereY(), 4);
  EXPECT_EQ(TextAttr(), 0x3A);

  // Closing the current one: Window 0 as it was when Window 2 took over.
  CloseWindow(2);
  EXPECT_EQ(WindowError(), 0);
  EXPECT_EQ(CurrentWindowNumber(), 0);
  EXPECT_TRUE(SameRegion(GetTextRegion(), TextRegion{1, 1, 80, 25}));
  EXPECT_EQ(WhereX(), 8);
  EXPECT_EQ(WhereY(), 9);
  EXPECT_EQ(TextAttr(), 0x2C);
  EXPECT_EQ(WindowDescriptor(2)->State, 0);
}

// Window 0's region shrinks with the screen-size refresh; a cursor saved
// outside it comes back at the top-left cell.
TEST_F(OpenCloseTest, SavedCursorOutsideTheRegionComesBackAtTopLeft) {
  // The definition that follows takes Window 0's size from this region, 20 by 5.
  SetTextRegion(1, 1, 20, 5);
  Define(1, 1, 1, 10, 3, woSave);
  // Widens the console's region without telling Window 0, whose size is not read again while a
  // window is defined. This allows a cursor position that its stored rectangle does not contain.
  SetTextRegion(1, 1, 80, 25);
  GotoXY(60, 20);
  // Stores 60,20 as Window 0's cursor. Closing returns to the 20 by 5 region, where that cell does
  // not exist, so the cursor goes to 1,1.
  OpenWindow(1);
  CloseWindow(1);
  EXPECT_TRUE(SameRegion(GetTextRegion(), TextRegion{1, 1, 20, 5}));
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
}

}  // namespace
