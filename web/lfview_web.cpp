// LFVIEW's entry in a browser.  The page starts the viewer on the published
// database and index, at a frame it names or at the first frame, once it
// has put the files into the viewer's file system; the same routine runs
// again when the reader starts again.  The screen, keys and mouse are the
// web backend's.  Between the viewer's waits the page asks which window is
// on top, so that it can show that window by itself (on a phone) and offer
// its text and buttons to a screen reader.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "console/program.h"
#include "platform/base/cp437.h"
#include "viewer/driver.h"
#include "viewer/path.h"
#include "window/window.h"

namespace {

// The windows above the path: the low-memory dialog and the instructions.
constexpr std::uint8_t kDialogWindow = 254;
constexpr std::uint8_t kInstructionsWindow = 255;

bool IsOpen(std::uint8_t number) {
  const lf::window::WDR* w = lf::window::WindowDescriptor(number);
  return w != nullptr && (w->State & lf::window::wsOpen) != 0;
}

// The window the reader sees on top: the instructions or the dialog when
// open, else the highest window of the path; 0 when none is open.
std::uint8_t TopWindow() {
  if (IsOpen(kInstructionsWindow)) return kInstructionsWindow;
  if (IsOpen(kDialogWindow)) return kDialogWindow;
  for (int n = lf::viewer::kMaxFrameLevel; n > 0; --n) {
    if (IsOpen(static_cast<std::uint8_t>(n))) return static_cast<std::uint8_t>(n);
  }
  return 0;
}

// What LfwebTopWindow answers: the window's number and rectangle (1-based
// screen cells, border included), then the places a click opens something,
// each a row, a first column and a width.
constexpr int kMaxTargets = 256;
std::int32_t top_window[6 + 3 * kMaxTargets];
std::string top_title;

}  // namespace

extern "C" {

// The viewer on `database` and `index` (published names), from the frame
// whose tag is `frame` (CP437 bytes, any of them) or, when it is empty, from
// the first frame.  Answers the exit code lfview would have ended with.
EMSCRIPTEN_KEEPALIVE int LfwebRun(const char* database, const char* index,
                                  const std::uint8_t* frame, int length) {
  lf::viewer::ViewerOptions options;
  options.DatabaseName = database;
  options.IndexName = index;
  options.FrameName =
      std::string_view(reinterpret_cast<const char*>(frame), static_cast<std::size_t>(length));
  options.FirstSwitch = "1";
  char name[] = "lfview";
  char* argv[] = {name, nullptr};
  return lf::console::RunConsoleProgram(1, argv, [&](lf::platform::ConsoleBackend* backend) {
    return lf::viewer::ViewWith(backend, &options);
  });
}

// The glyph of a CP437 code, so that the page draws what the terminal draws.
EMSCRIPTEN_KEEPALIVE unsigned LfwebGlyph(int code) {
  return static_cast<unsigned>(lf::platform::Cp437ToUnicode(static_cast<std::uint8_t>(code)));
}

// The window on top, as described above top_window; its first element is 0
// when no window is open.  A frame's buttons and a list's rows are its
// places to click.
EMSCRIPTEN_KEEPALIVE const std::int32_t* LfwebTopWindow() {
  const std::uint8_t number = TopWindow();
  top_window[0] = number;
  top_window[5] = 0;
  if (number == 0) return top_window;
  const lf::window::WDR* w = lf::window::WindowDescriptor(number);
  top_window[1] = w->X1;
  top_window[2] = w->Y1;
  top_window[3] = w->X2;
  top_window[4] = w->Y2;
  int count = 0;
  auto place = [&](int row, int col, int width) {
    if (count == kMaxTargets) return;
    std::int32_t* target = top_window + 6 + 3 * count++;
    target[0] = row;
    target[1] = col;
    target[2] = width;
  };
  const lf::viewer::ListWindow* list =
      number <= lf::viewer::kMaxFrameLevel ? lf::viewer::PathList(number) : nullptr;
  if (list != nullptr) {
    for (int r = 0; r < list->rows && list->top + r < list->Count; ++r) {
      place(w->Y1 + 1 + r, w->X1 + 2, list->Width);
    }
  } else if (number <= lf::viewer::kMaxFrameLevel) {
    // Buttons stand in the text region, one blank in from its left edge.
    const lf::window::ButtonItem* items = lf::window::WindowItems(number);
    for (int j = 0; j < lf::window::WindowItemCount(number); ++j) {
      place(w->Y1 + items[j].Line, w->X1 + 1 + items[j].Column,
            static_cast<int>(items[j].Target.size()));
    }
  }
  top_window[5] = count;
  return top_window;
}

// The title of the window on top (UTF-8), as its border shows it.
EMSCRIPTEN_KEEPALIVE const char* LfwebTopTitle() {
  const std::uint8_t number = TopWindow();
  top_title = number == 0
                  ? std::string()
                  : lf::platform::Cp437ToUtf8(lf::window::WindowDescriptor(number)->Title.view());
  return top_title.c_str();
}

}  // extern "C"
