// The browser's input as the web backend hands it to the program: key names
// in, DOS key bytes out; the pointer and the wheel as the mouse driver's
// state, folded as every backend folds its mouse reports.
#include "platform/screen/web_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/memory/memory_backend.h"
#include "platform/screen/mouse_reports.h"

using namespace lf::platform;

namespace {

std::vector<int> KeyBytes(WebInput& input) {
  std::vector<int> bytes;
  while (input.HasKey()) bytes.push_back(input.PopKey());
  return bytes;
}

TEST(WebInputTest, BrowserKeysBecomeDosKeys) {
  const struct {
    const char* key;
    bool shift;
    std::vector<int> bytes;  // empty: left to the browser
  } cases[] = {
      {"a", false, {97}},
      {"A", true, {65}},
      {" ", false, {32}},
      {"/", false, {47}},
      {"Enter", false, {13}},
      {"Backspace", false, {8}},
      {"Tab", false, {9}},
      {"Tab", true, {0, 15}},
      {"Escape", false, {27}},
      {"ArrowUp", false, {0, 72}},
      {"ArrowDown", false, {0, 80}},
      {"ArrowLeft", false, {0, 75}},
      {"ArrowRight", false, {0, 77}},
      {"Home", false, {0, 71}},
      {"End", false, {0, 79}},
      {"PageUp", false, {0, 73}},
      {"PageDown", false, {0, 81}},
      {"Insert", false, {0, 82}},
      {"Delete", false, {0, 83}},
      {"F1", false, {0, 59}},
      {"F10", false, {0, 68}},
      {"\xC3\xA9", false, {130}},       // é
      {"\xC3\x9C", true, {154}},        // Ü
      {"\xE2\x96\x91", false, {176}},   // ░, a graphic character CP437 has
      {"\xE2\x82\xAC", false, {}},      // €: not in CP437
      {"\xF0\x9F\x99\x82", false, {}},  // an emoji
      {"Shift", true, {}},
      {"Dead", false, {}},
      {"Unidentified", false, {}},
      {"F11", false, {}},
      {"F12", false, {}},
      {"", false, {}},
      {"\x7f", false, {}},
      {"\xC3", false, {}},  // cut UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    WebInput input;
    EXPECT_EQ(input.Key(c.key, c.shift), !c.bytes.empty());
    EXPECT_EQ(KeyBytes(input), c.bytes);
  }
}

TEST(WebInputTest, KeysWaitInTheOrderTyped) {
  WebInput input;
  input.Key("ArrowDown", false);
  input.Key("Enter", false);
  input.Key("h", false);
  EXPECT_EQ(KeyBytes(input), (std::vector<int>{0, 80, 13, 104}));
  EXPECT_EQ(input.PopKey(), 0);  // nothing left: no byte made up
}

TEST(WebInputTest, PointerIsReportedInDriverUnitsAndClampedToTheScreen) {
  WebInput input;
  EXPECT_FALSE(input.MouseWaiting());
  input.Pointer(39, 12, 0);
  EXPECT_TRUE(input.MouseWaiting());
  MouseReport m = input.Mouse();
  EXPECT_EQ(m.x, 39 * 8);
  EXPECT_EQ(m.y, 12 * 8);
  EXPECT_EQ(m.buttons, 0);
  EXPECT_FALSE(input.MouseWaiting());

  input.Pointer(-3, 99, 0);
  m = input.Mouse();
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.y, 24 * 8);
  input.Pointer(200, -1, 0);
  m = input.Mouse();
  EXPECT_EQ(m.x, 79 * 8);
  EXPECT_EQ(m.y, 0);
}

TEST(WebInputTest, ClickIsSeenPressedThenReleased) {
  WebInput input;
  input.Pointer(10, 5, 0);
  input.Pointer(11, 5, 1);  // pressed
  input.Pointer(11, 5, 0);  // released before the program looked
  MouseReport m = input.Mouse();
  EXPECT_EQ(m.buttons, 1);
  EXPECT_EQ(m.x, 11 * 8);
  EXPECT_FALSE(input.ButtonsHeld());  // the last state known
  m = input.Mouse();
  EXPECT_EQ(m.buttons, 0);
  m = input.Mouse();  // nothing new: the state stays
  EXPECT_EQ(m.buttons, 0);
  EXPECT_EQ(m.x, 11 * 8);
}

