// A top-level window's menu bar: the window system keeps a strip for it in the window's frame,
// below the caption (Theme().MenuHeight high), so the client area and its origin begin below the
// bar. The window system answers HTMENU there; the menu's owner paints the strip (on WM_NCPAINT,
// through GetWindowDC) and takes its presses (WM_NCLBUTTONDOWN with HTMENU).
#pragma once

#include "platform/winsys.h"

// Gives the window a menu bar (Menu non-zero) or takes it away; the client area changes as the
// frame does (WM_SIZE). A child window has no menu bar: false, and nothing changes.
bool SetMenu(HWND Wnd, HMENU Menu);
HMENU GetMenu(HWND Wnd);  // 0: no bar
// The bar's strip in window coordinates; empty when the window has none.
TRect GetMenuBarRect(HWND Wnd);
// The strip is painted again (its window gets WM_NCPAINT).
void DrawMenuBar(HWND Wnd);
// GetWindowFrame of a window that has a menu bar (Menu) or none.
TRect GetWindowFrame(Cardinal Style, Cardinal ExStyle, bool Menu);
