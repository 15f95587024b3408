// The reader's find and what-links-here over a database given on the command
// line, timed in the process as the viewer runs them (the list collected in
// the heap arena, no window drawn).  Prints figures; asserts nothing.
//   reader_bench DATABASE.HYP TEXT-IN-THE-LAST-FRAME TEXT-IN-EVERY-FRAME TEXT-IN-NONE
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "format/record_files.h"
#include "platform/base/halt.h"
#include "platform/base/heap.h"
#include "viewer/database.h"
#include "viewer/lists.h"
#include "viewer/path.h"
#include "viewer/reverse_links.h"
#include "viewer/search.h"

using namespace lf;

namespace {

// The best of seven runs in milliseconds: the shortest is the one least
// disturbed by whatever else the machine is doing.  `before` runs untimed.
double BestMs(const std::function<void()>& before, const std::function<void()>& run) {
  // Starts far above any real run time, so the first of the seven runs replaces it.
  double best = 1e9;
  for (int i = 0; i < 7; ++i) {
    before();
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: reader_bench DATABASE LAST-FRAME-TEXT EVERY-FRAME-TEXT NO-TEXT\n");
    return 2;
  }
  return platform::RunProgram([&] {
    // The order matters for the figures: MemAvail is read in the printf below, so the heap size it
    // prints is what remains after the reset and after the database was opened.
    platform::HeapReset(platform::kDefaultHeapSize);
    format::DatabaseFile database;
    database.OpenRead(argv[1]);
    viewer::RecordBuffer buffer{};
    std::printf("database  %u records, %llu bytes; heap %zu bytes\n", database.RecordCount(),
                static_cast<unsigned long long>(database.ByteCount()), platform::MemAvail());

    auto find = [&](const char* what, const char* text) {
      int rows = 0;
      const double ms = BestMs([] {},
                               [&] {
                                 // The list is collected and deleted inside the timed run, so the
                                 // figure includes freeing it, and none of the seven runs starts
                                 // with the list of the one before still on the heap.
                                 viewer::ListWindow* list =
                                     viewer::CollectFoundFrames(database, 1, text, buffer);
                                 // A null list prints as -1 rows, which keeps it apart from a list
                                 // that was made but holds 0 rows.
                                 rows = list != nullptr ? list->Count : -1;
                                 viewer::DeleteList(list);
                               });
      std::printf("find %-40s %6.2f ms  (%d rows)\n", what, ms, rows);
    };
    find("(the last line of the last frame)", argv[2]);
    find("(every frame)", argv[3]);
    find("(no frame)", argv[4]);

    // Set by the callback from the match it is given; it stays 0 when the text is not found at
    // all.
    std::uint16_t next = 0;
    const double again =
        BestMs([] {},
               [&] {
                 viewer::FindFrames(database, 1, argv[2], buffer,
                                    [&](const viewer::FrameMatch& m, const format::FrameHeader&,
                                        const viewer::RecordBuffer&) {
                                      next = m.record;
                                      return false;
                                    });
               });
    std::printf("find again %-34s %6.2f ms  (frame record %u)\n", "(to the last frame)", again,
                next);

    int rows = 0;
    auto links = [&] {
      viewer::ListWindow* list = viewer::CollectLinkingFrames(database, 1, buffer);
      rows = list != nullptr ? list->Count : -1;
      viewer::DeleteList(list);
    };
    // Read before the reverse links are first built here. BestMs releases them before each run but
    // not after the last, so the links of the seventh run are still on the heap when `held` is
    // computed, and the drop in free memory is their size.
    const std::size_t free_before = platform::MemAvail();
    const double first = BestMs([] { viewer::ReleaseReverseLinks(); }, links);
    const std::size_t held = free_before - platform::MemAvail();
    // Has to follow the measurement above: with an empty `before`, these runs use the links that
    // the last of the first seven left behind.
    const double later = BestMs([] {}, links);
    std::printf(
        "what links here, first (reverse links built) %6.2f ms  (%d rows; the links "
        "hold %zu bytes of the heap)\n",
        first, rows, held);
    std::printf("what links here, afterwards                  %6.2f ms  (%d rows)\n", later, rows);
    return 0;
  });
}
