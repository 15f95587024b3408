// A small program on the console text layer for the real-terminal test: a
// double-line box of CP437 glyphs in several colours, then every key and
// mouse state it reads shown on its status rows, until Esc ends it.
//
// With the argument "bell" it rings the bell once; with "write" it ends
// right after drawing, so the last screen left behind can be checked.
#include <string>

#include "console/console.h"
#include "console/cursor.h"
#include "console/mouse.h"
#include "console/program.h"
#include "platform/dos/command_tail.h"

using namespace lf::platform;
using namespace lf::console;

namespace {

// CP437 codes of the glyphs the box is made of.
constexpr char kDoubleTopLeft = '\xC9', kDoubleTopRight = '\xBB', kDoubleBottomLeft = '\xC8',
               kDoubleBottomRight = '\xBC', kDoubleHorizontal = '\xCD', kDoubleVertical = '\xBA';

void Box(int x1, int y1, int x2, int y2) {
  GotoXY(x1, y1);
  Write(std::string(1, kDoubleTopLeft) + std::string(x2 - x1 - 1, kDoubleHorizontal) +
        kDoubleTopRight);
  for (int y = y1 + 1; y < y2; ++y) {
    GotoXY(x1, y);
    Write(std::string(1, kDoubleVertical));
    GotoXY(x2, y);
    Write(std::string(1, kDoubleVertical));
  }
  GotoXY(x1, y2);
  Write(std::string(1, kDoubleBottomLeft) + std::string(x2 - x1 - 1, kDoubleHorizontal) +
        kDoubleBottomRight);
}

void Status(int row, const std::string& text) {
  GotoXY(4, row);
  TextColor(15);
  TextBackground(1);
  Write(text + std::string(60 - text.size(), ' '));
}

int Demo(ConsoleBackend* backend) {
  InitConsole(backend);
  InitCursor();
  InitMouse();
  std::string tail = GetCommandTail().str();

  TextBackground(1);
  TextColor(14);
  ClearRegion();
  Box(2, 2, 79, 24);
  GotoXY(28, 2);
  Write(" Lanternfolio console demo ");

  GotoXY(4, 4);
  TextColor(15);
  Write("Glyphs: \x01 \xB1 \xDB \xB0 \x11 \x10 \x18 \x19 \x1A \x1B \x0F \x02");
  GotoXY(4, 6);
  const int colors[] = {10, 11, 12, 13, 14, 15};
  for (int c : colors) {
    TextColor(c);
    Write("\xDB\xDB\xB1\xB1\xB0\xB0 ");
  }
  GotoXY(4, 8);
  TextColor(0);
  TextBackground(7);
  Write(" black on light gray ");
  TextColor(4);
  TextBackground(2);
  Write(" red on green ");

  if (tail == "bell") Write("\a");
  if (tail == "write") {
    Status(20, "Written; the program ends.");
    NormalCursor();
    return 0;
  }

  Status(20, "Press keys; Esc ends.");
  HideCursor();
  MouseReport last = {0xFFFF, 0, 0};
  int keys_read = 0;
  for (;;) {
    if (KeyPressed()) {
      int first = ReadKey();
      std::string text = "Key " + std::to_string(++keys_read) + ": " + std::to_string(first);
      if (first == 0) text += " " + std::to_string(ReadKey());
      Status(21, text);
      if (first == 27) break;
    } else if (MousePresent) {
      ReadMouse();
      if (ButtonState != last.buttons || MouseX != last.x || MouseY != last.y) {
        last = {ButtonState, MouseX, MouseY};
        Status(22, "Mouse: buttons " + std::to_string(ButtonState) + " x " +
                       std::to_string(MouseX) + " y " + std::to_string(MouseY));
      }
    }
  }
  Status(20, "Ended by Esc.");
  NormalCursor();
  return 7;
}

}  // namespace

int main(int argc, char** argv) {
  return RunConsoleProgram(argc, argv, Demo);
}
