#include "platform/base/cp437.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lf::platform {

namespace {

// The glyph of every code as the PC's character generator drew it.  The
// control codes 1 to 31 and 127 have glyphs too: the screens use them for
// arrows, pointers and bullets.  Code 0 draws nothing, so it is a blank.
// Eight codes a row, as a code chart reads.
// clang-format off
constexpr char32_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// Characters CP437 lacks and their plain equivalents, sorted by character.
// Letters keep their base letter, punctuation its typewriter form, spaces
// of every width become a blank and invisible characters nothing.
struct Folding {
  char32_t ch;
  const char* plain;
};
// clang-format off
constexpr Folding kFoldings[] = {
    {0x00A6, "|"},   {0x00A8, "\""},  {0x00A9, "(c)"}, {0x00AD, ""},    {0x00AE, "(R)"},
    {0x00AF, "-"},   {0x00B3, "3"},   {0x00B4, "'"},   {0x00B8, ","},   {0x00B9, "1"},
    {0x00BE, "3/4"}, {0x00C0, "A"},   {0x00C1, "A"},   {0x00C2, "A"},   {0x00C3, "A"},
    {0x00C8, "E"},   {0x00CA, "E"},   {0x00CB, "E"},   {0x00CC, "I"},   {0x00CD, "I"},
    {0x00CE, "I"},   {0x00CF, "I"},   {0x00D0, "D"},   {0x00D2, "O"},   {0x00D3, "O"},
    {0x00D4, "O"},   {0x00D5, "O"},   {0x00D7, "x"},   {0x00D8, "O"},   {0x00D9, "U"},
    {0x00DA, "U"},   {0x00DB, "U"},   {0x00DD, "Y"},   {0x00DE, "Th"},  {0x00E3, "a"},
    {0x00F0, "d"},   {0x00F5, "o"},   {0x00F8, "o"},   {0x00FD, "y"},   {0x00FE, "th"},
    {0x0100, "A"},   {0x0101, "a"},   {0x0102, "A"},   {0x0103, "a"},   {0x0104, "A"},
    {0x0105, "a"},   {0x0106, "C"},   {0x0107, "c"},   {0x010C, "C"},   {0x010D, "c"},
    {0x010E, "D"},   {0x010F, "d"},   {0x0110, "D"},   {0x0111, "d"},   {0x0112, "E"},
    {0x0113, "e"},   {0x0118, "E"},   {0x0119, "e"},   {0x011A, "E"},   {0x011B, "e"},
    {0x011E, "G"},   {0x011F, "g"},   {0x0130, "I"},   {0x0131, "i"},   {0x0141, "L"},
    {0x0142, "l"},   {0x0143, "N"},   {0x0144, "n"},   {0x0147, "N"},   {0x0148, "n"},
    {0x0150, "O"},   {0x0151, "o"},   {0x0152, "OE"},  {0x0153, "oe"},  {0x0158, "R"},
    {0x0159, "r"},   {0x015A, "S"},   {0x015B, "s"},   {0x015E, "S"},   {0x015F, "s"},
    {0x0160, "S"},   {0x0161, "s"},   {0x0162, "T"},   {0x0163, "t"},   {0x0164, "T"},
    {0x0165, "t"},   {0x016E, "U"},   {0x016F, "u"},   {0x0170, "U"},   {0x0171, "u"},
    {0x0178, "Y"},   {0x0179, "Z"},   {0x017A, "z"},   {0x017B, "Z"},   {0x017C, "z"},
    {0x017D, "Z"},   {0x017E, "z"},   {0x02C6, "^"},   {0x02DC, "~"},   {0x2002, " "},
    {0x2003, " "},   {0x2004, " "},   {0x2005, " "},   {0x2006, " "},   {0x2007, " "},
    {0x2008, " "},   {0x2009, " "},   {0x200A, " "},   {0x200B, ""},    {0x200C, ""},
    {0x200D, ""},    {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},
    {0x2014, "--"},  {0x2015, "--"},  {0x2018, "'"},   {0x2019, "'"},   {0x201A, ","},
    {0x201B, "'"},   {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},
    {0x2020, "+"},   {0x2021, "++"},  {0x2023, ">"},   {0x2026, "..."}, {0x2027, "-"},
    {0x202F, " "},   {0x2030, "%."},  {0x2032, "'"},   {0x2033, "\""},  {0x2039, "<"},
    {0x203A, ">"},   {0x2043, "-"},   {0x2044, "/"},   {0x205F, " "},   {0x2060, ""},
    {0x2122, "(TM)"},{0x21D0, "<="},  {0x21D2, "=>"},  {0x21D4, "<=>"}, {0x2212, "-"},
    {0x2215, "/"},   {0x2217, "*"},   {0x2223, "|"},   {0x2260, "!="},  {0x226A, "<<"},
    {0x226B, ">>"},  {0x22C5, "."},   {0x2423, "_"},   {0x25E6, "o"},   {0x2713, "v"},
    {0x2714, "v"},   {0x2717, "x"},   {0x2718, "x"},   {0x27E8, "<"},   {0x27E9, ">"},
    {0x3000, " "},   {0xFB00, "ff"},  {0xFB01, "fi"},  {0xFB02, "fl"},  {0xFB03, "ffi"},
    {0xFB04, "ffl"}, {0xFEFF, ""},
};
// clang-format on

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    // Every glyph of the table lies in the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  return kCp437[code];
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  // Printable ASCII (blank to tilde) is the same in both, and most of any
  // text: such stretches are copied whole.
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t start = i;
    while (i < bytes.size() && bytes[i] >= ' ' && bytes[i] <= '~') ++i;
    out.append(bytes.data() + start, i - start);
    if (i < bytes.size()) AppendUtf8(out, kCp437[static_cast<std::uint8_t>(bytes[i++])]);
  }
  return out;
}

