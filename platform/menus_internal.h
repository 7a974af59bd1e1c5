// What the menus' windows (menus_window.cpp) and their painting (menus.cpp) share. The two halves
// live apart because the window system's and the Graphics unit's headers are not included together.
#pragma once

#include <vector>

#include "platform/menus.h"

namespace MenuDetail {

// The visible children of Parent as a pop-up window shows them, in its client coordinates.
struct TPopupLayout {
    std::vector<TMenuItem*> Items;
    std::vector<TRect> Rects;
    TSize Size;
};

TPopupLayout LayoutPopup(TMenu* Menu, TMenuItem* Parent);
// Hot: the index in Layout of the highlighted item, -1 none.
void PaintPopup(TMenu* Menu, HDC DC, const TPopupLayout& Layout, Integer Hot);
// Whether the item can be highlighted and chosen by the keys: visible and not a separator.
bool Selectable(const TMenuItem* Item);

// The window half: a menu's tree changed or the menu goes; an open pop-up of it closes.
void MenuGoing(TMenu* Menu);
// Opens Parent's children in a pop-up at the screen point for Menu; WM_COMMAND goes to Target.
// BarWnd/BarIndex: the menu bar item it drops down from (0, -1 for a pop-up menu); a bar tracks
// the pop-up itself, other openers through Tracking.
void OpenPopup(TMenu* Menu, TMenuItem* Parent, TPoint ScreenPos, HWND Target, HWND BarWnd, Integer BarIndex,
               bool HotFirst, const TMenuTracking& Tracking = {});
// The bar item shown dropped down for the window, -1 none.
Integer DroppedBarIndex(const TMenu* Menu, HWND BarWnd);

}  // namespace MenuDetail
