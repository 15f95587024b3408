// Screen snapshots for tests and golden files.
#pragma once

#include <string>

namespace lf::platform {

// The 80 x 25 cells as 25 lines of UTF-8, each of 80 glyphs with trailing
// blanks kept, every line ended by '\n'.
std::string ScreenText();

// The attribute plane: 25 lines of 80 cells, each cell as two hex digits
// (foreground low nibble second: "1F" is white on blue), every line ended by '\n'.
std::string ScreenAttributes();

// One row (1-based) of ScreenText without its '\n'.
std::string ScreenRow(int row);

}  // namespace lf::platform
