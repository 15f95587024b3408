// The compiler's messages: texts, routes, the numbered line, the ordinals.
#include <string>
#include <vector>

#include "tests/compiler/pass_fixture.h"

using namespace lf::platform;
using namespace lf::console;
using namespace lf::format;
using namespace lf::compiler;

namespace {

using DiagnosticsTest = PassTest;
using LineList = std::vector<std::string>;

// Each report function is called from a clean state, then its number, text, screen line and fatal
// flag are compared. Number 11 has no row here; ReportTableFull, which ends the run, has a test of
// its own below.
TEST_F(DiagnosticsTest, MessageTextsAreExact) {
  struct Case {
    // A plain function pointer takes only lambdas without captures, so each row has its arguments
    // written into the call.
    void (*report)();
    int number;
    const char* text;
    bool fatal = false;
  };
  const Case cases[] = {
      {.report = [] { ReportBadParameters(); },
       .number = 1,
       .text = "Non-numeric or out-of-range parameters specified above -- using defaults."},
      {.report = [] { ReportDuplicateTag("Topics"); },
       .number = 2,
       .text = "FATAL: Frame tag (Topics) defined more than once.",
       .fatal = true},
      {.report = [] { ReportUnbalancedMarks(); },
       .number = 3,
       .text = "Above line contains unbalanced \"\\\" -- all buttons ignored."},
      {.report = [] { ReportTooManyLines(24); },
       .number = 4,
       .text = "Maximum of 23 lines allowed per frame -- 24th line ignored."},
      {.report = [] { ReportNeverReferenced("Start", 3); },
       .number = 5,
       .text = "Frame (Start, line 3) never referenced."},
      {.report = [] { ReportMissingTag(); },
       .number = 6,
       .text = "Found defintion character (:) but no frame tag -- line ignored."},
      {.report = [] { ReportEmptyFrame(); },
       .number = 7,
       .text = "Warning -- previous frame contained no lines of text."},
      {.report = [] { ReportTagTooLong(); },
       .number = 8,
       .text = "Frame tag exceeds maximum allowed size (35) -- truncating."},
      {.report = [] { ReportButtonTooLong(); },
       .number = 9,
       .text = "FATAL: Too many characters (35 maximum allowed ) between \"\\\".",
       .fatal = true},
      {.report = [] { ReportLineTooLong(); },
       .number = 10,
       .text = "Too many characters in line (76 maximum allowed) -- truncating."},
      {.report = [] { ReportNeverDefined("Nowhere", 12); },
       .number = 12,
       .text = "FATAL: frame (Nowhere) referenced in line 12 never defined.",
       .fatal = true},
      {.report = [] { ReportTooManyButtons("Index"); },
       .number = 13,
       .text = "FATAL: Frame (Index) contains more than 200 buttons.",
       .fatal = true},
      {.report = [] { ReportDatabaseTooLarge("Late"); },
       .number = 14,
       .text = "FATAL: Frame (Late) starts beyond record 65535 -- database too large.",
       .fatal = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Without this, messages of earlier rows would still be counted and FatalError could still be
    // set from a fatal one.
    ResetDiagnostics();
    c.report();
    // The test stops here if nothing was recorded, since the next lines read element 0.
    ASSERT_EQ(ReportedMessages().size(), 1u);
    EXPECT_EQ(ReportedMessages()[0].number, c.number);
    EXPECT_EQ(ReportedMessages()[0].Text, c.text);
    // The last line is taken because a numbered source line may stand before the message.
    EXPECT_EQ(ScreenMessageLines().back(), std::string("***   ") + c.text);
    EXPECT_EQ(FatalError, c.fatal);
  }
}

// The suffix depends on the last digit alone: 1, 2 and 3 give st, nd and rd, so 111 becomes 111st.
// The limit of 23 in the text does not change with n.
TEST_F(DiagnosticsTest, OrdinalSuffixFollowsTheLastDigitOnly) {
  struct Case {
    int n;
    const char* text;
  } const cases[] = {{24, "24th"}, {25, "25th"}, {31, "31st"},   {32, "32nd"},
                     {33, "33rd"}, {40, "40th"}, {111, "111st"}, {112, "112nd"}};
  for (const Case& c : cases) {
    ResetDiagnostics();
    ReportTooManyLines(c.n);
    EXPECT_EQ(ReportedMessages()[0].Text,
              "Maximum of 23 lines allowed per frame -- " + std::string(c.text) + " line ignored.");
  }
}

// Where a message with its source line goes, for every route and listing.
TEST_F(DiagnosticsTest, RoutesAndTheNumberedLine) {
  struct Case {
    int route;
    bool listing;
    LineList screen;
    LineList printer;
  };
  // The number is right-aligned in five columns and followed by a blank, so 12 is written as three
  // blanks, the two digits and one more blank.
  const std::string numbered = "   12 :Frame:1,x";
  const std::string message =
      "***   Non-numeric or out-of-range parameters specified above -- "
      "using defaults.";
  const Case cases[] = {
      {erScreen, false, {numbered, message}, {}},
      {erScreen, true, {numbered, message}, {}},
      {erPrinter, false, {}, {numbered, message}},
      {erPrinter, true, {}, {message}},  // the listing has just printed line 12
      {erBoth, false, {numbered, message}, {numbered, message}},
      {erBoth, true, {numbered, message}, {message}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "route " << c.route << " listing " << c.listing);
    // This has to come before the assignments below, because it puts ErrorRoute, ListingOn,
    // LineNumber and SourceLine back to their defaults.
    ResetDiagnostics();
    PrinterReset();
    // Emptying the printer's file keeps the lines of earlier cases out of Printed().
    scratch.Write("LPT1", "");
    ErrorRoute = c.route;
    ListingOn = c.listing;
    LineNumber = 12;
    SourceLine = ":Frame:1,x";
    ReportBadParameters();
    EXPECT_EQ(ScreenMessageLines(), c.screen);
    EXPECT_EQ(PrinterMessageLines(), c.printer);
    // The lines remembered for the printer and the lines really printed must agree.
    EXPECT_EQ(Lines(Printed()), c.printer);
  }
}

TEST_F(DiagnosticsTest, MessagesWithoutLineShowNone) {
  ErrorRoute = erBoth;
  LineNumber = 40;
  SourceLine = "whatever";
  ReportNeverReferenced("Start", 3);
  EXPECT_EQ(ScreenMessageLines(), LineList{"***   Frame (Start, line 3) never referenced."});
  EXPECT_EQ(Lines(Printed()), LineList{"***   Frame (Start, line 3) never referenced."});
}

TEST_F(DiagnosticsTest, ShownLineIsCutAtSeventyThreeCharacters) {
  std::string long_line;
  for (int i = 0; i < 90; ++i) long_line += static_cast<char>('a' + i % 26);
  LineNumber = 123456;  // wider than the field: shown in full
  SourceLine = long_line;
  ReportLineTooLong();
  EXPECT_EQ(ScreenMessageLines()[0], "123456 " + long_line.substr(0, 73));
}

TEST_F(DiagnosticsTest, ScreenLinesAreWrittenToTheCurrentWindow) {
  LineNumber = 7;
  SourceLine = "a\\b\\c";
  ReportUnbalancedMarks();
  // This looks at what reached the screen backend, not at the remembered lines: first the numbered
  // line, then the message, each ended by a newline.
  EXPECT_EQ(backend.Written(),
            "    7 a\\b\\c\n***   Above line contains unbalanced \"\\\" -- all buttons ignored.\n");
}

TEST_F(DiagnosticsTest, TableFullEndsTheRunWithCodeThree) {
  LineNumber = 5;
  SourceLine = "\\Far\\";
  // RunProgram turns the end of the program into a return value. A 0 would mean that
  // ReportTableFull had come back to the lambda.
  int code = RunProgram([] {
    ReportTableFull();
    return 0;
  });
  EXPECT_EQ(code, 3);
  // Both lines are out before the program ends, so the source line that filled the table can still
  // be seen.
  EXPECT_EQ(
      ScreenMessageLines(),
      (LineList{"    5 \\Far\\", "***   Too many frame tags or buttons -- Program Terminating"}));
}

TEST_F(DiagnosticsTest, ResetForgetsThePreviousRun) {
  ErrorRoute = erBoth;
  ListingOn = true;
  LineNumber = 9;
  SourceLine = "x";
  // A fatal message sent both ways fills what the reset has to empty: the flag, the recorded
  // messages and the remembered lines of screen and printer.
  ReportNeverDefined("X", 9);
  ASSERT_TRUE(FatalError);
  ResetDiagnostics();
  EXPECT_EQ(ErrorRoute, erScreen);
  EXPECT_FALSE(ListingOn);
  EXPECT_FALSE(FatalError);
  EXPECT_EQ(LineNumber, 0);
  EXPECT_TRUE(SourceLine.empty());
  EXPECT_TRUE(ReportedMessages().empty());
  EXPECT_TRUE(ScreenMessageLines().empty());
  EXPECT_TRUE(PrinterMessageLines().empty());
}

}  // namespace
