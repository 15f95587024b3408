#include "platform/screen/web/web_backend.h"

#include <emscripten.h>

#include <cstring>
#include <string>

#include "platform/base/cp437.h"
#include "platform/screen/row_diff.h"
#include "platform/screen/video.h"
#include "platform/screen/web_input.h"

namespace lf::platform {

namespace {

// The page's side: Module.lanternfolio (web/page/lanternfolio.js).
EM_JS(void, PageDrawRow, (int row, const std::uint8_t* cells, int length),
      { Module.lanternfolio.drawRow(row, HEAPU8.subarray(cells, cells + length)); });
EM_JS(void, PageCursor, (int col, int row, int start, int end),
      { Module.lanternfolio.cursor(col, row, start, end); });
EM_JS(void, PageBell, (), { Module.lanternfolio.bell(); });
EM_JS(void, PageTopFrame, (const char* tag, int level),
      { Module.lanternfolio.topFrame(UTF8ToString(tag), level); });
// Resolves at the next input, or after timeout_ms (never when negative).
EM_ASYNC_JS(void, PageWait, (int timeout_ms), { await Module.lanternfolio.wait(timeout_ms); });

// One page runs one program at a time; its input arrives between the
// program's waits.
WebInput input;
double last_input_ms = 0;  // emscripten_get_now() when input last arrived

// How long after the last input the program's polls keep their timeout:
// ample for it to act on what it has read (a wheel turned far is one poll
// a step).
constexpr double kSettleMs = 2000;

void NoteInput() {
  last_input_ms = emscripten_get_now();
}

class WebBackend : public ConsoleBackend {
 public:
  void Present(const std::uint8_t* video, int cursor_col, int cursor_row,
               CursorScanLines shape) override;
  void Text(std::string_view) override {}
  void Bell() override { PageBell(); }
  bool KeyReady(int timeout_ms) override;
  std::uint8_t NextKeyByte() override;
  void Sleep(int ms) override { emscripten_sleep(ms > 0 ? ms : 0); }
  bool MouseAvailable() override { return true; }
  MouseReport Mouse() override { return input.Mouse(); }
  // The page reports positions in cells; there is no speed to set.
  void SetMouseRatio(std::uint16_t, std::uint16_t) override {}
  bool HasColors() override { return true; }
  void ShowTopFrame(std::string_view tag, int level) override;
  void Shutdown() override {}

 private:
  std::uint8_t shown_[kVideoBytes];
  bool shown_valid_ = false;
  int cursor_col_ = 0, cursor_row_ = 0;
  CursorScanLines shape_ = {0, 0};
  std::string top_tag_;
  int top_level_ = -1;
};

void WebBackend::Present(const std::uint8_t* video, int cursor_col, int cursor_row,
                         CursorScanLines shape) {
  ForEachChangedRow(shown_valid_ ? shown_ : nullptr, video, [&](int row) {
    std::uint8_t* cells = shown_ + row * kRowStride;
    std::memcpy(cells, video + row * kRowStride, kRowStride);
    PageDrawRow(row, cells, kRowStride);
  });
  shown_valid_ = true;
  if (cursor_col != cursor_col_ || cursor_row != cursor_row_ || shape.start != shape_.start ||
      shape.end != shape_.end) {
    cursor_col_ = cursor_col;
    cursor_row_ = cursor_row;
    shape_ = shape;
    PageCursor(cursor_col, cursor_row, shape.start, shape.end);
  }
}

bool WebBackend::KeyReady(int timeout_ms) {
  // Mouse reports not yet read are news for the program: it reads them
  // before it waits again.
  if (input.HasKey() || input.MouseWaiting()) return input.HasKey();
  const bool settled = !input.ButtonsHeld() && emscripten_get_now() - last_input_ms >= kSettleMs;
  PageWait(settled ? -1 : timeout_ms);
  return input.HasKey();
}

std::uint8_t WebBackend::NextKeyByte() {
  while (!input.HasKey()) PageWait(-1);
  return input.PopKey();
}

void WebBackend::ShowTopFrame(std::string_view tag, int level) {
  if (level == top_level_ && tag == top_tag_) return;
  top_level_ = level;
  top_tag_ = tag;
  PageTopFrame(Cp437ToUtf8(tag).c_str(), level);
}

}  // namespace

std::unique_ptr<ConsoleBackend> MakeWebBackend() {
  input = WebInput();
  return std::make_unique<WebBackend>();
}

}  // namespace lf::platform

// The page's input, handed over between the program's waits; the page wakes
// the program's wait itself.
extern "C" {

using lf::platform::input;

// The page calls these directly, not through ccall: a ccall made while the
// program waits would take over the promise that ends the program's run.
// So a key's name comes through a buffer of the backend's own.
static char key_name[64];

EMSCRIPTEN_KEEPALIVE char* LfwebKeyBuffer() {
  return key_name;
}

// The key named in the buffer (UTF-8); answers 1 when the key was taken (the
// page then keeps it from the browser).
EMSCRIPTEN_KEEPALIVE int LfwebKey(int shift) {
  key_name[sizeof key_name - 1] = 0;
  lf::platform::NoteInput();
  return input.Key(key_name, shift != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void LfwebPointer(int col, int row, int buttons) {
  lf::platform::NoteInput();
  input.Pointer(col, row, static_cast<std::uint16_t>(buttons));
}

EMSCRIPTEN_KEEPALIVE void LfwebWheel(int steps) {
  lf::platform::NoteInput();
  input.Wheel(steps);
}

}  // extern "C"
