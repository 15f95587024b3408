/*
 * Compares text under two foldings and drives the searches built on them: a 256-entry table covers
 * a to z and eight accented CP437 pairs for finding text, while tags fold a to z alone. A find
 * walks the frames from header to header, reads each frame's records into the caller's buffer and
 * tests its lines, and a visitor's false ends the walk. The tag helpers share one prefix count,
 * which also drives completion.
 */
#include "viewer/search.h"

#include <array>
#include <cstring>

#include "platform/base/tag.h"

namespace lf::viewer {

namespace {

// The capitals of the letters: a to z, and the CP437 letters whose capital
// CP437 has too (the others, such as â or ß, have none to match).
constexpr std::array<std::uint8_t, 256> MakeFoldTable() {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<std::uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<std::uint8_t>(c - 'a' + 'A');
  constexpr std::uint8_t kPairs[][2] = {
      {135, 128},  // ç Ç
      {129, 154},  // ü Ü
      {130, 144},  // é É
      {132, 142},  // ä Ä
      {134, 143},  // å Å
      {145, 146},  // æ Æ
      {148, 153},  // ö Ö
      {164, 165},  // ñ Ñ
  };
  // Only the small letter's entry changes; the capital already maps to itself, so 130 and 144 both
  // fold to 144.
  for (const auto& pair : kPairs) table[pair[0]] = pair[1];
  return table;
}
constexpr std::array<std::uint8_t, 256> kFold = MakeFoldTable();

std::uint8_t TagCapital(char c) {
  return static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

}  // namespace

std::uint8_t FoldCase(std::uint8_t c) {
  return kFold[c];
}

int FindInLine(std::string_view line, std::string_view text) {
  // Without the empty test, the loop below would report an empty text at column 1.
  if (text.empty() || text.size() > line.size()) return 0;
  for (std::size_t i = 0; i + text.size() <= line.size(); ++i) {
    std::size_t k = 0;
    while (k < text.size() && kFold[static_cast<std::uint8_t>(line[i + k])] ==
                                  kFold[static_cast<std::uint8_t>(text[k])]) {
      ++k;
    }
    if (k == text.size()) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool WalkFrames(format::DatabaseFile& database, std::uint32_t first, std::uint32_t last,
                RecordBuffer& buffer, const FrameVisit& visit, bool headers_only) {
  const std::uint32_t file_records = database.RecordCount();
  const std::uint32_t end = std::min(last, file_records);
  for (std::uint32_t record = first; record < end;) {
    const auto at = static_cast<std::uint16_t>(record);
    const format::FrameHeader header = ReadFrameHeader(database, at);
    // When this read is skipped the buffer keeps its earlier contents, so a visitor may use only
    // as many records as the header's LineCount, and none in a headers-only walk.
    if (header.LineCount > 0 && !headers_only) ReadFrameRecords(database, at, header, buffer);
    if (!visit(at, header, buffer)) return false;
    record = NextFrame(record, header, file_records);
  }
  return true;
}

void FindFrames(format::DatabaseFile& database, std::uint16_t current, std::string_view text,
                RecordBuffer& buffer, const MatchVisit& found) {
  const FrameVisit search = [&](std::uint16_t record, const format::FrameHeader& header,
                                const RecordBuffer& lines) {
    for (int i = 0; i < header.LineCount; ++i) {
      format::TextLineRecord line;
      std::memcpy(&line, lines[i], sizeof line);
      if (const int column = FindInLine(line.Text, text); column > 0) {
        // Returning at the first matching line reports a frame once at most, and hands the
        // caller's wish to stop on to the walk.
        return found({record, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(column)},
                     header, lines);
      }
    }
    return true;
  };
  // The frame after the current one starts the search; the current frame
  // itself comes last.
  const std::uint32_t after =
      NextFrame(current, ReadFrameHeader(database, current), database.RecordCount());
  // A false here means the caller stopped, so the second pass is skipped. If no frame follows the
  // current one, this pass visits nothing, returns true, and the second covers the file.
  if (WalkFrames(database, after, UINT32_MAX, buffer, search)) {
    WalkFrames(database, 1, after, buffer, search);
  }
}

int ButtonAtOrAfter(const window::ButtonItem* items, int count, int line, int column) {
  for (int j = 0; j < count; ++j) {
    const window::ButtonItem& item = items[j];
    // A target of 4 characters at column 10 ends at 13, so a match at column 12 still picks it.
    const int last = item.Column + static_cast<int>(item.Target.size()) - 1;
    if (item.Line > line || (item.Line == line && last >= column)) return j;
  }
  return 0;
}

bool TagBegins(std::string_view tag, std::string_view typed) {
  return typed.size() <= tag.size() && SharedBeginning(tag, typed) == typed.size();
}

bool TagBefore(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Capitals compare as unsigned bytes: "ab" comes before "a_", since B is 66 and _ is 95.
    if (TagCapital(a[i]) != TagCapital(b[i])) return TagCapital(a[i]) < TagCapital(b[i]);
  }
  return a.size() < b.size();
}

std::size_t SharedBeginning(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && TagCapital(a[n]) == TagCapital(b[n])) ++n;
  return n;
}

// Comparing each tag with the first is enough, as the smallest shared length holds for all: "ha"
// with HARD and Harbor gives "HAR". The view from tag(0) must stay valid during the later calls.
platform::Tag CompleteTag(std::string_view typed, std::uint32_t count,
                          const std::function<std::string_view(std::uint32_t)>& tag) {
  if (count == 0) return typed;
  const std::string_view first = tag(0);
  std::size_t shared = first.size();
  for (std::uint32_t i = 1; i < count && shared > typed.size(); ++i) {
    shared = std::min(shared, SharedBeginning(first, tag(i)));
  }
  return shared > typed.size() ? first.substr(0, shared) : typed;
}

}  // namespace lf::viewer
