// A compiled hypertext as the publisher reads it: the database and the index
// whole in memory, their frames as plain records, checked before anything is
// published.
//
// Every layout rule the compiler guarantees is checked, and the index must
// belong to the database (each entry names a frame header of the database
// holding the entry's tag), so that a damaged or foreign file is refused
// with a line saying what is wrong instead of becoming a broken site.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/records.h"

namespace lf::publisher {

struct Button {
  std::string Target;  // the button's text, CP437 bytes
  int Column = 0;      // 1-based column of the stored line
  int Line = 0;        // 1-based line of the frame
  std::uint16_t TargetRecord = 0;
};

struct Frame {
  std::uint16_t record = 0;  // the frame record of its header
  std::string Tag;           // CP437 bytes, empty for an unnamed first frame
  format::WindowColors Colors{};
  std::uint8_t BorderStyle = 0;
  int Width = 0;
  std::vector<std::string> lines;  // CP437 bytes, as stored
  std::vector<Button> buttons;
};

struct Hypertext {
  std::vector<Frame> frames;  // in database order: the first frame first
  // The frame whose header is that record, or nullptr.
  const Frame* FrameAt(std::uint16_t record) const;
};

// Reads and checks the database and index bytes.  Answers an empty string
// and fills `hypertext`, or says what is wrong: "record 7 of the database
// ...", "the index names ...".
std::string ReadHypertext(const std::string& database, const std::string& index,
                          Hypertext& hypertext);

}  // namespace lf::publisher
