// Showing frames: the first frame centred, frame windows placed beside the
// path, the fill rule for text lines, the buttons in their colours, and the
// results of runs that show nothing.
#include "console/cursor.h"
#include "platform/screen/bios.h"
#include "tests/viewer/display_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::viewer;

namespace viewer_test {
namespace {

std::string BlankScreen() {
  std::string screen;
  for (int row = 0; row < 25; ++row) screen += std::string(80, ' ') + "\n";
  return screen;
}

// A frame of one line with a button at its end, leading to `next`.
Frame Step(const std::string& tag, const std::string& next) {
  return {tag, {"Go \\" + next + "\\"}};
}

TEST_F(DisplayTest, FirstFrameIsCentredWithTitleFooterAndButtons) {
  WriteHypertext("DEMO", {{"Welcome", {"Welcome to the demo.", "See \\Topics\\ or \\Index\\."}},
                          {"Topics", {"Topics."}},
                          {"Index", {"Index."}}});
  EXPECT_EQ(Run(), kInputExhaustedCode);
  ExpectGolden("viewer/first_frame.txt", ScreenText());

  // Width 21 (the tag's 7 + 14), two lines: (80 - 25) div 2 + 1 = 28 and
  // (25 - 4) div 2 + 1 = 11.
  const WDR* w = WindowDescriptor(1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->X1, 28);
  EXPECT_EQ(w->Y1, 11);
  EXPECT_EQ(w->X2, 52);
  EXPECT_EQ(w->Y2, 14);
  EXPECT_EQ(w->Title.view(), " Welcome [Frame 1] ");
  EXPECT_EQ(w->Footer.view(), " Press H for Help ");
  EXPECT_EQ(w->Tag.view(), "Welcome");
  EXPECT_EQ(w->ItemCount, 2);

  // Text in the text colours, the border in the border colours, the first
  // button under the highlighter, the second in the button colours.
  EXPECT_EQ(AttrAt(30, 12), Attr(kColors.TextFore, kColors.TextBack));
  EXPECT_EQ(AttrAt(28, 11), Attr(kColors.BorderFore, kColors.BorderBack));
  EXPECT_EQ(AttrAt(30 + 4, 13), Attr(kColors.SelectedFore, kColors.SelectedBack));  // "Topics"
  EXPECT_EQ(AttrAt(30 + 14, 13), Attr(kColors.ButtonFore, kColors.ButtonBack));     // "Index"
  EXPECT_EQ(AttrAt(30 + 10, 13), Attr(kColors.TextFore, kColors.TextBack));         // " or "
}

TEST_F(DisplayTest, ItemTableHoldsTheButtonsInTheirOrder) {
  WriteHypertext("DEMO", {{"Start", {"\\One\\ \\Two\\", "", "and \\Three\\"}},
                          {"One", {"1"}},
                          {"Two", {"2"}},
                          {"Three", {"3"}}});
  EXPECT_EQ(Run(), kInputExhaustedCode);
  ASSERT_EQ(WindowItemCount(1), 3);
  const ButtonItem* items = WindowItems(1);
  const struct {
    const char* target;
    int column, line, record;
  } expected[] = {{"One", 1, 1, 7}, {"Two", 5, 1, 9}, {"Three", 5, 3, 11}};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(items[j].Target.view(), expected[j].target);
    EXPECT_EQ(items[j].Column, expected[j].column);
    EXPECT_EQ(items[j].Line, expected[j].line);
    EXPECT_EQ(items[j].TargetRecord, expected[j].record);
    EXPECT_EQ(items[j].ButtonFore, kColors.ButtonFore);
    EXPECT_EQ(items[j].SelectedBack, kColors.SelectedBack);
  }
  EXPECT_EQ(WindowChoice(1), 0);
}

TEST_F(DisplayTest, FullSizeFrameFillsTheScreenWithoutScrolling) {
  Frame big{"Big", {}};
  for (int n = 1; n <= 23; ++n) big.lines.push_back("Line " + std::to_string(n));
  big.lines.back() = std::string(71, '=') + " last";  // exactly Width long
  WriteHypertext("DEMO", {{"Start", {"Open the \\Big\\ one"}}, big});
  Keys("\r");
  EXPECT_EQ(Run(), kInputExhaustedCode);
  ExpectGolden("viewer/full_size_frame.txt", ScreenText());
  const WDR* w = WindowDescriptor(2);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->X1, 1);
  EXPECT_EQ(w->Y1, 1);
  EXPECT_EQ(w->X2, 80);
  EXPECT_EQ(w->Y2, 25);
  // The first line stays on the first interior row; the bottom-right
  // interior cell is never written.
  EXPECT_TRUE(ScreenRow(2).starts_with("\u2502 Line 1 ")) << ScreenRow(2);
  EXPECT_TRUE(ScreenRow(24).ends_with("last \u2502")) << ScreenRow(24);
}

