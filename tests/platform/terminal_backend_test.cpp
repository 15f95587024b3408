// The terminal backend's rendering decisions, which need no terminal.
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/terminal/terminal_style.h"
#include "platform/screen/terminal/terminal_type.h"
#include "platform/screen/video.h"

using namespace lf::platform;

namespace {

struct StyleCase {
  std::uint8_t attr;
  ColorDepth depth;
  int foreground, background;
  bool bold, reverse;
  bool underline = false;
};

TEST(TerminalBackendTest, AttributesBecomeColours) {
  const StyleCase cases[] = {
      // Sixteen colours: CGA order to curses order, bright ones 8 up.
      {0x07, ColorDepth::kSixteen, COLOR_WHITE, COLOR_BLACK, false, false},
      {0x1E, ColorDepth::kSixteen, COLOR_YELLOW + 8, COLOR_BLUE, false, false},
      {0x4F, ColorDepth::kSixteen, COLOR_WHITE + 8, COLOR_RED, false, false},
      {0x36, ColorDepth::kSixteen, COLOR_YELLOW, COLOR_CYAN, false, false},
      {0x9C, ColorDepth::kSixteen, COLOR_RED + 8, COLOR_BLUE + 8, false, false},  // no blink
      // Eight colours: bright foregrounds in bold, backgrounds folded down.
      {0x1E, ColorDepth::kEight, COLOR_YELLOW, COLOR_BLUE, true, false},
      {0x9C, ColorDepth::kEight, COLOR_RED, COLOR_BLUE, true, false},
      {0x25, ColorDepth::kEight, COLOR_MAGENTA, COLOR_GREEN, false, false},
      // Monochrome: reverse where the background is the lighter colour, bold
      // for a bright foreground, underlined for a coloured one, so that
      // yellow buttons stand apart from white text on blue.
      {0x07, ColorDepth::kNone, 0, 0, false, false},
      {0x0F, ColorDepth::kNone, 0, 0, true, false},
      {0x70, ColorDepth::kNone, 0, 0, false, true},
      {0x30, ColorDepth::kNone, 0, 0, false, true},
      {0x1F, ColorDepth::kNone, 0, 0, true, false},
      {0x1E, ColorDepth::kNone, 0, 0, true, false, true},
      {0x0B, ColorDepth::kNone, 0, 0, true, false, true},
      {0x01, ColorDepth::kNone, 0, 0, false, false, true},
      {0x71, ColorDepth::kNone, 0, 0, false, true, true},
      {0x08, ColorDepth::kNone, 0, 0, true, false},
      {0x78, ColorDepth::kNone, 0, 0, false, true},
      {0x00, ColorDepth::kNone, 0, 0, false, false},
      // Colours never underline.
      {0x1E, ColorDepth::kEight, COLOR_YELLOW, COLOR_BLUE, true, false},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << std::hex << int(c.attr) << " depth " << static_cast<int>(c.depth));
    CellStyle s = StyleForAttribute(c.attr, c.depth);
    EXPECT_EQ(s.foreground, c.foreground);
    EXPECT_EQ(s.background, c.background);
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.reverse, c.reverse);
    EXPECT_EQ(s.underline, c.underline);
    if (c.depth == ColorDepth::kNone) {
      EXPECT_EQ(s.pair, 0);
    }
  }
}

TEST(TerminalBackendTest, EveryAttributeHasAPairOfItsOwnWithinTheTerminalsPairs) {
  for (ColorDepth depth : {ColorDepth::kSixteen, ColorDepth::kEight}) {
    int colors = depth == ColorDepth::kSixteen ? 16 : 8;
    std::vector<int> attr_of_pair(colors * colors, -1);
    for (int attr = 0; attr < 256; ++attr) {
      CellStyle s = StyleForAttribute(static_cast<std::uint8_t>(attr), depth);
      ASSERT_GE(s.pair, 0);
      ASSERT_LT(s.pair, colors * colors);
      EXPECT_EQ(s.pair, s.foreground + colors * s.background);
      // One pair never stands for two colour combinations.
      int key = s.foreground * 100 + s.background;
      if (attr_of_pair[s.pair] >= 0) {
        EXPECT_EQ(attr_of_pair[s.pair], key);
      }
      attr_of_pair[s.pair] = key;
    }
  }
}

// Blanks and line drawing drop the underline of a coloured foreground on a
// terminal without colours; every other cell keeps it.
TEST(TerminalBackendTest, BlanksAndLineDrawingAreNeverUnderlined) {
  for (int code : {0x20, 0x00, 0xFF, 0xB0, 0xB3, 0xC4, 0xC9, 0xCD, 0xDB, 0xDF}) {
    EXPECT_FALSE(StyleForCell(static_cast<std::uint8_t>(code), 0x1B, ColorDepth::kNone).underline)
        << code;
  }
  for (int code : {0x41, 0x01, 0x82, 0xE0, 0xFE}) {
    EXPECT_TRUE(StyleForCell(static_cast<std::uint8_t>(code), 0x1B, ColorDepth::kNone).underline)
        << code;
  }
  EXPECT_TRUE(StyleForCell(0xCD, 0x1B, ColorDepth::kNone).bold);
}

