// Reading in order and the keys window: PgDn and Space open the next frame
// of the database in place of the top window, PgUp the one before, with the
// bell at either end; ? and F1 open the keys window, which the reader keys
// table fills, and Backspace or Esc close i
#include <string>
#include <vector>

#include "tests/viewer/display_fixture.h"
#include "viewer/commands.h"
#include "viewer/path.h"
#include "viewer/reader_keys.h"

using namespace lf::platform;
using namespace lf::window;
using namespace lf::viewer;

namespace viewer_test {
namespace {

class ReadingOrderTest : public DisplayTest {
 protected:
  // In source order: Start (buttons to Two and Four), Two, Three (no
  // buttons), Four, Five.
  void SetUp() override {
    DisplayTest::SetUp();
    WriteHypertext("DEMO", {{"Start", {"See \\Two\\ or \\Four\\."}},
                            {"Two", {"Two, on to \\Three\\."}},
                            {"Three", {"Three has no buttons."}},
                            {"Four", {"Four, back to \\Start\\."}},
                            {"Five", {"The last frame."}}});
  }
  void PageDown() { backend.TypeExtended(kScanPgDn); }
  void PageUp() { backend.TypeExtended(kScanPgUp); }
  void F1() { backend.TypeExtended(kScanF1); }

  // The tags of the path's windows, bottom first: "Start Two".
  static std::string PathTitles() {
    std::string titles;
    for (int level = 1; level <= OpenLevel(); ++level) {
      if (!titles.empty()) titles += " ";
      titles += WindowTag(static_cast<std::uint8_t>(level)).str();
    }
    return titles;
  }
};

TEST_F(ReadingOrderTest, PagesReplaceTheTopWindowAndRingAtTheEnds) {
  const struct {
    const char* what;
    std::function<void()> keys;
    std::string path;
    int bells;
  } cases[] = {
      {"PgDn from the first frame", [this] { PageDown(); }, "Two", 0},
      {"Space is PgDn", [this] { Keys(" "); }, "Two", 0},
      {"to the last frame",
       [this] {
         for (int i = 0; i < 4; ++i) PageDown();
       },
       "Five", 0},
      {"past the last: the bell",
       [this] {
         for (int i = 0; i < 6; ++i) PageDown();
       },
       "Five", 2},
      {"PgUp from the first: the bell", [this] { PageUp(); }, "Start", 1},
      {"down and back up",
       [this] {
         PageDown();
         PageDown();
         PageUp();
       },
       "Two", 0},
      // A followed button's frame is paged in its place: the depth stays.
      {"from a deeper frame",
       [this] {
         Keys("\r");
         PageDown();
         PageDown();
       },
       "Start Four", 0},
      {"through a frame without buttons",
       [this] {
         Keys("\r\r");
         PageDown();
         PageDown();
         PageUp();
       },
       "Start Two Four", 0},
      {"Backspace still closes the top window",
       [this] {
         Keys("\r");
         PageDown();
         Keys("\b");
       },
       "Start", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenAfter([&] { c.keys(); });
    EXPECT_EQ(PathTitles(), c.path);
    EXPECT_EQ(backend.Bells(), c.bells);
    backend = MemoryBackend();
  }
}

// A page opens where a button of the window under it would open it, and
// shows exactly what following a button to it shows.
TEST_F(ReadingOrderTest, APageLooksAsTheFrameFollowedThere) {
  const std::string followed = ScreenAfter([&] {
    Right();
    Keys("\r");  // Four, by its button
  });
  const std::string paged = ScreenAfter([&] {
    Right();
    Keys("\r");
    PageUp();    // Three
    PageDown();  // Four again
  });
  EXPECT_EQ(paged, followed);
}

TEST_F(ReadingOrderTest, KeysWindowListsEveryRowOfTheTable) {
  ScreenAfter([&] {
    Keys("\r\r?");  // from three levels deep
  });
  ASSERT_EQ(OpenLevel(), 4);
  ASSERT_TRUE(PathShowsKeys(4));
  const WDR* w = WindowDescriptor(4);
  EXPECT_EQ(w->Title.view(), " Keys [Frame 4] ");
  EXPECT_EQ(w->Footer.view(), " Backspace or Esc closes ");
  const std::span<const ReaderKeyRow> rows = ReaderKeys();
  EXPECT_EQ(w->Y2 - w->Y1 - 1, static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string line = KeysLine(rows[i]);
    EXPECT_EQ(CellsAt(w->X1 + 2, w->Y1 + 1 + static_cast<int>(i), static_cast<int>(line.size())),
              line);
  }
}

TEST_F(ReadingOrderTest, KeysWindowClosesWithBackspaceOrEscAlone) {
  const std::string deep = ScreenAfter([&] { Keys("\r\r"); });
  const struct {
    const char* what;
    std::function<void()> keys;
    int level;
    int bells;
  } cases[] = {
      {"? then Backspace", [this] { Keys("?\b"); }, 3, 0},
      {"F1 then Esc",
       [this] {
         F1();
         Keys("\x1b");
       },
       3, 0},
      {"other keys ring and leave it",
       [this] {
         Keys("?xH?");
         PageDown();
       },
       4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    backend = MemoryBackend();
    const std::string screen = ScreenAfter([&] {
      Keys("\r\r");
      c.keys();
    });
    EXPECT_EQ(OpenLevel(), c.level);
    EXPECT_EQ(backend.Bells(), c.bells);
    if (c.level == 3) {
      EXPECT_EQ(screen, deep) << "the path uncovered as it was";
    }
  }
}

TEST_F(ReadingOrderTest, QuitWorksFromTheKeysWindow) {
  Keys("\r?q");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(OpenLevel(), 0);
}

// Every row's command and character lead to its action, keys outside the
// table to the instructions (H among them), and no key names two actions.
TEST(ReaderKeysTable, DrivesTheLoop) {
  for (const ReaderKeyRow& row : ReaderKeys()) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_EQ(ReaderActionOf(row.character, row.Command), row.action);
    // The keys window shows a line within a frame's width.
    EXPECT_LE(KeysLine(row).size(), 76u);
  }
  const struct {
    std::uint8_t key, command;
  } others[] = {{'h', cmdChar}, {'Q', cmdChar}, {'x', cmdChar}, {'5', cmdDigit},
                {9, cmdTab},    {0, cmdHome},   {0, cmdEnd},    {0, cmdF2}};
  for (const auto& other : others) {
    EXPECT_EQ(ReaderActionOf(other.key, other.command), ReaderAction::kInstructions)
        << int{other.key} << " " << int{other.command};
  }
  EXPECT_EQ(ReaderActionOf(' ', cmdSpace), ReaderAction::kPageDown);
  EXPECT_EQ(ReaderActionOf('?', cmdChar), ReaderAction::kKeys);
}

TEST(ReaderKeysTable, UsageNamesEveryKeyOnce) {
  const std::string usage = KeysUsage();
  for (const ReaderKeyRow& row : ReaderKeys()) {
    EXPECT_NE(usage.find(std::string(row.does)), std::string::npos) << row.name;
    if (!row.mouse.empty()) {
      EXPECT_NE(usage.find(std::string(row.mouse)), std::string::npos);
    }
  }
  EXPECT_NE(usage.find("  PgDn, Space     the next frame"), std::string::npos) << usage;
  for (std::size_t at = 0, end; at < usage.size(); at = end + 1) {
    end = usage.find('\n', at);
    EXPECT_LE(end - at, 79u) << usage.substr(at, end - at);
  }
}

}  // namespace
}  // namespace viewer_test