int UnicodeToCp437(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  // The glyphs outside ASCII, sorted by character: a UTF-8 source may hold
  // hundreds of thousands of them, each looked up here.
  struct Entry {
    char32_t ch;
    std::uint8_t code;
  };
  static const auto table = [] {
    std::array<Entry, 160> entries{};
    std::size_t n = 0;
    for (int code = 1; code < 256; ++code) {
      if (code >= 32 && code < 127) continue;
      entries[n++] = {kCp437[code], static_cast<std::uint8_t>(code)};
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.ch < b.ch; });
    return entries;
  }();
  auto found = std::lower_bound(table.begin(), table.end(), ch,
                                [](const Entry& e, char32_t c) { return e.ch < c; });
  return found != table.end() && found->ch == ch ? found->code : -1;
}

int TextCodeFor(char32_t ch) {
  const int code = UnicodeToCp437(ch);
  return code == 7 ? 0xF9 : code;
}

bool FoldToCp437(char32_t ch, std::string_view& plain) {
  const Folding* end = std::end(kFoldings);
  const Folding* found = std::lower_bound(std::begin(kFoldings), end, ch,
                                          [](const Folding& f, char32_t c) { return f.ch < c; });
  if (found == end || found->ch != ch) return false;
  plain = found->plain;
  return true;
}

void Utf8Check::Feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end && valid_) {
    if (due_ > 0) {
      if (*p < low_ || *p > high_) {
        valid_ = false;
        return;
      }
      ++p;
      low_ = 0x80;
      high_ = 0xBF;
      --due_;
      continue;
    }
    // Runs of ASCII, the bulk of any source, 32 bytes at a time, then
    // eight at a time up to the first byte from 128 up.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::uint64_t words[4]; end - p >= 32; p += 32) {
      std::memcpy(words, p, sizeof words);
      if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) break;
    }
    for (std::uint64_t word; end - p >= 8; p += 8) {
      std::memcpy(&word, p, sizeof word);
      if ((word & kHighBits) != 0) break;
    }
    if (p == end) return;
    unsigned char lead = *p++;
    if (lead < 0x80) continue;
    multibyte_ = true;
    low_ = 0x80;
    high_ = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      due_ = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      due_ = 2;
      if (lead == 0xE0) low_ = 0xA0;   // else an overlong form
      if (lead == 0xED) high_ = 0x9F;  // else a surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      due_ = 3;
      if (lead == 0xF0) low_ = 0x90;   // else an overlong form
      if (lead == 0xF4) high_ = 0x8F;  // else past U+10FFFF
    } else {
      valid_ = false;  // a continuation byte without a lead, C0, C1, or F5 up
    }
  }
}

int Utf8SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::size_t DecodeUtf8(std::string_view bytes, std::size_t i, char32_t& ch) {
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (i >= bytes.size()) return 0;
  const auto lead = static_cast<std::uint8_t>(bytes[i]);
  const int length = Utf8SequenceLength(lead);
  if (length == 0 || i + length > bytes.size()) return 0;
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(bytes[i + k]);
    if (!IsUtf8Continuation(next)) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < kShortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  ch = value;
  return static_cast<std::size_t>(length);
}

String DecodeTextLine(std::string_view bytes, bool utf8, bool expand_tabs,
                      std::vector<UnmappedChar>* unmapped) {
  // A CP437 line without tabs is already what the programs read.
  if (!utf8 && (!expand_tabs || bytes.find('\t') == std::string_view::npos)) return bytes;
  char out[String::capacity];
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < bytes.size() && n < String::capacity) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\t' && expand_tabs) {
      std::size_t stop = std::min(String::capacity, (n / 8 + 1) * 8);
      while (n < stop) out[n++] = ' ';
      ++i;
    } else if (c < 0x80 || !utf8) {
      out[n++] = static_cast<char>(c);
      ++i;
    } else {
      // The text was checked as a whole when the file was opened; should it
      // have changed since, a byte that starts no valid sequence is a
      // character of its own that CP437 has no code for.
      char32_t ch = 0xFFFD;
      const std::size_t length = DecodeUtf8(bytes, i, ch);
      i += length == 0 ? 1 : length;
      int code = TextCodeFor(ch);
      std::string_view plain;
      if (code >= 0) {
        out[n++] = static_cast<char>(code);
      } else if (FoldToCp437(ch, plain)) {
        for (std::size_t k = 0; k < plain.size() && n < String::capacity; ++k) out[n++] = plain[k];
      } else {
        if (unmapped != nullptr) unmapped->push_back({ch, static_cast<int>(n) + 1});
        out[n++] = '?';
      }
    }
  }
  return std::string_view(out, n);
}

std::size_t CharacterBytes(std::string_view bytes, bool utf8, std::size_t n) {
  if (!utf8) return std::min(n, bytes.size());
  std::size_t characters = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Every byte but a continuation byte starts a character.
    if (!IsUtf8Continuation(static_cast<std::uint8_t>(bytes[i])) && characters++ == n) return i;
  }
  return bytes.size();
}

}  // namespace lf::platform
