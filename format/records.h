// The hypertext database (80-byte records) and index (38-byte records).
//
// The compiler writes these files and the viewer reads them; this header is
// the one statement of their layout.  Words are little-endian on every host;
// a string field of capacity n is a length byte and n characters.  Unused
// bytes are written as zeros and ignored when read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/pstring.h"
#include "platform/base/tag.h"

namespace lf::format {

inline constexpr std::size_t kDatabaseRecordSize = 80;
inline constexpr std::size_t kIndexRecordSize = 38;

inline constexpr int kMaxFrameLines = 23;
inline constexpr int kMaxLineWidth = 76;
inline constexpr int kMaxButtons = 200;
inline constexpr std::uint16_t kFillerTarget = 0xFFFF;

#pragma pack(push, 1)

// A 16-bit word stored least significant byte first.
struct Word {
  std::uint8_t lo = 0, hi = 0;
  std::uint16_t get() const { return static_cast<std::uint16_t>(lo | (hi << 8)); }
  void set(std::uint16_t v) {
    lo = static_cast<std::uint8_t>(v & 0xFF);
    hi = static_cast<std::uint8_t>(v >> 8);
  }
};

// The 6-byte binary real of the database version: byte 0 the exponent biased
// by 129 (0 means the value 0), bytes 1 to 5 the 39 fraction bits below an
// implied leading 1, least significant first, bit 7 of byte 5 the sign.
struct Real48 {
  std::uint8_t bytes[6] = {};
};

struct WindowColors {
  std::uint8_t TextBack, TextFore;
  std::uint8_t BorderBack, BorderFore;
  std::uint8_t ButtonBack, ButtonFore;
  std::uint8_t SelectedBack, SelectedFore;
};

struct DatabaseHeader {
  Real48 Version;
  WindowColors Colors;
  std::uint8_t BorderStyle;
  std::uint8_t unused[65];
};

struct FrameHeader {
  platform::Tag Tag;
  WindowColors Colors;
  std::uint8_t BorderStyle;
  std::uint8_t Width;
  std::uint8_t LineCount;
  std::uint8_t ButtonCount;
  std::uint8_t RecordCount;
  std::uint8_t unused[31];
};

struct TextLineRecord {
  platform::PString<76> Text;
  std::uint8_t unused[3];
};

struct ButtonEntry {
  platform::Tag Target;
  std::uint8_t Column;
  std::uint8_t Line;
  Word TargetRecord;
};

struct ButtonRecord {
  ButtonEntry Entry[2];
};

struct IndexRecord {
  platform::Tag Tag;
  Word FrameRecord;
};

#pragma pack(pop)

static_assert(sizeof(WindowColors) == 8);
static_assert(sizeof(DatabaseHeader) == kDatabaseRecordSize);
static_assert(offsetof(DatabaseHeader, Colors) == 6);
static_assert(offsetof(DatabaseHeader, BorderStyle) == 14);
static_assert(sizeof(FrameHeader) == kDatabaseRecordSize);
static_assert(offsetof(FrameHeader, Colors) == 36);
static_assert(offsetof(FrameHeader, BorderStyle) == 44);
static_assert(offsetof(FrameHeader, Width) == 45);
static_assert(offsetof(FrameHeader, LineCount) == 46);
static_assert(offsetof(FrameHeader, ButtonCount) == 47);
static_assert(offsetof(FrameHeader, RecordCount) == 48);
static_assert(sizeof(TextLineRecord) == kDatabaseRecordSize);
static_assert(sizeof(ButtonEntry) == 40);
static_assert(offsetof(ButtonEntry, Column) == 36);
static_assert(offsetof(ButtonEntry, Line) == 37);
static_assert(offsetof(ButtonEntry, TargetRecord) == 38);
static_assert(sizeof(ButtonRecord) == kDatabaseRecordSize);
static_assert(sizeof(IndexRecord) == kIndexRecordSize);
static_assert(offsetof(IndexRecord, FrameRecord) == 36);

// The version the compiler writes: 1.2, bytes 81 9A 99 99 99 19.
Real48 EncodeReal48(double value);
double DecodeReal48(const Real48& real);
inline constexpr double kCompilerVersion = 1.2;
// The version of a database holding a button that shows another text than
// its target's tag (`\shown|Tag\`): its ButtonEntry.Target is the text
// shown, no longer the tag, so a viewer that reads only up to 1.21 must
// refuse it rather than take the one for the other.  Bytes 81 66 66 66 66 26.
inline constexpr double kNamedButtonVersion = 1.3;
// Databases up to this version are accepted by the viewer.  Viewers before
// named buttons accepted up to 1.21.
inline constexpr double kNewestReadableVersion = kNamedButtonVersion;
inline constexpr double kNewestReadableBeforeNamedButtons = 1.21;
// True when the stored version is greater than `newest` (by default this
// viewer's own; 1.21 is bytes 81 14 AE 47 E1 1A), compared as the real
// values are.
bool VersionNewerThanReadable(const Real48& version, double newest = kNewestReadableVersion);

}  // namespace lf::format
