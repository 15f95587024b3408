#include "console/console.h"

#include <cstring>
#include <string>

#include "platform/base/halt.h"
#include "platform/screen/bios.h"
#include "platform/screen/video.h"

namespace lf::console {

namespace {

// How long one key test waits for a key before it answers "none".  Callers
// poll the keyboard and the mouse in a loop; this wait is what keeps such a
// loop from spinning a core, and it is short enough that the mouse is still
// read many times a second.
constexpr int kKeyPollMs = 10;
// How long ReadKey waits per turn before it looks again (the backend answers
// early for any input, so this only bounds a turn; a backend that can sleep
// until input comes does so between turns).
constexpr int kKeyWaitMs = 200;

// Until InitConsole names a real backend: shows nothing, and a program that
// waits for input on it ends instead of waiting forever.
class NoBackend : public platform::ConsoleBackend {
 public:
  void Present(const std::uint8_t*, int, int, platform::CursorScanLines) override {}
  void Text(std::string_view) override {}
  void Bell() override {}
  bool KeyReady(int) override { Fail(); }
  std::uint8_t NextKeyByte() override { Fail(); }
  void Sleep(int) override {}
  bool MouseAvailable() override { return false; }
  platform::MouseReport Mouse() override { return {}; }
  void SetMouseRatio(std::uint16_t, std::uint16_t) override {}
  bool HasColors() override { return true; }
  void Shutdown() override {}

 private:
  [[noreturn]] static void Fail() {
    platform::HaltWithReport(100,
                             "Runtime error 100: input was awaited but no console was started");
  }
};

NoBackend no_backend;

// The console's whole state; InitConsole puts it back to the start.
struct ConsoleState {
  platform::ConsoleBackend* backend = &no_backend;
  TextRegion region = {1, 1, platform::kScreenCols, platform::kScreenRows};
  std::uint8_t attr = 0x07;
  int x = 1;  // cursor within the region, 1-based
  int y = 1;
  // Something was passed to the backend's text since the last line end: a
  // move to another row ends that line first, so the plain-line output of
  // a screen laid out by positions does not run its rows together.
  bool text_line_open = false;
  // The backend shows the screen's cells.  One that shows only the text
  // (plain lines) has no use for them: the cursor still moves as on a
  // screen, but no cell is written or scrolled.
  bool keeps_cells = true;
};

ConsoleState console;

int RegionWidth() {
  return console.region.x2 - console.region.x1 + 1;
}
int RegionHeight() {
  return console.region.y2 - console.region.y1 + 1;
}

std::uint8_t* CellAt(int screen_x, int screen_y) {
  return platform::VideoMemory() + platform::CellOffset(screen_x, screen_y);
}

void SendText(std::string_view bytes) {
  if (bytes.empty()) return;
  console.backend->Text(bytes);
  console.text_line_open = bytes.back() != '\n';
}

void EndTextLine() {
  if (console.text_line_open) SendText("\n");
}

// Moves the cursor to a row of the region; the plain-line output ends its
// line when the row changes.
void MoveCursor(int x, int y) {
  if (y != console.y) EndTextLine();
  console.x = x;
  console.y = y;
}

void FillRow(int screen_y, std::uint8_t ch) {
  if (!console.keeps_cells) return;
  for (int sx = console.region.x1; sx <= console.region.x2; ++sx) {
    std::uint8_t* cell = CellAt(sx, screen_y);
    cell[0] = ch;
    cell[1] = console.attr;
  }
}

// The region's rows move up by one; the new last row is blank.
void ScrollRegion() {
  if (!console.keeps_cells) return;
  const TextRegion& r = console.region;
  const std::size_t bytes = static_cast<std::size_t>(RegionWidth()) * platform::kCellBytes;
  for (int sy = r.y1; sy < r.y2; ++sy) {
    std::memmove(CellAt(r.x1, sy), CellAt(r.x1, sy + 1), bytes);
  }
  FillRow(r.y2, ' ');
}

// Column 1 of the next row, scrolling when the cursor is on the last row.
// Only the cursor moves: the text output records its line end itself.
void NextRow() {
  console.x = 1;
  if (console.y < RegionHeight()) {
    ++console.y;
  } else {
    ScrollRegion();
  }
}

// One character at the cursor; past the right edge the cursor goes on at
// column 1 of the next row at once (so writing the region's bottom-right
// cell scrolls it, as callers rely on).
void PutChar(std::uint8_t ch) {
  if (console.keeps_cells) {
    std::uint8_t* cell =
        CellAt(console.region.x1 + console.x - 1, console.region.y1 + console.y - 1);
    cell[0] = ch;
    cell[1] = console.attr;
  }
  if (console.x < RegionWidth()) {
    ++console.x;
  } else {
    NextRow();
  }
}

// The cursor one cell back, to the end of the previous row from column 1.
void CursorBack() {
  if (console.x > 1) {
    --console.x;
  } else if (console.y > 1) {
    --console.y;
    console.x = RegionWidth();
  }
}

}  // namespace

void InitConsole(platform::ConsoleBackend* backend) {
  console = ConsoleState();
  if (backend != nullptr) console.backend = backend;
  console.keeps_cells = console.backend->ShowsScreen();
  platform::VideoClear();
  platform::SetBiosVideoMode(console.backend->HasColors() ? 3 : 7);
}

platform::ConsoleBackend& Backend() {
  return *console.backend;
}

bool SetTextRegion(int x1, int y1, int x2, int y2) {
  if (!platform::CellRect{x1, y1, x2, y2}.OnScreen()) return false;
  EndTextLine();
  console.region = {x1, y1, x2, y2};
  console.x = 1;
  console.y = 1;
  return true;
}

TextRegion GetTextRegion() {
  return console.region;
}

void ClearRegion() {
  for (int sy = console.region.y1; sy <= console.region.y2; ++sy) FillRow(sy, ' ');
  EndTextLine();
  console.x = 1;
  console.y = 1;
}

void GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > RegionWidth() || y > RegionHeight()) return;
  MoveCursor(x, y);
}

