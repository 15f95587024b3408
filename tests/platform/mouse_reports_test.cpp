// The mouse reports a terminal sent, as the program's reads see them: every
// press once and in order, a click of both buttons as both, however many
// reports came in at once.
#include "platform/screen/mouse_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lf::platform;

namespace {

// A report as "<buttons>@<column>", with "w<steps>" for a turn of the wheel.
std::string Show(const MouseReport& r) {
  std::string text = std::to_string(r.buttons) + "@" + std::to_string(r.x / 8);
  if (r.wheel != 0) text += "w" + std::to_string(r.wheel);
  return text;
}

MouseReport At(std::uint16_t buttons, std::uint16_t column, std::int16_t wheel = 0) {
  return MouseReport{buttons, static_cast<std::uint16_t>(column * 8), 0, wheel};
}

struct ReportsCase {
  const char* name;
  std::vector<MouseReport> before;   // arrived and read, one read each, first
  std::vector<MouseReport> arrived;  // then these, at once
  std::vector<std::string> reads;    // what the reads after that see
};

// The case's reads; with settle, what arrived at once is settled first.
std::vector<std::string> Reads(const ReportsCase& c, bool settle) {
  MouseReports reports;
  for (const MouseReport& r : c.before) {
    reports.Arrive(r);
    reports.Read();
  }
  for (const MouseReport& r : c.arrived) reports.Arrive(r);
  if (settle) reports.Settle();
  std::vector<std::string> reads;
  for (std::size_t i = 0; i < c.reads.size(); ++i) reads.push_back(Show(reports.Read()));
  return reads;
}

TEST(MouseReportsTest, EveryPressIsReadOnceInOrder) {
  const ReportsCase cases[] = {
      {"a click at once", {}, {At(1, 3), At(0, 3)}, {"1@3", "0@3", "0@3"}},
      {"a press still held", {}, {At(1, 3)}, {"1@3", "1@3"}},
      {"a double click at once",
       {},
       {At(1, 3), At(0, 3), At(1, 3), At(0, 3)},
       {"1@3", "0@3", "1@3", "0@3"}},
      {"a right click after a left one",
       {},
       {At(1, 3), At(0, 3), At(2, 4), At(0, 4)},
       {"1@3", "0@3", "2@4", "0@4"}},
      {"both, the left let go first",
       {},
       {At(1, 3), At(3, 3), At(2, 3), At(0, 3)},
       {"3@3", "2@3", "0@3"}},
      {"both, the right pressed and let go first",
       {},
       {At(2, 3), At(3, 3), At(1, 3), At(0, 3)},
       {"3@3", "1@3", "0@3"}},
      {"both pressed and still held", {}, {At(1, 3), At(3, 4)}, {"3@4", "3@4"}},
      {"both pressed, the left let go and pressed again",
       {},
       {At(1, 3), At(3, 3), At(2, 3), At(3, 3)},
       {"3@3", "2@3", "3@3"}},
      {"the middle button is one of them",
       {},
       {At(1, 3), At(5, 3), At(1, 3), At(0, 3)},
       {"5@3", "1@3", "0@3"}},
      {"a second button while one is held: one change a read",
       {At(1, 3)},
       {At(3, 3), At(2, 3)},
       {"3@3", "2@3"}},
      {"let go of both while held: one change a read",
       {At(3, 3)},
       {At(2, 3), At(0, 3)},
       {"2@3", "0@3"}},
      {"moves fold into one read", {}, {At(0, 1), At(0, 2), At(0, 3)}, {"0@3", "0@3"}},
      {"a press is read where it went down", {}, {At(0, 1), At(1, 2), At(0, 3)}, {"1@2", "0@3"}},
      {"a drag is read where the pointer is", {At(1, 1)}, {At(1, 2), At(1, 5)}, {"1@5"}},
      {"wheel steps add up, each read takes its own",
       {},
       {At(0, 1, -1), At(0, 1, -1), At(1, 1), At(1, 1, 1), At(0, 1), At(0, 2, 1)},
       {"1@1w-1", "0@2w1", "0@2"}},  // -2 before the press, 1 while it was held
  };
  for (const ReportsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Reads(c, false), c.reads);
  }
}

// What arrived while nothing could be clicked (the terminal too small) is
// settled: the reads after it see the buttons and the pointer as they are,
// and none of the presses or wheel steps that came meanwhile.
TEST(MouseReportsTest, SettledReportsLeaveNoPressToRead) {
  const ReportsCase cases[] = {
      {"a click", {}, {At(1, 3), At(0, 4)}, {"0@4", "0@4"}},
      {"both buttons and the wheel", {}, {At(1, 3), At(3, 3, 2), At(0, 5)}, {"0@5"}},
      {"a press still held", {}, {At(1, 3)}, {"1@3", "1@3"}},
      {"a release of a press read before", {At(1, 2)}, {At(0, 2)}, {"0@2"}},
      {"nothing arrived", {At(2, 6)}, {}, {"2@6"}},
  };
  for (const ReportsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Reads(c, true), c.reads);
  }
}

}  // namespace
