// Line input, single keys, delays, and when the screen is presented.
#include <string>
#include <vector>

#include "console_fixture.h"
#include "platform/base/halt.h"

using namespace lf::platform;
using namespace lf::console;

namespace console_test {
namespace {

using InputTest = ConsoleTest;

struct LineCase {
  const char* name;
  // Holds a length of its own, since an extended key is typed as a NUL byte followed by its scan
  // code: "a\0H" has to count as three bytes.
  std::string typed;
  std::size_t capacity;
  std::string answer;
  std::string echoed;  // row 1 afterwards, from column 1 (trailing blanks cut)
};

// Reads the characters of row 1 straight from video memory, skipping the attribute bytes. On a
// blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the empty
// string.
std::string RowOne() {
  std::string row;
  for (int x = 1; x <= 80; ++x) row += static_cast<char>(VideoMemory()[(x - 1) * 2]);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// With capacity 5, "abcdefg" keeps "abcde" and drops f and g. The two backspaces then take e and
// d, not the dropped keys, and x and y fit again, giving "abcxy".
TEST_F(InputTest, ReadLineEditsWithBackspaceAndKeepsToTheCapacity) {
  const LineCase cases[] = {
      {"plain", "hello\r", 255, "hello", "hello"},
      {"empty", "\r", 255, "", ""},
      {"backspace erases the echo", "helx\bp\r", 255, "help", "help"},
      {"backspace on an empty line", "\b\bab\r", 255, "ab", "ab"},
      {"erase all", "abc\b\b\b\r", 255, "", ""},
      {"beyond capacity neither taken nor echoed", "abcdefgh\r", 5, "abcde", "abcde"},
      {"room again after backspace", "abcdefg\b\bxy\r", 5, "abcxy", "abcxy"},
      {"control keys are no characters",
       "a\tb\x1b"
       "c\r",
       255, "abc", "abc"},
      {"extended keys are no characters", std::string("a\0H", 3) + "b\r", 255, "ab", "ab"},
      {"CP437 letters pass", "\x81\x94\r", 255, "\x81\x94", "\x81\x94"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting afresh clears the screen and homes the cursor, so row 1 holds the echo of this case
    // alone.
    InitConsole(&backend);
    backend.TypeKeys(c.typed);
    String answer = ReadLine(c.capacity);
    EXPECT_EQ(answer.str(), c.answer);
    EXPECT_EQ(RowOne(), c.echoed);
    // Enter echoes the line end.
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 2);
  }
}

// The prompt fills 11 columns, so the echo starts at column 12. The plain-line copy shows "ac"
// without a trace of the erased b, although the screen held it for a while.
TEST_F(InputTest, ReadLineEchoesAtTheCursorAndSendsTheAnswerAsALine) {
  GotoXY(1, 7);
  Write(" Source => ");
  backend.TypeKeys("ab\bc\r");
  EXPECT_EQ(ReadLine().str(), "ac");
  EXPECT_EQ(Cells(1, 7, 15, 7), std::vector<std::string>{" Source => ac  "});
  EXPECT_EQ(backend.Written(), " Source => ac\n");
  EXPECT_EQ(WhereY(), 8);
}

// The region is 5 wide: "abcde" fills row 1 and f lands in row 2. The first backspace erases f,
// the second has to go back up a row to erase e.
TEST_F(InputTest, BackspaceReachesBackOverAWrappedEcho) {
  ASSERT_TRUE(SetTextRegion(10, 5, 14, 7));
  backend.TypeKeys("abcdef\b\b\r");
  EXPECT_EQ(ReadLine().str(), "abcd");
  EXPECT_EQ(Cells(10, 5, 14, 6), (std::vector<std::string>{"abcd ", "     "}));
}

// Before the answer the rows hold "first", "x" and nothing. Enter after "yz" pushes "first" out at
// the top and leaves a blank last row for the cursor.
TEST_F(InputTest, ReadLineOnTheLastRowScrolls) {
  ASSERT_TRUE(SetTextRegion(10, 5, 14, 7));
  Write("first");  // wraps to row 2
  WriteLn("x");
  backend.TypeKeys("yz\r");  // answered on row 3; its line end scrolls
  EXPECT_EQ(ReadLine().str(), "yz");
  EXPECT_EQ(Cells(10, 5, 14, 7), (std::vector<std::string>{"x    ", "yz   ", "     "}));
}

// One extended key takes two ReadKey calls. 72 is also the code of 'H', so a caller can tell the
// two apart only by the 0 that comes before it.
TEST_F(InputTest, ExtendedKeyIsZeroThenItsScanCode) {
  backend.TypeExtended(72);
  backend.TypeKeys("a");
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(WhereX(), 1);  // no echo
  EXPECT_EQ(CellChar(1, 1), ' ');
}

TEST_F(InputTest, KeyPressedWaitsBrieflyWithoutTakingTheKey) {
  MouseReport still;
  backend.SetMousePresent(true);
  // The report is due at 1000, far beyond the 50 that KeyPressed may take, so the wait ends by its
  // own limit and not because of the mouse.
  backend.MouseAt(1000, still);
  EXPECT_FALSE(KeyPressed());
  int after_one = backend.Now();
  EXPECT_GT(after_one, 0);  // the test took (virtual) time instead of spinning
  EXPECT_LE(after_one, 50);
  backend.TypeKeys("q");
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'q');
}

// The second ReadKey does not come back to the lambda: RunProgram gives the exhausted-input code
// in place of the 0 at its end.
TEST_F(InputTest, WaitingWithNoInputLeftEndsTheRun) {
  backend.TypeKeys("a");
  int code = RunProgram([] {
    ReadKey();
    ReadKey();  // nothing left to read
    return 0;
  });
  EXPECT_EQ(code, kInputExhaustedCode);
}

TEST_F(InputTest, DelayIsRecordedAndPresentsFirst) {
  Write("shown before the wait");
  Delay(250);
  // A negative time counts as 0: it is still recorded and still presents, but the clock stays at
  // 250.
  Delay(-5);
  EXPECT_EQ(backend.Sleeps(), (std::vector<int>{250, 0}));
  EXPECT_EQ(backend.Now(), 250);
  EXPECT_EQ(backend.Presents(), 2);
}

TEST_F(InputTest, PresentationHappensOnlyWhenTheProgramWaits) {
  Write("abc");
  GotoXY(5, 5);
  ClearRegion();
  EXPECT_EQ(backend.Presents(), 0);
  backend.TypeKeys("xy\r");
  // KeyPressed presents even though a key is ready. It leaves x for ReadKey, which presents again
  // and takes it, so ReadLine below finds y and Enter.
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(backend.Presents(), 1);
  ReadKey();
  EXPECT_EQ(backend.Presents(), 2);
  WriteLn("more");
  EXPECT_EQ(backend.Presents(), 2);
  ReadLine();  // one presentation before, one for each key waited on
  EXPECT_GT(backend.Presents(), 2);
  int after_line = backend.Presents();
  Write("still not shown");
  EXPECT_EQ(backend.Presents(), after_line);
}

// InitConsole sets the BIOS mode from the backend's colour setting, which is why it is called
// again after each change. InitCursor in turn reads that mode.
TEST_F(InputTest, VideoModeFollowsTheBackend) {
  backend.SetColors(false);
  InitConsole(&backend);
  EXPECT_EQ(BiosVideoMode(), 7);
  backend.SetColors(true);
  InitConsole(&backend);
  EXPECT_EQ(BiosVideoMode(), 3);
}

}  // namespace
}  // namespace console_test