// The buttons as they arrive, and what the program's reads see: the web
// backend, the memory backend and the reports themselves (the terminal's
// way) read the same, both buttons as both whichever went down first.
struct ArrivalCase {
  const char* name;
  std::vector<std::uint16_t> arrived;  // at once, unless one_by_one
  bool one_by_one;                     // each read before the next arrives
  std::vector<std::uint16_t> reads;
};

TEST(WebInputTest, ArrivalsAreFoldedAsEveryBackendFoldsThem) {
  const ArrivalCase cases[] = {
      {"both, the left first", {1, 3, 0}, false, {3, 0, 0}},
      {"both, the right first", {2, 3, 0}, false, {3, 0, 0}},
      {"both, the left let go first", {1, 3, 2, 0}, false, {3, 2, 0}},
      {"both, the right let go first", {1, 3, 1, 0}, false, {3, 1, 0}},
      {"a click", {1, 0}, false, {1, 0}},
      {"a double click", {1, 0, 1, 0}, false, {1, 0, 1, 0}},
      {"a left then a right click", {1, 0, 2, 0}, false, {1, 0, 2, 0}},
      {"the middle button is passed on", {4, 0}, false, {4, 0}},
      {"each read as it comes keeps its bits", {1, 3, 2, 4, 0}, true, {1, 3, 2, 4, 0}},
  };
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(c.name);
    WebInput web;
    MouseReports reports;
    MemoryBackend memory;
    memory.SetMousePresent(true);
    std::vector<std::uint16_t> web_reads;
    std::vector<std::uint16_t> terminal_reads;
    std::vector<std::uint16_t> memory_reads;
    int at_ms = 0;
    for (std::uint16_t buttons : c.arrived) {
      web.Pointer(2, 1, buttons);
      reports.Arrive(MouseReport{buttons, 16, 8, 0});
      memory.MouseAt(at_ms, MouseReport{buttons, 16, 8, 0});
      if (c.one_by_one) {
        web_reads.push_back(web.Mouse().buttons);
        terminal_reads.push_back(reports.Read().buttons);
        memory_reads.push_back(memory.Mouse().buttons);
        memory.Sleep(10);
        at_ms += 10;
      }
    }
    while (web_reads.size() < c.reads.size()) {
      web_reads.push_back(web.Mouse().buttons);
      terminal_reads.push_back(reports.Read().buttons);
      memory_reads.push_back(memory.Mouse().buttons);
    }
    EXPECT_EQ(web_reads, c.reads);
    EXPECT_EQ(terminal_reads, c.reads);
    EXPECT_EQ(memory_reads, c.reads);
  }
}

TEST(WebInputTest, HeldButtonIsKnownBeforeItIsRead) {
  WebInput input;
  EXPECT_FALSE(input.ButtonsHeld());
  input.Pointer(0, 0, 2);
  EXPECT_TRUE(input.ButtonsHeld());
  input.Mouse();
  EXPECT_TRUE(input.ButtonsHeld());
  input.Pointer(0, 0, 0);
  EXPECT_FALSE(input.ButtonsHeld());
}

TEST(WebInputTest, WheelStepsAreReportedOnceAndAddUp) {
  WebInput input;
  input.Pointer(5, 6, 0);
  input.Wheel(1);
  input.Wheel(2);
  MouseReport m = input.Mouse();
  EXPECT_EQ(m.wheel, 3);
  EXPECT_EQ(m.x, 5 * 8);  // the wheel keeps the pointer where it was
  EXPECT_EQ(input.Mouse().wheel, 0);
  input.Wheel(-1);
  EXPECT_TRUE(input.MouseWaiting());
  EXPECT_EQ(input.Mouse().wheel, -1);
}

TEST(WebInputTest, WheelBeyondAButtonChangeWaitsForTheNextRead) {
  WebInput input;
  input.Wheel(1);
  input.Pointer(0, 0, 1);
  input.Wheel(2);
  input.Pointer(0, 0, 0);
  input.Wheel(4);
  MouseReport m = input.Mouse();
  EXPECT_EQ(m.buttons, 1);
  EXPECT_EQ(m.wheel, 3);  // before the press, and while it was held
  m = input.Mouse();
  EXPECT_EQ(m.buttons, 0);
  EXPECT_EQ(m.wheel, 4);
}

}  // namespace