TEST_F(DisplayTest, FullSizeFirstFrameOpensAtTheTopLeft) {
  Frame big{"Big", {}};
  for (int n = 1; n <= 23; ++n) big.lines.push_back("Line " + std::to_string(n));
  big.width = 76;
  WriteHypertext("DEMO", {big});
  EXPECT_EQ(Run(), kInputExhaustedCode);
  const WDR* w = WindowDescriptor(1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->X1, 1);
  EXPECT_EQ(w->Y1, 1);
  EXPECT_EQ(w->X2, 80);
  EXPECT_EQ(w->Y2, 25);
}

TEST_F(DisplayTest, ChainOfSmallFramesOpensDiagonally) {
  WriteHypertext("DEMO", {{"Start", {"Begin the tour here" + std::string(41, ' ') + "\\B\\"}},
                          Step("B", "C"),
                          Step("C", "D"),
                          Step("D", "E"),
                          {"E", {"The end."}}});
  Keys("\r\r\r\r");
  EXPECT_EQ(Run(), kInputExhaustedCode);
  ExpectGolden("viewer/diagonal_chain.txt", ScreenText());
  ASSERT_EQ(OpenLevel(), 5);
  // From the third frame on, each window's top-left corner lies on the
  // previous window's bottom-right corner.
  for (int n = 3; n <= 5; ++n) {
    const WDR* previous = WindowDescriptor(static_cast<std::uint8_t>(n - 1));
    const WDR* w = WindowDescriptor(static_cast<std::uint8_t>(n));
    EXPECT_EQ(w->X1, previous->X2) << n;
    EXPECT_EQ(w->Y1, previous->Y2) << n;
  }
  EXPECT_EQ(WindowDescriptor(5)->Title.view(), " E [Frame 5] ");
}

TEST_F(DisplayTest, FrameTooTallForBelowOpensAbove) {
  Frame tall{"Tall", {}};
  for (int n = 1; n <= 12; ++n) tall.lines.push_back("Tall line " + std::to_string(n));
  Frame middle{"Middle", {"\\Tall\\"}};
  for (int n = 2; n <= 8; ++n) middle.lines.push_back("Middle line " + std::to_string(n));
  WriteHypertext("DEMO", {{"Start", {"To the \\Middle\\"}}, middle, tall});
  Keys("\r\r");
  EXPECT_EQ(Run(), kInputExhaustedCode);
  ExpectGolden("viewer/opens_above.txt", ScreenText());
  const WDR* middle_window = WindowDescriptor(2);
  const WDR* tall_window = WindowDescriptor(3);
  ASSERT_NE(tall_window, nullptr);
  EXPECT_EQ(tall_window->Y2, middle_window->Y1);
  EXPECT_EQ(tall_window->Y1, 1);
}

TEST_F(DisplayTest, LargeFrameIsPushedAgainstTheScreenEdges) {
  Frame large{"Large", {}};
  for (int n = 1; n <= 18; ++n) large.lines.push_back("Large line " + std::to_string(n));
  large.width = 60;
  WriteHypertext("DEMO", {{"Start", {"Go \\Large\\"}}, large});
  Keys("\r");
  EXPECT_EQ(Run(), kInputExhaustedCode);
  ExpectGolden("viewer/pushed_to_edges.txt", ScreenText());
  const WDR* w = WindowDescriptor(2);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->X2, 80);
  EXPECT_EQ(w->Y1, 1);
}

TEST_F(DisplayTest, FrameWithoutTagHasNoTitle) {
  WriteHypertext("DEMO", {{"", {"An unnamed first frame."}}});
  EXPECT_EQ(Run(), kInputExhaustedCode);
  EXPECT_TRUE(WindowDescriptor(1)->Title.empty());
  EXPECT_EQ(WindowDescriptor(1)->X2 - WindowDescriptor(1)->X1 + 1, 23 + 4);
}

TEST_F(DisplayTest, FrameWithoutTextLinesShowsItsBorderOnly) {
  WriteHypertext("DEMO", {{"Start", {"\\Empty\\"}}, {"Empty", {}}});
  ScreenAfter([&] { Keys("\r"); });
  ExpectGolden("viewer/frame_without_lines.txt", ScreenText());
  const WDR* w = WindowDescriptor(2);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Y2, w->Y1 + 1);
  EXPECT_EQ(w->X2 - w->X1 + 1, 5 + 14 + 4);
  // Its instructions, and the back-up from it.
  ScreenAfter([&] { Keys("\rh"); });
  EXPECT_NE(WindowDescriptor(255), nullptr);
  ScreenAfter([&] { Keys("\rhx\b"); });
  EXPECT_EQ(OpenLevel(), 1);
}

TEST_F(DisplayTest, NamedFirstFrameIsFoundInAnyLetterCase) {
  WriteHypertext("DEMO", {{"Start", {"First"}}, {"Second One", {"Here."}}});
  EXPECT_EQ(Run("second one"), kInputExhaustedCode);
  EXPECT_EQ(WindowDescriptor(1)->Title.view(), " Second One [Frame 1] ");
}

