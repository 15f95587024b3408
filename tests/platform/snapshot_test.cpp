/*
 * Checks the screen as text and as hex attributes, the code page 437 tables, the BIOS video state,
 * the command tail, and the turning of halts into exit codes. The screen test writes cells
 * straight into video memory and reads them back through the snapshot functions. Video memory,
 * BIOS mode, command tail and last halt report outlive a call, so each test sets what it then
 * reads.
 */
#include "platform/screen/snapshot.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/cp437.h"
#include "platform/base/halt.h"
#include "platform/dos/command_tail.h"
#include "platform/screen/bios.h"
#include "platform/screen/video.h"

using namespace lf::platform;

namespace {

void PutCell(int col, int row, std::uint8_t ch, std::uint8_t attr) {
  // Columns and rows count from 1 and a cell takes two bytes: column 2 of row 25 lies at 24 *
  // kRowStride + 2.
  std::uint8_t* cell = VideoMemory() + (row - 1) * kRowStride + (col - 1) * 2;
  cell[0] = ch;
  cell[1] = attr;
}

TEST(SnapshotTest, KnownCellsAsTextAndAttributes) {
  VideoClear();
  PutCell(1, 1, 0xC9, 0x1F);  // ╔
  PutCell(2, 1, 'A', 0x07);
  PutCell(80, 1, 0x10, 0x70);  // ►
  PutCell(1, 25, 0x00, 0x4E);  // code 0 shows as a blank
  PutCell(2, 25, 0x1B, 0x07);  // ←
  PutCell(3, 25, 0xB0, 0x07);  // ░

  std::string text = ScreenText();
  EXPECT_EQ(ScreenRow(1), "╔A" + std::string(77, ' ') + "►");
  EXPECT_EQ(ScreenRow(25), " ←░" + std::string(77, ' '));
  EXPECT_EQ(ScreenRow(2), std::string(80, ' '));
  EXPECT_EQ(text.substr(0, ScreenRow(1).size() + 1), ScreenRow(1) + "\n");
  int lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 25);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(ScreenRow(0), "");
  EXPECT_EQ(ScreenRow(26), "");

  std::string attrs = ScreenAttributes();
  // A row is 80 cells of two hex digits and a newline, 161 characters, so column 80 starts at 79 *
  // 2 = 158 and row 25 at 24 * 161.
  ASSERT_EQ(attrs.size(), 25u * 161u);
  EXPECT_EQ(attrs.substr(0, 4), "1F07");
  EXPECT_EQ(attrs.substr(158, 3), "70\n");
  EXPECT_EQ(attrs.substr(24 * 161, 4), "4E07");
  std::string gray_row;
  for (int i = 0; i < 80; ++i) gray_row += "07";
  EXPECT_EQ(attrs.substr(161, 161), gray_row + "\n");
}

TEST(Cp437Test, GlyphsAndReverseMap) {
  struct Case {
    std::uint8_t code;
    const char* utf8;
  };
  const Case cases[] = {
      {0, " "},    {1, "☺"},    {2, "☻"},    {7, "•"},    {15, "☼"},        {17, "◄"},
      {20, "¶"},   {21, "§"},   {24, "↑"},   {25, "↓"},   {26, "→"},        {27, "←"},
      {31, "▼"},   {32, " "},   {'A', "A"},  {126, "~"},  {127, "⌂"},       {128, "Ç"},
      {0x9E, "₧"}, {0xB3, "│"}, {0xC4, "─"}, {0xCD, "═"}, {0xDB, "█"},      {0xE1, "ß"},
      {0xE6, "µ"}, {0xF9, "∙"}, {0xFA, "·"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.code))), c.utf8) << int(c.code);
  }
  // Every code but 0 has its own glyph, and typing that glyph gives the code.
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    // Code 0 stays out of the loop because it shows the same blank as code 32, and a blank gives
    // 32 back.
    int expected = glyph < 0x80 ? static_cast<int>(glyph) : code;
    EXPECT_EQ(UnicodeToCp437(glyph), expected) << code;
  }
  // A plain carriage return gives 13 too, besides the glyph of code 13 tried in the loop; a
  // character outside the code page gives -1.
  EXPECT_EQ(UnicodeToCp437(U'\r'), 13);
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  EXPECT_EQ(UnicodeToCp437(U'ü'), 0x81);
  // In a text line the bullet is never the bell of code 7.
  EXPECT_EQ(TextCodeFor(U'•'), 0xF9);
  EXPECT_EQ(TextCodeFor(U'ü'), 0x81);
  EXPECT_EQ(TextCodeFor(U'€'), -1);
  EXPECT_EQ(DecodeTextLine("\xE2\x80\xA2 item", true, true).str(), "\xF9 item");
}

TEST(BiosTest, EquipmentListFollowsTheVideoMode) {
  EXPECT_TRUE(BiosEgaPresent());
  SetBiosVideoMode(7);
  EXPECT_EQ(BiosVideoMode(), 7);
  // Bits 4 and 5 are both set for the monochrome mode 7; for mode 3 it is enough that they are not
  // both set.
  EXPECT_EQ(BiosEquipmentList() & 0x30, 0x30);
  SetBiosVideoMode(3);
  EXPECT_EQ(BiosVideoMode(), 3);
  EXPECT_NE(BiosEquipmentList() & 0x30, 0x30);
  BiosSetCursorShape(0x20, 0x07);
  EXPECT_EQ(BiosCursorShape().start, 0x20);
  EXPECT_EQ(BiosCursorShape().end, 0x07);
}

TEST(CommandTailTest, ArgumentsJoinedAndCut) {
  char prog[] = "lfx", a[] = "/S", b[] = "A.TXT", empty[] = "";
  char* argv[] = {prog, a, empty, b, nullptr};
  // The program name is left out, and the empty argument keeps its separator, hence two blanks.
  EXPECT_EQ(JoinArguments(4, argv), "/S  A.TXT");
  EXPECT_EQ(JoinArguments(1, argv), "");
  // 303 characters go in and 255 stay: the cut is at the end, and the leading blank is kept.
  SetCommandTail(" /D" + std::string(300, 'x'));
  EXPECT_EQ(GetCommandTail().size(), 255u);
  EXPECT_EQ(GetCommandTail().view().substr(0, 4), " /Dx");
  SetCommandTail("");
  EXPECT_TRUE(GetCommandTail().empty());
}

TEST(HaltTest, RunProgramTurnsHaltsIntoExitCodes) {
  EXPECT_EQ(RunProgram([] { return 4; }), 4);
  EXPECT_EQ(LastHaltReport(), "");
  // The lambda returns nothing itself, so its type must be spelled out for RunProgram to get an
  // int.
  EXPECT_EQ(RunProgram([]() -> int { HaltWithReport(101, "Runtime error 101"); }), 101);
  EXPECT_EQ(LastHaltReport(), "Runtime error 101");
  EXPECT_EQ(RunProgram([]() -> int { Halt(53); }), 53);
  EXPECT_EQ(LastHaltReport(), "");
  // Leaves a report behind for the next run to clear.
  RunProgram([]() -> int { HaltWithReport(2, "Runtime error 2"); });
  EXPECT_EQ(RunProgram([] { return 0; }), 0);
  EXPECT_EQ(LastHaltReport(), "");  // each run starts without a report
}

}  // namespace
