// The instructions window: the table for the current frame, its place beside
// the frame, and the screen as it was once any key closes it.
#include "tests/viewer/display_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::window;
using namespace lf::format;
using namespace lf::viewer;

namespace viewer_test {
namespace {

class InstructionsTest : public DisplayTest {
 protected:
  // Start (buttons) leads to Plain (none) and to Deep (buttons); Lonely is
  // a first frame of its own without buttons.
  void WriteFrames() {
    WriteHypertext("DEMO", {{"Start", {"\\Plain\\ or \\Deep\\"}},
                            {"Plain", {"No buttons here."}},
                            {"Deep", {"Back to \\Start\\"}},
                            {"Lonely", {"A first frame without any buttons"}}});
  }
};

TEST_F(InstructionsTest, EachVariantOfTheTable) {
  const struct {
    const char* golden;
    const char* first_frame;
    std::vector<std::uint8_t> scan_codes;  // before the Enter that leads on
    const char* keys;                      // ending with the key for the table
    int bottom_row;                        // N + 3
  } cases[] = {
      {"viewer/instructions_first_buttons.txt", "", {}, "h", 22},
      {"viewer/instructions_first_plain.txt", "Lonely", {}, "h", 14},
      {"viewer/instructions_deeper_buttons.txt", "", {80}, "\rh", 24},
      {"viewer/instructions_deeper_plain.txt", "", {}, "\rh", 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    StartUnits(kDefaultHeapSize);
    database.Close();
    index.Close();
    index_list = nullptr;
    WriteFrames();
    for (std::uint8_t code : c.scan_codes) backend.TypeExtended(code);
    Keys(c.keys);
    EXPECT_EQ(Run(c.first_frame), kInputExhaustedCode);
    ExpectGolden(c.golden, ScreenText());
    const WDR* w = WindowDescriptor(255);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Y1, 1);
    EXPECT_EQ(w->Y2, c.bottom_row);
    EXPECT_EQ(w->X2 - w->X1 + 1, 57);
    EXPECT_EQ(w->Title.view(), " INSTRUCTIONS ");
    EXPECT_EQ(w->Footer.view(), " Press a key or mouse button to continue ");
    // The interior in the default border colours, the border in the default
    // highlight colours; its first row stays empty.
    EXPECT_EQ(AttrAt(w->X1 + 1, 2), Attr(kColors.BorderFore, kColors.BorderBack));
    EXPECT_EQ(AttrAt(w->X1, 1), Attr(kColors.SelectedFore, kColors.SelectedBack));
    EXPECT_EQ(CellsAt(w->X1 + 1, 2, 55), std::string(55, ' '));
    EXPECT_EQ(Reserve, nullptr);  // released while the table is shown
  }
}

TEST_F(InstructionsTest, TableIsWrittenInCodePage437) {
  WriteFrames();
  Keys("h");
  EXPECT_EQ(Run(), kInputExhaustedCode);
  const int x = WindowDescriptor(255)->X1 + 1;
  auto expect_cells = [](int at, int row, const std::string& expected) {
    EXPECT_EQ(CellsAt(at, row, static_cast<int>(expected.size())), expected) << "row " << row;
  };
  // The heading and the double line with its crossings; the highlighter
  // rows with the four arrows; the Enter key and the mouse with its left
  // button pressed; the closing double line.
  expect_cells(x, 3, "                 OPERATION  \xB3      KEY      \xB3  MOUSE  ");
  expect_cells(x + 27, 4, "\xCD\xD8\xCD");
  expect_cells(x + 28, 6, "\xB3\xB3\x18\xB3 \xB3\x1B\xB3 \xB3\x1A\xB3 \xB3\x19\xB3\xB3");
  expect_cells(x + 34, 10, "\xB3\x11\xC4\xD9\xB3");
  expect_cells(x + 47, 10, "\xB3\xDB \xB0\xB3");
  expect_cells(x + 27, 20, "\xCD\xCF\xCD");
}

TEST_F(InstructionsTest, WindowOpensRightOfAFrameEndingAtColumn15) {
  // Start is wide with its button far right, so Narrow opens at column 1;
  // Narrow's right border is column 15.
  Frame narrow{"N", {"\\Start\\"}};
  narrow.width = 11;
  WriteHypertext("DEMO", {{"Start", {std::string(60, '.') + "\\N\\"}}, narrow});
  Keys("\rh");
  EXPECT_EQ(Run(), kInputExhaustedCode);
  ASSERT_EQ(WindowDescriptor(2)->X1, 1);
  ASSERT_EQ(WindowDescriptor(2)->X2, 15);
  EXPECT_EQ(WindowDescriptor(255)->X1, 15);
  EXPECT_EQ(WindowDescriptor(255)->X2, 71);
}

TEST_F(InstructionsTest, ClosingLeavesTheFrameAsItWasAndTheKeyDoesNothingElse) {
  WriteFrames();
  const std::string before = ScreenAfter([&] { Right(); });
  const std::size_t free_before = MemAvail();
  // The Down arrow that closes the table does not move the highlighter.
  const std::string after = ScreenAfter([&] {
    Right();
    Keys("h");
    Down();
  });
  EXPECT_EQ(after, before);
  EXPECT_EQ(WindowChoice(1), 1);
  EXPECT_EQ(WindowDescriptor(255), nullptr);
  EXPECT_NE(Reserve, nullptr);
  EXPECT_EQ(MemAvail(), free_before);
}

TEST_F(InstructionsTest, AfterTheTableAFrameWithoutButtonsPlacesItOverTheWholeScreen) {
  WriteFrames();
  // Lonely: Width 33 at column 22, its cursor after the text (column 58):
  // placed by the frame's window, column 1.  Once the table has closed, the
  // output window is the whole screen with its cursor at (1, 1): column 20.
  Keys("h");
  ASSERT_EQ(Run("Lonely"), kInputExhaustedCode);
  EXPECT_EQ(WindowDescriptor(255)->X1, 1);

  database.Close();
  index.Close();
  index_list = nullptr;
  StartUnits(kDefaultHeapSize);
  Keys("hxh");
  ASSERT_EQ(Run("Lonely"), kInputExhaustedCode);
  EXPECT_EQ(WindowDescriptor(255)->X1, 20);
}

TEST_F(InstructionsTest, MouseMovedSidewaysOpensAndClosesTheTableMovedUpOrDownDoesNot) {
  WriteFrames();
  const struct {
    const char* what;
    std::vector<MouseReport> moves;  // 100 ms apart; x and y in 8 units a cell
    bool shown;
  } cases[] = {
      {"sideways over a frame without buttons opens it", {{0, 8, 0}}, true},
      {"up or down leaves it open", {{0, 8, 0}, {0, 8, 16}}, true},
      {"sideways again closes it", {{0, 8, 0}, {0, 16, 0}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    database.Close();
    index.Close();
    index_list = nullptr;
    backend = MemoryBackend();
    backend.SetMousePresent(true);
    StartUnits(kDefaultHeapSize);
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
      backend.MouseAt(100 * static_cast<int>(i + 1), c.moves[i]);
    }
    EXPECT_EQ(Run("Lonely"), kInputExhaustedCode);
    EXPECT_EQ(WindowDescriptor(255) != nullptr, c.shown);
    EXPECT_EQ(OpenLevel(), 1);
  }
}

}  // namespace
}  // namespace viewer_test
