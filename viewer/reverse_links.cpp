#include "viewer/reverse_links.h"

#include <algorithm>
#include <cstring>

#include "platform/base/heap.h"
#include "viewer/search.h"

namespace lf::viewer {

namespace {

// The links in three heap blocks: the frames' header records in file order;
// for the i-th frame, its referrers are sources[starts[i]] up to
// sources[starts[i + 1]].
struct ReverseLinks {
  std::uint16_t* frames = nullptr;
  std::uint32_t* starts = nullptr;
  std::uint16_t* sources = nullptr;
  std::uint32_t frame_count = 0;
  std::uint32_t source_room = 0;  // sources allocated: every referrer once per target
  bool built = false;
};
ReverseLinks links;

std::size_t FramesBytes(std::uint32_t n) {
  return n * sizeof(std::uint16_t);
}
std::size_t StartsBytes(std::uint32_t n) {
  return (n + 1) * sizeof(std::uint32_t);
}
std::size_t SourcesBytes(std::uint32_t n) {
  return n * sizeof(std::uint16_t);
}

// The frames a frame's buttons lead to, each once, in `targets`; how many.
int DistinctTargets(const format::FrameHeader& header, const RecordBuffer& buffer,
                    std::uint16_t (&targets)[format::kMaxButtons]) {
  for (int j = 0; j < header.ButtonCount; ++j) {
    format::ButtonEntry button;
    std::memcpy(&button, buffer[header.LineCount + j / 2] + (j % 2) * sizeof(format::ButtonEntry),
                sizeof button);
    targets[j] = button.TargetRecord.get();
  }
  std::sort(targets, targets + header.ButtonCount);
  return static_cast<int>(std::unique(targets, targets + header.ButtonCount) - targets);
}

// The position of the frame `record` among the frames, or -1 when no frame
// starts there (a damaged database's button).
long FrameNumber(std::uint16_t record) {
  const std::uint16_t* end = links.frames + links.frame_count;
  const std::uint16_t* at =
      std::lower_bound(static_cast<const std::uint16_t*>(links.frames), end, record);
  return at != end && *at == record ? at - links.frames : -1;
}

// Calls `take` for every button link of the database: the frame's number
// among the frames, and the number of the frame it leads to.
template <class Take>
void ForEachLink(format::DatabaseFile& database, RecordBuffer& buffer, Take take) {
  std::uint32_t number = 0;
  WalkFrames(database, 1, UINT32_MAX, buffer,
             [&](std::uint16_t, const format::FrameHeader& header, const RecordBuffer& records) {
               std::uint16_t targets[format::kMaxButtons];
               const int n = DistinctTargets(header, records, targets);
               for (int k = 0; k < n; ++k) {
                 if (const long target = FrameNumber(targets[k]); target >= 0) {
                   take(number, static_cast<std::uint32_t>(target));
                 }
               }
               ++number;
               return true;
             });
}

bool Build(format::DatabaseFile& database, RecordBuffer& buffer) {
  // The frames first, from their headers alone; then each frame's count of
  // referrers, which sizes the block of referrers exactly.
  std::uint32_t frame_count = 0;
  const FrameVisit count_frame = [&](std::uint16_t, const format::FrameHeader&,
                                     const RecordBuffer&) {
    ++frame_count;
    return true;
  };
  WalkFrames(database, 1, UINT32_MAX, buffer, count_frame, true);
  links.frames = static_cast<std::uint16_t*>(platform::HeapAlloc(FramesBytes(frame_count)));
  links.starts = static_cast<std::uint32_t*>(platform::HeapAlloc(StartsBytes(frame_count)));
  links.frame_count = frame_count;
  if (links.frames == nullptr || links.starts == nullptr) {
    ReleaseReverseLinks();
    return false;
  }
  std::uint32_t n = 0;
  const FrameVisit list_frame = [&](std::uint16_t record, const format::FrameHeader&,
                                    const RecordBuffer&) {
    links.frames[n++] = record;
    return true;
  };
  WalkFrames(database, 1, UINT32_MAX, buffer, list_frame, true);

  ForEachLink(database, buffer,
              [](std::uint32_t, std::uint32_t target) { ++links.starts[target + 1]; });
  for (std::uint32_t i = 0; i < frame_count; ++i) links.starts[i + 1] += links.starts[i];
  links.source_room = links.starts[frame_count];
  links.sources = static_cast<std::uint16_t*>(platform::HeapAlloc(SourcesBytes(links.source_room)));
  if (links.sources == nullptr) {
    ReleaseReverseLinks();
    return false;
  }
  // The referrers in file order: each one moves its target's start on by
  // one, so afterwards starts[i] holds where run i + 1 begins.
  ForEachLink(database, buffer, [](std::uint32_t source, std::uint32_t target) {
    links.sources[links.starts[target]++] = links.frames[source];
  });
  for (std::uint32_t i = frame_count; i > 0; --i) links.starts[i] = links.starts[i - 1];
  links.starts[0] = 0;
  links.built = true;
  return true;
}

}  // namespace

bool FramesLinkingTo(format::DatabaseFile& database, RecordBuffer& buffer, std::uint16_t target,
                     const std::uint16_t*& sources, std::uint32_t& count) {
  if (!links.built && !Build(database, buffer)) return false;
  sources = links.sources;
  count = 0;
  if (const long number = FrameNumber(target); number >= 0) {
    sources = links.sources + links.starts[number];
    count = links.starts[number + 1] - links.starts[number];
  }
  return true;
}

void ResetReverseLinks() {
  links = ReverseLinks{};
}

void ReleaseReverseLinks() {
  platform::HeapFree(links.frames, FramesBytes(links.frame_count));
  platform::HeapFree(links.starts, StartsBytes(links.frame_count));
  platform::HeapFree(links.sources, SourcesBytes(links.source_room));
  links = ReverseLinks{};
}

}  // namespace lf::viewer
