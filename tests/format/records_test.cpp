// The version real of the database header, and the records each file holds.
#include "format/records.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "format/record_files.h"

using namespace lf::platform;
using namespace lf::format;

namespace {

Real48 RealOf(std::array<std::uint8_t, 6> bytes) {
  Real48 real;
  for (int i = 0; i < 6; ++i) real.bytes[i] = bytes[i];
  return real;
}

std::array<std::uint8_t, 6> BytesOf(const Real48& real) {
  std::array<std::uint8_t, 6> bytes;
  for (int i = 0; i < 6; ++i) bytes[i] = real.bytes[i];
  return bytes;
}

TEST(Real48Test, EncodesKnownValues) {
  struct Case {
    double value;
    std::array<std::uint8_t, 6> bytes;
  } const cases[] = {
      {1.2, {0x81, 0x9A, 0x99, 0x99, 0x99, 0x19}},
      {1.21, {0x81, 0x14, 0xAE, 0x47, 0xE1, 0x1A}},
      {1.0, {0x81, 0, 0, 0, 0, 0}},
      {0.5, {0x80, 0, 0, 0, 0, 0}},
      {-2.0, {0x82, 0, 0, 0, 0, 0x80}},
      {0.0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(BytesOf(EncodeReal48(c.value)), c.bytes);
    EXPECT_NEAR(DecodeReal48(RealOf(c.bytes)), c.value, 1e-11);  // 39 fraction bits
  }
}

TEST(Real48Test, DecodesExactly) {
  // 1.2 stored in 39 fraction bits is slightly above 1.2.
  double stored = DecodeReal48(RealOf({0x81, 0x9A, 0x99, 0x99, 0x99, 0x19}));
  EXPECT_EQ(stored, 1.0 + 109951162778.0 / 549755813888.0);
  EXPECT_EQ(DecodeReal48(RealOf({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), 0.0);  // exponent 0 is 0
}

// A viewer before named buttons read up to 1.21; this one reads up to 1.3,
// what a database with named buttons holds.
TEST(Real48Test, VersionsUpTo13AreReadable) {
  struct Case {
    std::array<std::uint8_t, 6> bytes;
    bool newer;
  } const cases[] = {
      {{0x81, 0x9A, 0x99, 0x99, 0x99, 0x19}, false},  // 1.2
      {{0x81, 0x66, 0x66, 0x66, 0x66, 0x26}, false},  // 1.3, a database with named buttons
      {{0x81, 0x67, 0x66, 0x66, 0x66, 0x26}, true},   // the next real above 1.3
      {{0x82, 0, 0, 0, 0, 0}, true},                  // 2.0
  };
  EXPECT_EQ(BytesOf(EncodeReal48(kNamedButtonVersion)),
            (std::array<std::uint8_t, 6>{0x81, 0x66, 0x66, 0x66, 0x66, 0x26}));
  for (const Case& c : cases) {
    SCOPED_TRACE(DecodeReal48(RealOf(c.bytes)));
    EXPECT_EQ(VersionNewerThanReadable(RealOf(c.bytes)), c.newer);
  }
}

TEST(Real48Test, VersionsUpTo121AreReadableBeforeNamedButtons) {
  struct Case {
    std::array<std::uint8_t, 6> bytes;
    bool newer;
  } const cases[] = {
      {{0x81, 0x9A, 0x99, 0x99, 0x99, 0x19}, false},  // 1.2, what the compiler writes
      {{0x81, 0x14, 0xAE, 0x47, 0xE1, 0x1A}, false},  // 1.21
      {{0x81, 0x15, 0xAE, 0x47, 0xE1, 0x1A}, true},   // the next real above 1.21
      {{0x81, 0x13, 0xAE, 0x47, 0xE1, 0x1A}, false},
      {{0x82, 0, 0, 0, 0, 0}, true},                  // 2.0
      {{0x81, 0x14, 0xAE, 0x47, 0xE1, 0x9A}, false},  // -1.21
      {{0, 0, 0, 0, 0, 0}, false},                    // 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DecodeReal48(RealOf(c.bytes)));
    EXPECT_EQ(VersionNewerThanReadable(RealOf(c.bytes), kNewestReadableBeforeNamedButtons),
              c.newer);
  }
}

// Each file takes the records of its own size only, and never a pointer to
// one: a mix-up stops the build instead of writing the wrong bytes.
static_assert(DatabaseFile::kHolds<DatabaseHeader> && DatabaseFile::kHolds<FrameHeader> &&
              DatabaseFile::kHolds<TextLineRecord> && DatabaseFile::kHolds<ButtonRecord>);
static_assert(IndexFile::kHolds<IndexRecord>);
static_assert(!DatabaseFile::kHolds<IndexRecord> && !IndexFile::kHolds<FrameHeader>);
static_assert(!DatabaseFile::kHolds<FrameHeader*> && !DatabaseFile::kHolds<ButtonEntry>);
static_assert(DatabaseFile::kHolds<std::uint8_t[kDatabaseRecordSize]>);

}  // namespace
