// What the painter sends a terminal, played on a small ANSI terminal of 80 x
// 25 cells, so that what the terminal ends up showing is compared with the
// video memory cell by cell.
#include "platform/screen/terminal/terminal_painter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/screen/video.h"

using namespace lf::platform;

namespace {

// A cell as the terminal holds it: a glyph written in a rendition, or
// erased in a background.  -1 is no colour.
struct Shown {
  std::string glyph = " ";
  int foreground = -1, background = -1;
  bool bold = false, reverse = false, underline = false;
  bool erased = false;
};

// The ANSI terminal: cursor addresses, moves right, CR, LF, erase and insert
// characters, SGR; with am and xenl (a wrap pending after the last column,
// which the next glyph takes and a move or any sequence but SGR drops), or,
// with `wraps_at_once`, am alone (writing the last column wraps).  Any
// scroll or sequence it does not know is a failure of the painter.
class Terminal {
 public:
  explicit Terminal(bool wraps_at_once = false) : wraps_at_once_(wraps_at_once) {}

  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const unsigned char c = bytes[i];
      if (c == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences are sent";
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        Csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else if (c == '\r') {
        col_ = 0;
        pending_ = false;
        ++i;
      } else if (c == '\n') {
        ASSERT_LT(row_, kScreenRows - 1) << "a line feed scrolled the screen";
        ++row_;
        ++i;
      } else {
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        Put(bytes.substr(i, length));
        i += length;
      }
    }
  }

  const Shown& At(int row, int col) const { return cells_[row][col]; }

 private:
  std::vector<int> Numbers(const std::string& params) {
    std::vector<int> numbers(1, 0);
    for (char ch : params) {
      if (ch == ';') {
        numbers.push_back(0);
      } else {
        numbers.back() = numbers.back() * 10 + (ch - '0');
      }
    }
    return numbers;
  }

  void Csi(const std::string& params, char final_byte) {
    std::vector<int> n = Numbers(params);
    const int count = std::max(n[0], 1);
    if (final_byte != 'm') pending_ = false;
    switch (final_byte) {
      case 'H':
        row_ = std::max(n[0], 1) - 1;
        col_ = n.size() > 1 ? std::max(n[1], 1) - 1 : 0;
        break;
      case 'C':
        col_ = std::min(col_ + count, kScreenCols - 1);
        break;
      case 'X':
        for (int col = col_; col < std::min(col_ + count, kScreenCols); ++col) {
          cells_[row_][col] = Shown();
          cells_[row_][col].background = pen_.background;
          cells_[row_][col].erased = true;
        }
        break;
      case '@':
        for (int col = kScreenCols - 1; col >= col_ + count; --col) {
          cells_[row_][col] = cells_[row_][col - count];
        }
        for (int col = col_; col < col_ + count; ++col) cells_[row_][col] = Shown();
        break;
      case 'm':
        for (int p : n) {
          if (p == 0) {
            pen_ = Shown();
          } else if (p == 1) {
            pen_.bold = true;
          } else if (p == 4) {
            pen_.underline = true;
          } else if (p == 7) {
            pen_.reverse = true;
          } else if (p >= 30 && p <= 37) {
            pen_.foreground = p - 30;
          } else if (p >= 90 && p <= 97) {
            pen_.foreground = p - 90 + 8;
          } else if (p >= 40 && p <= 47) {
            pen_.background = p - 40;
          } else if (p >= 100 && p <= 107) {
            pen_.background = p - 100 + 8;
          } else {
            FAIL() << "SGR " << p;
          }
        }
        break;
      default:
        FAIL() << "CSI " << params << final_byte;
    }
  }

  void Put(const std::string& glyph) {
    ASSERT_FALSE(wrapped_bottom_) << "the bottom-right cell scrolled the screen";
    if (pending_) {
      ASSERT_LT(row_, kScreenRows - 1) << "a glyph wrapped the bottom row and scrolled";
      ++row_;
      col_ = 0;
      pending_ = false;
    }
    Shown cell = pen_;
    cell.glyph = glyph;
    cells_[row_][col_] = cell;
    if (col_ < kScreenCols - 1) {
      ++col_;
    } else if (wraps_at_once_) {
      if (row_ == kScreenRows - 1) wrapped_bottom_ = true;
      col_ = 0;
      row_ = std::min(row_ + 1, kScreenRows - 1);
    } else {
      pending_ = true;
    }
  }