int WhereX() {
  return console.x;
}
int WhereY() {
  return console.y;
}

std::uint8_t TextAttr() {
  return console.attr;
}
void SetTextAttr(std::uint8_t attr) {
  console.attr = attr;
}

void TextColor(int c) {
  std::uint8_t color = static_cast<std::uint8_t>(c);
  console.attr =
      static_cast<std::uint8_t>((console.attr & 0x70) | (color & 0x0F) | (color >= 16 ? 0x80 : 0));
}

void TextBackground(int c) {
  std::uint8_t color = static_cast<std::uint8_t>(c);
  console.attr = static_cast<std::uint8_t>((console.attr & 0x8F) | ((color & 0x07) << 4));
}

void Write(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    std::uint8_t ch = static_cast<std::uint8_t>(c);
    if (ch == 7) {
      console.backend->Bell();
      continue;
    }
    PutChar(ch);
    shown += c;
  }
  SendText(shown);
}

void WriteLn(std::string_view text) {
  Write(text);
  NextRow();
  SendText("\n");
}

platform::String ReadLine(std::size_t capacity) {
  if (capacity > platform::String::capacity) capacity = platform::String::capacity;
  PresentScreen();
  std::string line;
  for (;;) {
    std::uint8_t key = ReadWholeKey();
    if (key == keyEnter) break;
    if (key == 0) continue;  // an extended key (a cursor or function key): not part of a line
    if (key == keyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        // Erase the echoed character: back, blank, back.
        CursorBack();
        std::uint8_t* cell =
            CellAt(console.region.x1 + console.x - 1, console.region.y1 + console.y - 1);
        cell[0] = ' ';
        cell[1] = console.attr;
      }
      continue;
    }
    if (key < 32) continue;                 // other control keys edit nothing
    if (line.size() >= capacity) continue;  // full: the key is neither taken nor echoed
    line += static_cast<char>(key);
    PutChar(key);
  }
  // The answer goes to the plain-line output once, as finally edited.
  SendText(line);
  NextRow();
  SendText("\n");
  return platform::String(line);
}

bool KeyPressed() {
  PresentScreen();
  return console.backend->KeyReady(kKeyPollMs);
}

void WaitForInput() {
  PresentScreen();
  console.backend->AwaitInput();
}

std::uint8_t ReadKey() {
  PresentScreen();
  while (!console.backend->KeyReady(kKeyWaitMs)) console.backend->AwaitInput();
  return console.backend->NextKeyByte();
}

std::uint8_t ReadWholeKey() {
  const std::uint8_t key = ReadKey();
  if (key == 0) ReadKey();
  return key;
}

void Delay(int ms) {
  PresentScreen();
  console.backend->Sleep(ms < 0 ? 0 : ms);
}

void PresentScreen() {
  console.backend->Present(platform::VideoMemory(), console.region.x1 + console.x - 1,
                           console.region.y1 + console.y - 1, platform::BiosCursorShape());
}

}  // namespace lf::console
