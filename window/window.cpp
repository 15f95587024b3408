// The window registry: which windows exist, which is current, and how the
// console's text region, cursor and attribute move between them.
#include "window/window.h"

#include <array>
#include <cstddef>

#include "console/console.h"
#include "platform/base/check.h"
#include "platform/base/heap.h"
#include "platform/base/tag.h"
#include "platform/screen/video.h"
#include "window/screen.h"

namespace lf::window {

namespace {

// The whole state of the window manager, put back by InitWindows.
struct WindowState {
  std::array<WDR*, 256> WindowTable{};  // nullptr: undefined
  std::uint8_t CurrentWindow = 0;
  std::uint8_t DefinedCount = 1;  // Window 0 included
  std::uint8_t LastWindowError = 0;
  std::uint8_t ScreenCols = 80;
  std::uint8_t ScreenRows = 25;
};
WindowState state;

// Window 0 lives here when even its small record cannot come from the arena,
// so Window 0 is always defined and open whatever the heap holds.
WDR window0_fallback;

constexpr std::string_view kMessages[] = {
    "",
    "Attempt to redefine Window 0",
    "Memory allocation error when creating WDR",
    "Attempt to redefine an already defined window",
    "Illegal window coordinates",
    "Attempt to delete Window 0",
    "Attempt to delete an undefined window",
    "Attempt to delete an open window",
    "Attempt to reopen Window 0",
    "Attempt to open an undefined window",
    "Attempt to open an already opened window",
    "Memory allocation error when opening window",
    "Attempt to close Window 0",
    "Attempt to close an undefined window",
    "Attempt to close an already closed window",
    "Attempt to select an undefined window",
    "Attempt to select a closed window",
    "Attampt to select a hidden window",
    "Attempt to hide Window 0",
    "Attempt to hide an undefined window",
    "Attempt to hide a closed window",
    "Attempt to hide a hidden window",
    "Memory allocation error when hiding window",
    "Attempt to display Window 0",
    "Attempt to display an undefined window",
    "Attempt to dislay a closed window",
    "Attempt to display a non-hidden window",
    "Memory allocation error when displaying window",
    "Attempt to relocate an undefined window",
    "Attempt to relocate a closed window",
    "Illegal window coordinates",
    "Attempt to move an undefined window",
    "Attempt to move a closed window",
    "Attempt to move a hidden window",
    "Illegal move outside of screen attempted",
    "Memory allocation error when moving window",
};

std::size_t ItemBytes(std::uint8_t count) {
  return std::size_t{count} * sizeof(ButtonItem);
}

bool HasInterior(const WDR& w) {
  return w.X2 - w.X1 > 1 && w.Y2 - w.Y1 > 1;
}

// The text region: the interior of a bordered window, otherwise the whole
// rectangle.  A bordered window of fewer than 3 columns or rows has no
// interior; its whole rectangle serves as the region, so writing to it stays
// within the window.
console::TextRegion RegionOf(const WDR& w) {
  if ((w.Options & woBorder) && !(w.Options & woBorderText) && HasInterior(w)) {
    return {w.X1 + 1, w.Y1 + 1, w.X2 - 1, w.Y2 - 1};
  }
  return {w.X1, w.Y1, w.X2, w.Y2};
}

void SetRegion(const console::TextRegion& r) {
  console::SetTextRegion(r.x1, r.y1, r.x2, r.y2);
}

// The current window keeps its cursor and attribute while another is current.
void SaveCurrentState() {
  WDR* current = state.WindowTable[state.CurrentWindow];
  // The current window is defined and open: closing it selects Window 0,
  // and an open window cannot be deleted.
  LF_CHECK(current != nullptr && (current->State & wsOpen));
  current->CursorX = static_cast<std::uint8_t>(console::WhereX());
  current->CursorY = static_cast<std::uint8_t>(console::WhereY());
  current->SavedAttr = console::TextAttr();
}

bool ValidCoordinates(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2) {
  return platform::CellRect{X1, Y1, X2, Y2}.Within(state.ScreenCols, state.ScreenRows);
}

}  // namespace

void InitWindows() {
  // Earlier windows are forgotten, not freed: every program run starts with a
  // fresh heap arena, which took their blocks with it.
  state = WindowState{};
  const console::TextRegion screen = console::GetTextRegion();
  state.ScreenCols = static_cast<std::uint8_t>(screen.x2);
  state.ScreenRows = static_cast<std::uint8_t>(screen.y2);

  WDR* w = platform::HeapNew<WDR>();
  if (!w) {
    window0_fallback = WDR{};
    w = &window0_fallback;
  }
  w->X1 = 1;
  w->Y1 = 1;
  w->X2 = state.ScreenCols;
  w->Y2 = state.ScreenRows;
  w->Attr = console::TextAttr();
  w->Options = 0;
  w->State = wsOpen;
  w->CursorX = 1;
  w->CursorY = 1;
  w->SavedAttr = console::TextAttr();
  w->SaveBuffer = nullptr;
  state.WindowTable[0] = w;

  InitVideo();
}

void ReportWindowError(std::uint8_t Code) {
  state.LastWindowError = Code;
  if (Code == weNone) return;
  if (Code < std::size(kMessages)) console::WriteLn(kMessages[Code]);
}

std::uint8_t WindowError() {
  const std::uint8_t code = state.LastWindowError;
  state.LastWindowError = 0;
  return code;
}

void DefineWindow(std::uint8_t Num, std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2,
                  std::uint8_t Y2, std::uint8_t Attr, std::string_view Border,
                  std::uint8_t BorderAttr, std::string_view Title, std::uint8_t TitleAttr,
                  std::uint8_t TitleAlign, std::string_view Footer, std::uint8_t FooterAttr,
                  std::uint8_t FooterAlign, std::uint8_t Options, std::string_view Tag,
                  std::uint8_t ItemCount) {
  if (Num == 0) return ReportWindowError(weRedefineWindow0);

  // While only Window 0 exists the screen may have changed size: take it from
  // the console's region again.  This stays even when the definition fails.
  if (state.DefinedCount == 1) {
    const console::TextRegion screen = console::GetTextRegion();
    state.ScreenCols = static_cast<std::uint8_t>(screen.x2);
    state.ScreenRows = static_cast<std::uint8_t>(screen.y2);
    state.WindowTable[0]->X2 = state.ScreenCols;
    state.WindowTable[0]->Y2 = state.ScreenRows;
  }

  if (!ValidCoordinates(X1, Y1, X2, Y2)) return ReportWindowError(weBadCoordinates);
  if (state.WindowTable[Num]) return ReportWindowError(weAlreadyDefined);

  WDR* w = platform::HeapNew<WDR>();
  if (!w) return ReportWindowError(weNoMemoryForWDR);
  w->X1 = X1;
  w->Y1 = Y1;
  w->X2 = X2;
  w->Y2 = Y2;
  w->Attr = Attr;
  w->Border = Border;
  w->Title = Title;
  w->Footer = Footer;
  w->TitleAlign = TitleAlign;
  w->FooterAlign = FooterAlign;
  w->BorderAttr = BorderAttr;
  w->TitleAttr = TitleAttr;
  w->FooterAttr = FooterAttr;
  w->Options = Options;
  w->State = 0;
  w->CursorX = 1;
  w->CursorY = 1;
  w->SavedAttr = 0;
  w->SaveBuffer = nullptr;
  w->Tag = Tag;
  w->ItemCount = ItemCount;

  // A window reported defined always has its table; an empty one is nullptr.
  w->Items = nullptr;
  if (ItemCount > 0) {
    w->Items = static_cast<ButtonItem*>(platform::HeapAlloc(ItemBytes(ItemCount)));
    if (!w->Items) {
      platform::HeapDelete(w);
      return ReportWindowError(weNoMemoryForWDR);
    }
    for (std::uint8_t i = 0; i < ItemCount; ++i) new (&w->Items[i]) ButtonItem();
  }

  state.WindowTable[Num] = w;
  ++state.DefinedCount;
  ReportWindowError(weNone);
}

void DeleteWindow(std::uint8_t Num) {
  if (Num == 0) return ReportWindowError(weDeleteWindow0);
  WDR* w = state.WindowTable[Num];
  if (!w) return ReportWindowError(weDeleteUndefined);
  if (w->State & wsOpen) return ReportWindowError(weDeleteOpen);
  platform::HeapFree(w->Items, ItemBytes(w->ItemCount));
  platform::HeapDelete(w);
  state.WindowTable[Num] = nullptr;
  --state.DefinedCount;
  ReportWindowError(weNone);
}

void OpenWindow(std::uint8_t Num) {
  if (Num == 0) return ReportWindowError(weOpenWindow0);
  WDR* w = state.WindowTable[Num];
  if (!w) return ReportWindowError(weOpenUndefined);
  if (w->State & wsOpen) return ReportWindowError(weAlreadyOpen);

  // Saving comes first: when it fails, nothing on the screen or in the
  // console has been touched yet.
  if (w->Options & woSave) {
    SaveScreenArea(w->X1, w->Y1, w->X2, w->Y2, w->SaveBuffer);
    if (!w->SaveBuffer) return ReportWindowError(weNoMemoryToOpen);
  }
  SaveCurrentState();

  // A bordered window of three rows or more takes its attribute when it is
  // cleared.  One without an interior (fewer than 3 columns or rows) has
  // nothing to clear; clearing must never fall back on the region of the
  // window that was current.
  if (w->Options & woBorder) {
    DrawWindowBorder(w->X1, w->Y1, w->X2, w->Y2, w->Border, w->Title, w->Footer, w->TitleAlign,
                     w->FooterAlign, w->BorderAttr, w->TitleAttr, w->FooterAttr);
    if ((w->Options & woClear) && w->Y2 - w->Y1 > 1) {
      console::SetTextAttr(w->Attr);
      if (HasInterior(*w)) {
        console::SetTextRegion(w->X1 + 1, w->Y1 + 1, w->X2 - 1, w->Y2 - 1);
        console::ClearRegion();
      }
    }
  } else if (w->Options & woClear) {
    console::SetTextRegion(w->X1, w->Y1, w->X2, w->Y2);
    console::SetTextAttr(w->Attr);
    console::ClearRegion();
  }

  SetRegion(RegionOf(*w));
  w->State |= wsOpen;
  state.CurrentWindow = Num;
  ReportWindowError(weNone);
}

void CloseWindow(std::uint8_t Num) {
  if (Num == 0) return ReportWindowError(weCloseWindow0);
  WDR* w = state.WindowTable[Num];
  if (!w) return ReportWindowError(weCloseUndefined);
  if (!(w->State & wsOpen)) return ReportWindowError(weAlreadyClosed);

  if (w->State & wsHidden) {
    DiscardScreenArea(w->X1, w->Y1, w->X2, w->Y2, w->SaveBuffer);
  } else if (w->Options & woSave) {
    RestoreScreenArea(w->X1, w->Y1, w->X2, w->Y2, w->SaveBuffer);
  }
  // Window 0 becomes current while this one is still marked open, so its
  // cursor and attribute are saved like any other switch.
  if (Num == state.CurrentWindow) SelectWindow(0);
  w->State &= static_cast<std::uint8_t>(~(wsOpen | wsHidden));
  ReportWindowError(weNone);
}

void SelectWindow(std::uint8_t Num) {
  WDR* w = state.WindowTable[Num];
  if (!w) return ReportWindowError(weSelectUndefined);
  if (!(w->State & wsOpen)) return ReportWindowError(weSelectClosed);
  if (w->State & wsHidden) return ReportWindowError(weSelectHidden);

  SaveCurrentState();
  SetRegion(RegionOf(*w));
  console::GotoXY(w->CursorX, w->CursorY);  // outside the region: stays at its top-left
  console::SetTextAttr(w->SavedAttr);
  state.CurrentWindow = Num;
  ReportWindowError(weNone);
}

namespace {

// The queries are asked of defined windows only: the callers ask of the
// windows they defined.  Where one asks of another number, a release build
// gets an empty answer rather than a crash.
WDR* QueriedWindow(std::uint8_t Num) {
  WDR* w = state.WindowTable[Num];
  LF_CHECK(w != nullptr);
  return w;
}

}  // namespace

ButtonItem* WindowItems(std::uint8_t Num) {
  const WDR* w = QueriedWindow(Num);
  return w ? w->Items : nullptr;
}

std::uint8_t WindowItemCount(std::uint8_t Num) {
  const WDR* w = QueriedWindow(Num);
  return w ? w->ItemCount : 0;
}

platform::Tag WindowTag(std::uint8_t Num) {
  const WDR* w = QueriedWindow(Num);
  return w ? w->Tag : platform::Tag();
}

void SetWindowChoice(std::uint8_t Num, std::uint8_t Value) {
  if (WDR* w = QueriedWindow(Num)) w->Choice = Value;
}

std::uint8_t WindowChoice(std::uint8_t Num) {
  const WDR* w = QueriedWindow(Num);
  return w ? w->Choice : 0;
}

std::uint8_t MakeAttr(std::uint8_t Fore, std::uint8_t Back) {
  return static_cast<std::uint8_t>(Fore + 16 * Back);
}

const WDR* WindowDescriptor(std::uint8_t Num) {
  return state.WindowTable[Num];
}

std::uint8_t CurrentWindowNumber() {
  return state.CurrentWindow;
}

}  // namespace lf::window
