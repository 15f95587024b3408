// The window registry: numbered text windows with borders, titles, saved
// backgrounds and per-window data for the caller.
//
// Window 0 is the whole screen, always defined and open.  Windows 1 to 255
// are the caller's: defined, opened (background saved, border drawn,
// interior cleared, made current), selected, closed (background put back)
// and deleted.  Every operation keeps its result code for WindowError and
// writes the message of a refusal as one line in the current window; no
// window error ends the program.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/pstring.h"
#include "platform/base/tag.h"

namespace lf::window {

// Window options.
enum : std::uint8_t {
  woClear = 1,       // clear the interior with Attr when opened
  woSave = 2,        // save the cells beneath when opened, put back when closed
  woBorder = 4,      // draw the border, title and footer when opened
  woBorderText = 8,  // with woBorder: the text region includes the border cells
};

// Window states.
enum : std::uint8_t {
  wsOpen = 1,
  wsHidden = 2,
};

// Window error codes (WindowError), each the number of its message; codes 18
// to 35 belong to operations (hide, display, relocate, move) that nothing
// here offers, and keep their messages only.
enum : std::uint8_t {
  weNone = 0,
  weRedefineWindow0 = 1,
  weNoMemoryForWDR = 2,
  weAlreadyDefined = 3,
  weBadCoordinates = 4,
  weDeleteWindow0 = 5,
  weDeleteUndefined = 6,
  weDeleteOpen = 7,
  weOpenWindow0 = 8,
  weOpenUndefined = 9,
  weAlreadyOpen = 10,
  weNoMemoryToOpen = 11,
  weCloseWindow0 = 12,
  weCloseUndefined = 13,
  weAlreadyClosed = 14,
  weSelectUndefined = 15,
  weSelectClosed = 16,
  weSelectHidden = 17,
};

// One button of a frame window, as the viewer keeps it in the window's item
// table.  The window manager allocates and frees the table and never looks
// inside.
struct ButtonItem {
  platform::Tag Target;
  std::uint8_t ButtonBack;
  std::uint8_t ButtonFore;
  std::uint8_t SelectedBack;
  std::uint8_t SelectedFore;
  std::uint8_t Column;
  std::uint8_t Line;
  std::uint16_t TargetRecord;
};

// The window descriptor record, one per defined window, in the heap arena.
struct WDR {
  std::uint8_t X1, Y1, X2, Y2;  // rectangle, border included
  std::uint8_t Attr;            // interior attribute
  platform::PString<8> Border;  // border characters, clockwise from top-left
  platform::PString<80> Title;
  platform::PString<80> Footer;
  std::uint8_t TitleAlign;  // 0 left, 1 centred, 2 right
  std::uint8_t FooterAlign;
  std::uint8_t BorderAttr;
  std::uint8_t TitleAttr;
  std::uint8_t FooterAttr;
  std::uint8_t Options;
  std::uint8_t State;
  std::uint8_t CursorX;  // saved when another window becomes current
  std::uint8_t CursorY;
  std::uint8_t SavedAttr;
  std::uint8_t* SaveBuffer;  // cells beneath, or nullptr
  platform::Tag Tag;
  std::uint8_t ItemCount;
  ButtonItem* Items;
  std::uint8_t Choice;
};

// Start-up, once, after the console: Window 0 over the whole screen.  Also
// resets every earlier window, so each program run starts afresh.
void InitWindows();

void DefineWindow(std::uint8_t Num, std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2,
                  std::uint8_t Y2, std::uint8_t Attr, std::string_view Border,
                  std::uint8_t BorderAttr, std::string_view Title, std::uint8_t TitleAttr,
                  std::uint8_t TitleAlign, std::string_view Footer, std::uint8_t FooterAttr,
                  std::uint8_t FooterAlign, std::uint8_t Options, std::string_view Tag,
                  std::uint8_t ItemCount);
void DeleteWindow(std::uint8_t Num);
void OpenWindow(std::uint8_t Num);
void CloseWindow(std::uint8_t Num);
void SelectWindow(std::uint8_t Num);

// The last operation's code, then reset to 0.
std::uint8_t WindowError();

// Queries: only for defined windows (an internal check says so); no
// window error.
ButtonItem* WindowItems(std::uint8_t Num);
std::uint8_t WindowItemCount(std::uint8_t Num);
platform::Tag WindowTag(std::uint8_t Num);
void SetWindowChoice(std::uint8_t Num, std::uint8_t Value);
std::uint8_t WindowChoice(std::uint8_t Num);

// Fore + 16 * Back, low 8 bits.
std::uint8_t MakeAttr(std::uint8_t Fore, std::uint8_t Back);

// Records Code for WindowError and, when it is not 0, writes its message.
void ReportWindowError(std::uint8_t Code);

// For tests and the viewer's checks: the descriptor of a defined window, or
// nullptr; and the current window's number.
const WDR* WindowDescriptor(std::uint8_t Num);
std::uint8_t CurrentWindowNumber();

}  // namespace lf::window