  Shown cells_[kScreenRows][kScreenCols];
  Shown pen_;
  int row_ = 0, col_ = 0;
  bool pending_ = false;
  bool wraps_at_once_;
  bool wrapped_bottom_ = false;
};

std::string Glyph(std::uint8_t code) {
  const char byte = static_cast<char>(code);
  return Cp437ToUtf8(std::string_view(&byte, 1));
}

// Whether the terminal shows every cell as the video memory has it: the
// glyph, and the style of its attribute; a blank's foreground shows nowhere.
void ExpectShows(const Terminal& terminal, const std::vector<std::uint8_t>& video,
                 ColorDepth depth) {
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenCols; ++col) {
      const std::uint8_t* cell = video.data() + CellOffset(col + 1, row + 1);
      const CellStyle style = StyleForCell(cell[0], cell[1], depth);
      const Shown& shown = terminal.At(row, col);
      SCOPED_TRACE("row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1));
      ASSERT_EQ(shown.glyph, Glyph(cell[0]));
      const bool colours = depth != ColorDepth::kNone;
      ASSERT_EQ(shown.background, colours ? style.background : -1);
      if (shown.erased) {
        // Only a blank whose style an erase keeps: its background alone.
        ASSERT_TRUE(colours && !style.reverse && !style.underline);
        continue;
      }
      ASSERT_EQ(shown.foreground, colours ? style.foreground : -1);
      ASSERT_EQ(shown.bold, style.bold);
      ASSERT_EQ(shown.reverse, style.reverse);
      ASSERT_EQ(shown.underline, style.underline);
    }
  }
}

// A screen like the viewer's: a blank desktop, a window of a frame's text
// with a button or two, a border of line-drawing glyphs.
std::vector<std::uint8_t> Desktop(std::uint8_t attr = 0x07) {
  std::vector<std::uint8_t> video(kVideoBytes);
  for (int i = 0; i < kVideoBytes; i += 2) {
    video[i] = ' ';
    video[i + 1] = attr;
  }
  return video;
}

void Put(std::vector<std::uint8_t>& video, int col, int row, std::string_view text,
         std::uint8_t attr) {
  for (char c : text) {
    std::uint8_t* cell = video.data() + CellOffset(col++, row);
    cell[0] = static_cast<std::uint8_t>(c);
    cell[1] = attr;
  }
}

std::vector<std::uint8_t> FrameScreen(std::uint8_t highlighted) {
  std::vector<std::uint8_t> video = Desktop();
  Put(video, 18, 11, "\xC9" + std::string(42, '\xCD') + "\xBB", 0x1B);
  Put(video, 18, 12, "\xBA", 0x1B);
  Put(video, 19, 12, " See Topics or More here.                 ", 0x1F);
  Put(video, 24, 12, "Topics", highlighted == 1 ? 0x70 : 0x1E);
  Put(video, 34, 12, "More", highlighted == 2 ? 0x70 : 0x1E);
  Put(video, 61, 12, "\xBA", 0x1B);
  Put(video, 18, 13, "\xC8" + std::string(42, '\xCD') + "\xBC", 0x1B);
  return video;
}

class TerminalPainterTest : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};

