// The compiler's option screens: the options window at the top of the screen
// (every value and the current command line), the DEFAULT FILE window that
// shows a default being offered, and the six prompts that ask for a missing
// or unusable value in three framed windows in the middle of the screen.
//
// Rows and columns are counted within the text region of the window named.
#pragma once

#include <cstdint>
#include <string_view>

#include "compiler/command_line.h"

namespace lf::compiler {

// The compiler's window numbers.  Window 4 is the compiler's output window
// (configuration.h) and 7 the batch-file dialog (batch_file.h).
inline constexpr std::uint8_t OptionsWindow = 1;
inline constexpr std::uint8_t FileNamesWindow = 2;
inline constexpr std::uint8_t PrintOptionsWindow = 3;
inline constexpr std::uint8_t DefaultFileWindow = 5;
inline constexpr std::uint8_t ConfigNameWindow = 6;

// Column of the options window where every value starts, after its label.
inline constexpr int kValueColumn = 12;
// Command lines at least this long are shortened after their last blank
// within this many characters and followed by "...".
inline constexpr int kCommandShownWhole = 68;

// Defines one of the compiler's windows: light gray on black text and
// border, title black on light gray, no footer (attribute 0, centred), no
// tag and no items.  Border is eight characters clockwise from top-left.
void DefineDialogWindow(std::uint8_t Num, std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2,
                        std::uint8_t Y2, std::string_view Border, std::string_view Title,
                        std::uint8_t TitleAlign, std::uint8_t Options);

// Defines the DEFAULT FILE window and the options window, opens the options
// window and writes its labels.  The options window stays open to the end.
void SetUpOptionScreen();

// Defines the file-names, print-options and configuration-name windows;
// GetOptions deletes each once its prompts are over.
void DefinePromptWindows();

// Writes the current values, their explanations and the command line into
// the options window, which becomes the current window.  Each value's row is
// cleared after it, so a replaced value leaves nothing behind; a shortened
// command line that would run past the window's right edge is clipped there
// (never wrapped: the options window must not scroll).  A backend without
// a screen (lines only) gets the line "  Command: " + CommandLine instead.
void ShowOptions(const CompilerOptions& Options);

// The command line as the options window shows it (before clipping).
platform::String ShortenedCommandLine(std::string_view Line);

// The six prompts.  Each opens its window, asks for its one value, stores it
// in upper case, closes its window, rebuilds CommandLine and shows the
// options.  An empty answer to PromptSourceName ends the program (code 3).
void PromptSourceName(CompilerOptions& Options);
void PromptDatabaseName(CompilerOptions& Options);
void PromptIndexName(CompilerOptions& Options);
void PromptPrintChoice(CompilerOptions& Options);
void PromptErrorChoice(CompilerOptions& Options);
void PromptConfigName(CompilerOptions& Options);

// Rings the bell, writes "Program terminating with return code <code>." in
// the current window and ends the program with that code.
[[noreturn]] void TerminateProgram(int Code);

// A key answer: one key without echo, in upper case, under the block
// cursor (hidden again after the key).  An extended key (0 and a scan code)
// is read whole and answered as 0, so it counts as one wrong key.  Without a
// screen (answers as lines of standard input) line ends are skipped.
char ReadKeyAnswer();

// A line answer: echoed at the cursor, ended by Enter, at most 255
// characters, under the block cursor (hidden after); its leading and
// trailing blanks removed, in upper case.
platform::String ReadLineAnswer();

}  // namespace lf::compiler