TEST_F(DisplayTest, RunsThatShowNothing) {
  struct Case {
    const char* what;
    double version;
    const char* name;
    int heap_fail;  // the n-th allocation fails, 0 for none
    int expected;
  } cases[] = {
      {"frame not in the index", 1.2, "Nowhere", 0, errFrameNotFound},
      {"database from a newer compiler", 1.31, "", 0, errDatabaseVersion},
      {"version 1.3 (named buttons) is read", 1.3, "", 0, 0},
      {"version 1.21 is still read", 1.21, "", 0, 0},
      {"index does not fit the heap", 1.2, "Second", 2, errIndexMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    database.Close();
    index.Close();
    StartUnits(kDefaultHeapSize);
    index_list = nullptr;
    WriteHypertext("DEMO", {{"Start", {"First"}}, {"Second", {"Here."}}}, c.version);
    if (c.expected == 0) Keys("\x1b");
    HeapFailAfter(c.heap_fail);
    EXPECT_EQ(Run(c.name), c.expected);
    HeapFailAfter(0);
    EXPECT_EQ(result, c.expected);
    if (c.expected != 0) {
      EXPECT_EQ(ScreenText(), BlankScreen());
    }
  }
}

TEST_F(DisplayTest, FirstFrameWithoutMemoryEndsTheRunWithNothingDrawn) {
  // Room for the Reserve, but then less than a frame needs.
  StartUnits(ReserveSize + 4000);
  WriteHypertext("DEMO", {{"Start", {"First"}}});
  EXPECT_EQ(Run(), errReserveMemory);
  EXPECT_EQ(result, errReserveMemory);
  EXPECT_EQ(ScreenText(), BlankScreen());
  EXPECT_EQ(WindowDescriptor(254), nullptr);
}

TEST_F(DisplayTest, NoRoomForTheReserve) {
  StartUnits(ReserveSize);
  WriteHypertext("DEMO", {{"Start", {"First"}}});
  EXPECT_EQ(Run(), errReserveMemory);
  EXPECT_EQ(result, errReserveMemory);
  EXPECT_EQ(ScreenText(), BlankScreen());
}

TEST_F(DisplayTest, EmptyFirstFrameNameNeverReadsTheIndex) {
  WriteHypertext("DEMO", {{"Start", {"First"}}});
  dir.Write("DEMO.HYX", "");  // an empty index cannot even be read once
  Keys("\x1b");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(index_list, nullptr);

  Keys("\x1b");
  EXPECT_EQ(Again("Start"), ioReadError);  // read past the end of the index
}

TEST_F(DisplayTest, SecondRunUsesTheIndexAlreadyLoaded) {
  WriteHypertext("DEMO", {{"Start", {"First"}}, {"Second", {"Here."}}});
  Keys("\x1b");
  EXPECT_EQ(Run("second"), 0);
  ASSERT_NE(index_list, nullptr);
  const IndexNode* loaded = index_list;
  const std::size_t free_after_first = MemAvail();

  Keys("\x1b");
  EXPECT_EQ(Again("start"), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(index_list, loaded);
  // The second run took a Reserve of its own and no second index list.
  EXPECT_EQ(free_after_first - MemAvail(), ReserveSize);
}

TEST_F(DisplayTest, CallersAttributeAndCursorComeBack) {
  WriteHypertext("DEMO", {{"Start", {"\\Next\\"}}, {"Next", {"Here."}}});
  SetTextAttr(0x1E);
  GotoXY(5, 7);
  Keys("\r\x1b\x1b");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(TextAttr(), 0x1E);
  EXPECT_EQ(WhereX(), 5);
  EXPECT_EQ(WhereY(), 7);
  EXPECT_EQ(OpenLevel(), 0);
  EXPECT_EQ(ScreenText(), BlankScreen());
  // The cursor has its normal shape again (a colour display).
  EXPECT_EQ(BiosCursorShape().start, 6);
  EXPECT_EQ(BiosCursorShape().end, 7);
}

TEST_F(DisplayTest, CursorIsHiddenWhileFramesAreShown) {
  WriteHypertext("DEMO", {{"Start", {"\\Next\\"}}, {"Next", {"Here."}}});
  NormalCursor();
  Keys("\r");
  EXPECT_EQ(Run(), kInputExhaustedCode);
  EXPECT_NE(BiosCursorShape().start & 0x20, 0);
}

TEST_F(DisplayTest, WindowFailureEndsTheRunWithItsCode) {
  // A frame whose item table (200 buttons) the heap cannot hold, although
  // the largest free block passes the memory check: the window manager
  // refuses the window with code 2 and writes its message.
  Frame crowded{"Crowded", {}};
  for (int n = 0; n < 23; ++n) {
    std::string line;
    for (int b = 0; b < 9 && n * 9 + b < 200; ++b) line += "\\Crowded\\ ";
    crowded.lines.push_back(line);
  }
  StartUnits(ReserveSize + ReserveSize + 2048 + sizeof(WDR) + 256);
  WriteHypertext("DEMO", {crowded});
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(OpenLevel(), 0);
  EXPECT_EQ(ScreenRow(1).substr(0, 41), "Memory allocation error when creating WDR");
}

}  // namespace
}  // namespace viewer_test