TEST_F(TerminalPainterTest, EveryScreenShowsAsItsCells) {
  struct Case {
    const char* name;
    ColorDepth depth;
    bool erases;
    bool wraps_at_once;
    bool wrap_waits;
  };
  const Case cases[] = {
      {"sixteen colours, erasing in the background", ColorDepth::kSixteen, true, false, true},
      {"sixteen colours, erasing to the default", ColorDepth::kSixteen, false, false, true},
      {"eight colours", ColorDepth::kEight, true, false, true},
      {"no colours", ColorDepth::kNone, true, false, true},
      {"wrapping at the last column", ColorDepth::kSixteen, true, true, false},
      {"moving on after the last column", ColorDepth::kSixteen, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalCapabilities caps = AnsiCapabilities(c.depth, c.erases);
    caps.last_cell_scrolls = c.wraps_at_once;
    caps.wrap_waits = c.wrap_waits;
    TerminalPainter painter(caps);
    Terminal terminal(c.wraps_at_once);
    std::mt19937 random(7);
    std::vector<std::uint8_t> shown;
    std::vector<std::uint8_t> video = Desktop(0x17);
    for (int round = 0; round < 40; ++round) {
      // Runs of one cell repeated: blanks long and short, glyphs, the
      // non-breaking blank (0xFF), which is no blank to erase.
      for (int runs = 0; runs < 30; ++runs) {
        const int start = static_cast<int>(random() % (kScreenCols * kScreenRows));
        const int length = static_cast<int>(random() % 30) + 1;
        const std::uint8_t codes[] = {' ', ' ', 0, 'A', 0xCD, 0xFF, 0x01};
        const std::uint8_t code = codes[random() % std::size(codes)];
        const auto attr = static_cast<std::uint8_t>(random() % 256);
        for (int i = start; i < std::min(start + length, kScreenCols * kScreenRows); ++i) {
          video[i * 2] = code;
          video[i * 2 + 1] = attr;
        }
      }
      std::string out;
      painter.Paint(shown.empty() ? nullptr : shown.data(), video.data(), out);
      terminal.Feed(out);
      ASSERT_NO_FATAL_FAILURE(ExpectShows(terminal, video, c.depth)) << "round " << round;
      shown = video;
    }
  }
}

TEST_F(TerminalPainterTest, AHighlighterMoveSendsTheTwoButtonsAlone) {
  TerminalPainter painter(AnsiCapabilities(ColorDepth::kSixteen, true));
  const std::vector<std::uint8_t> before = FrameScreen(1), after = FrameScreen(2);
  std::string out;
  painter.Paint(nullptr, before.data(), out);
  out.clear();
  painter.Paint(before.data(), after.data(), out);
  // The cursor to Topics, its colours, the word, a move over " or ", the
  // highlighter's colours and More: nothing else of the row.
  EXPECT_EQ(out, "\033[12;24H\033[93;44mTopics\033[4C\033[30;47mMore");
  Terminal terminal;
  std::string full;
  TerminalPainter(AnsiCapabilities(ColorDepth::kSixteen, true)).Paint(nullptr, before.data(), full);
  terminal.Feed(full + out);
  ExpectShows(terminal, after, ColorDepth::kSixteen);
}

TEST_F(TerminalPainterTest, BlankRunsAreErasedOnlyWhereTheBackgroundStays) {
  const std::vector<std::uint8_t> video = Desktop(0x17);
  std::string erasing, writing, monochrome;
  TerminalPainter(AnsiCapabilities(ColorDepth::kSixteen, true))
      .Paint(nullptr, video.data(), erasing);
  TerminalPainter(AnsiCapabilities(ColorDepth::kSixteen, false))
      .Paint(nullptr, video.data(), writing);
  TerminalPainter(AnsiCapabilities(ColorDepth::kNone, true))
      .Paint(nullptr, video.data(), monochrome);
  // Each row: its first 79 cells erased, its last one written.
  EXPECT_EQ(erasing.rfind("\033[H\033[0;37;44m\033[79X\033[79C \r\n\033[79X\033[79C ", 0), 0u)
      << erasing.substr(0, 40);
  EXPECT_LT(erasing.size(), 25u * 14);
  // Where an erase would show the terminal's own background, every blank is
  // written; without colours there is nothing an erase would keep.
  EXPECT_EQ(writing.find('X'), std::string::npos);
  EXPECT_EQ(monochrome.find('X'), std::string::npos);
  EXPECT_GE(writing.size(), static_cast<std::size_t>(kScreenCols * kScreenRows));
  // Rows written to their ends run on into the next ones, with no move
  // between them, and still land where they belong.
  EXPECT_EQ(writing.find('\r'), std::string::npos);
  Terminal terminal;
  terminal.Feed(writing);
  ExpectShows(terminal, video, ColorDepth::kSixteen);
}

TEST_F(TerminalPainterTest, RenditionsFollowTheDescriptionsOwnStrings) {
  // A terminal whose styles are no ANSI sequences to combine: each style is
  // sent as its own string, after a reset when one goes off.
  TerminalCapabilities caps = AnsiCapabilities(ColorDepth::kNone, false);
  caps.ansi_renditions = false;
  caps.normal = "<0>";
  caps.bold = "<b>";
  caps.reverse = "<r>";
  caps.underline = "<u>";
  TerminalPainter painter(caps);
  std::string out;
  painter.SetRendition(StyleForAttribute(0x0F, ColorDepth::kNone), out);  // bold
  painter.SetRendition(StyleForAttribute(0x0F, ColorDepth::kNone), out);  // the same: nothing
  painter.SetRendition(StyleForAttribute(0x70, ColorDepth::kNone), out);  // reverse, not bold
  painter.SetRendition(StyleForAttribute(0x79, ColorDepth::kNone), out);  // and underlined
  EXPECT_EQ(out, "<0><b><0><r><u>");
}

}  // namespace
