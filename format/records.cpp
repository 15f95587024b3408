// The 6-byte binary real of the database version.
#include "format/records.h"

#include <cmath>
#include <cstdint>

namespace lf::format {

Real48 EncodeReal48(double value) {
  Real48 real;
  if (value == 0.0 || !std::isfinite(value)) return real;  // exponent byte 0: the value 0
  bool negative = value < 0;
  int exponent = 0;
  // frexp gives m in [0.5, 1): value = m * 2^exponent = (2m) * 2^(exponent - 1).
  double mantissa = std::frexp(std::fabs(value), &exponent) * 2.0;
  exponent -= 1;
  // The 39 fraction bits below the implied 1, rounded to nearest.
  std::uint64_t fraction =
      static_cast<std::uint64_t>(std::llround((mantissa - 1.0) * 549755813888.0));  // 2^39
  if (fraction >> 39) {  // rounding carried into the implied bit
    fraction = 0;
    exponent += 1;
  }
  int biased = exponent + 129;
  if (biased <= 0) return real;  // too small: 0
  if (biased > 255) biased = 255, fraction = (std::uint64_t{1} << 39) - 1;
  real.bytes[0] = static_cast<std::uint8_t>(biased);
  for (int i = 1; i <= 5; ++i) {
    real.bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
    fraction >>= 8;
  }
  if (negative) real.bytes[5] |= 0x80;
  return real;
}

double DecodeReal48(const Real48& real) {
  if (real.bytes[0] == 0) return 0.0;
  std::uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | real.bytes[i];
  fraction &= (std::uint64_t{1} << 39) - 1;
  double value =
      std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -39), real.bytes[0] - 129);
  return (real.bytes[5] & 0x80) ? -value : value;
}

bool VersionNewerThanReadable(const Real48& version, double newest) {
  // Both decode exactly (40 significant bits fit a double), so comparing the
  // values compares the stored reals.
  return DecodeReal48(version) > DecodeReal48(EncodeReal48(newest));
}

}  // namespace lf::format