TEST(TerminalBackendTest, CursorShapesBecomeVisibilities) {
  EXPECT_EQ(CursorVisibility({0x20, 0x20}), 0);
  EXPECT_EQ(CursorVisibility({0x26, 0x07}), 0);
  EXPECT_EQ(CursorVisibility({0, 7}), 2);
  EXPECT_EQ(CursorVisibility({0, 13}), 2);
  EXPECT_EQ(CursorVisibility({6, 7}), 1);
  EXPECT_EQ(CursorVisibility({12, 13}), 1);
}

TEST(TerminalBackendTest, TooSmallMessageFitsTheTerminal) {
  std::vector<std::string> wide = TooSmallMessage(200, 10);
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0],
            "Lanternfolio needs a terminal of at least 80 x 25 characters; this one is 200 x 10. "
            "Please enlarge it.");
  for (int cols : {79, 60, 40, 20, 8, 3, 1}) {
    SCOPED_TRACE(cols);
    std::vector<std::string> lines = TooSmallMessage(cols, 25);
    ASSERT_FALSE(lines.empty());
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(cols));
      joined += line;
    }
    // Nothing is lost when the rows suffice (blanks at the cuts aside).
    if (cols >= 20) {
      EXPECT_NE(joined.find("Please"), std::string::npos);
    }
  }
  EXPECT_EQ(TooSmallMessage(40, 2).size(), 2u);
  EXPECT_TRUE(TooSmallMessage(0, 0).empty());
}

TEST(TerminalBackendTest, TerminalsThatCannotDrawTheScreenSayWhy) {
  // The descriptions come with the system's terminal database.
  const struct {
    const char* term;
    const char* why;  // "" when curses can draw on it
  } cases[] = {
      {nullptr, "TERM is not set"},
      {"", "TERM is not set"},
      {"no-such-terminal", "the terminal type \"no-such-terminal\" is not known here"},
      {"no\x1b[2Jterm", "the terminal type \"no?[2Jterm\" is not known here"},
      {"dumb", "the terminal type \"dumb\" has no cursor addressing"},
      {"xterm", ""},
      {"vt100", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term == nullptr ? "unset" : c.term);
    EXPECT_EQ(WhyTerminalCannotDraw(c.term), c.why);
  }
}

TEST(TerminalBackendTest, LastScreenAsTextKeepsGlyphsAndColours) {
  std::uint8_t video[kVideoBytes];
  for (int i = 0; i < kVideoBytes; i += 2) {
    video[i] = ' ';
    video[i + 1] = 0x07;
  }
  video[0] = 0xC9;
  video[1] = 0x1E;
  video[2] = 0x01;
  video[3] = 0x1E;
  std::string text = ScreenAsAnsiText(video, ColorDepth::kSixteen);
  const std::string start = "\033[0;93;44m╔☺\033[0;37;40m ";
  EXPECT_EQ(text.substr(0, start.size()), start);
  int lines = 0;
  for (std::size_t p = text.find("\033[0m\r\n"); p != std::string::npos;
       p = text.find("\033[0m\r\n", p + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 25);
  std::string mono = ScreenAsAnsiText(video, ColorDepth::kNone);
  // The box line keeps out of the underline its colour would give it.
  const std::string mono_start = "\033[0;1m╔\033[0;1;4m☺\033[0m ";
  EXPECT_EQ(mono.substr(0, mono_start.size()), mono_start);
}

TEST(TerminalBackendTest, LastScreenKeepsOnlyTheRowsInUse) {
  std::uint8_t video[kVideoBytes];
  for (int i = 0; i < kVideoBytes; i += 2) {
    video[i] = ' ';
    video[i + 1] = 0x07;
  }
  // A final line on row 1 and the cursor after it: one row, so a 25-row
  // terminal does not scroll that line away under the shell's prompt.
  video[0] = 'D';
  EXPECT_EQ(RowsInUse(video, 1), 1);
  // The cursor left lower keeps the rows down to it.
  EXPECT_EQ(RowsInUse(video, 24), 24);
  // A coloured blank counts as shown, a glyph on the last row too.
  video[10 * kRowStride + 1] = 0x17;
  EXPECT_EQ(RowsInUse(video, 1), 11);
  video[24 * kRowStride] = 0xC4;
  EXPECT_EQ(RowsInUse(video, 1), 25);
  std::string two = ScreenAsAnsiText(video, ColorDepth::kNone, 2);
  EXPECT_EQ(two.find("\r\n", two.find("\r\n") + 1) + 2, two.size());
}

}  // namespace
