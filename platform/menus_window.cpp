// The windows of menus: pop-up windows that show a menu's levels and take the mouse and the keys
// while they show, the bar of a main menu on a form's window, and the pop-up list's window.
#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/menus.h"
#include "platform/menus_internal.h"
#include "platform/rtlconsts.h"
#include "platform/winsys.h"
#include "platform/winsys_menubar.h"

namespace {

const char* const MenuWindowClass = "ZelMenuPopup";

// Shortcuts need the modifiers held while a key message is read; the window system's key state
// tells them. Installed here unless someone installed the hook before.
TShiftState WindowSystemShiftState() {
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
    return shift;
}
[[maybe_unused]] const bool ShiftStateInstalled = [] {
    if (!KeyboardShiftState) KeyboardShiftState = &WindowSystemShiftState;
    return true;
}();
const char* const PopupListWindowClass = "ZelPopupList";

// One level of an open menu: the window showing Parent's children.
struct TLevel {
    HWND Wnd = 0;
    TMenuItem* Parent = nullptr;
    MenuDetail::TPopupLayout Layout;
    Integer Hot = -1;
};

// The menu that is open now. As on a desktop, one menu is open at a time: the first level's
// window holds the capture and the focus, so every press and key reaches it.
struct TOpenMenu {
    TMenu* Menu = nullptr;
    HWND Target = 0;       // gets WM_COMMAND
    HWND BarWnd = 0;       // the bar it drops down from
    Integer BarIndex = -1;
    TMenuItem* Root = nullptr;  // the item whose children the first level shows
    TMenuTracking Tracking;     // who hears what happens past the levels
    HWND PreviousFocus = 0;
    std::vector<TLevel> Levels;
    bool Closing = false;
};

std::unique_ptr<TOpenMenu>& Open() {
    static std::unique_ptr<TOpenMenu> open;
    return open;
}

void MenuWindowProc(HWND Wnd, TMessage& Message);

void EnsureClass(const char* Name, TWindowProc Proc) {
    TWndClass existing;
    if (GetClassInfo(Name, existing)) return;
    TWndClass cls;
    cls.lpfnWndProc = Proc;
    cls.lpszClassName = Name;
    RegisterClass(cls);
}

void InvalidateBar(const TOpenMenu& open) {
    if (!open.BarWnd || !IsWindow(open.BarWnd)) return;
    DrawMenuBar(open.BarWnd);
}

// Closes levels above Keep (all of them for 0) and, when none is left, the whole menu.
void CloseLevels(std::size_t Keep) {
    std::unique_ptr<TOpenMenu>& open = Open();
    if (!open || open->Closing) return;
    if (Keep > 0 && Keep < open->Levels.size()) {
        while (open->Levels.size() > Keep) {
            const HWND wnd = open->Levels.back().Wnd;
            open->Levels.pop_back();
            if (IsWindow(wnd)) DestroyWindow(wnd);
        }
        return;
    }
    if (Keep > 0) return;
    open->Closing = true;
    const HWND focus = open->PreviousFocus;
    const TNotifyEvent closed = open->Tracking.OnClose;
    TMenuItem* root = open->Root;
    std::vector<TLevel> levels = std::move(open->Levels);
    InvalidateBar(*open);
    if (GetCapture() && !levels.empty() && GetCapture() == levels.front().Wnd) ReleaseCapture();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (IsWindow(it->Wnd)) DestroyWindow(it->Wnd);
    open.reset();
    if (focus && IsWindow(focus) && IsWindowVisible(focus)) SetFocus(focus);
    if (closed) closed(root);
}

TPoint KeepOnScreen(TPoint P, TSize Size) {
    const TSize screen = GetScreenSize();
    if (P.X + Size.cx > screen.cx) P.X = screen.cx - Size.cx;
    if (P.Y + Size.cy > screen.cy) P.Y = screen.cy - Size.cy;
    return TPoint{std::max<Integer>(P.X, 0), std::max<Integer>(P.Y, 0)};
}

// Shows Parent's children as the next level at the screen point.
void AddLevel(TMenuItem* Parent, TPoint ScreenPos, bool HotFirst) {
    TOpenMenu& open = *Open();
    TLevel level;
    level.Parent = Parent;
    level.Layout = MenuDetail::LayoutPopup(open.Menu, Parent);
    if (HotFirst)
        for (std::size_t i = 0; i < level.Layout.Items.size(); ++i)
            if (MenuDetail::Selectable(level.Layout.Items[i])) {
                level.Hot = static_cast<Integer>(i);
                break;
            }
    const TPoint at = KeepOnScreen(ScreenPos, level.Layout.Size);
    EnsureClass(MenuWindowClass, WindowProcOf<&MenuWindowProc>());
    const HWND owner = open.Levels.empty() ? (open.Target && IsWindow(open.Target) ? GetAncestorRoot(open.Target) : 0)
                                           : open.Levels.front().Wnd;
    level.Wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MenuWindowClass, "", WS_POPUP, at.X, at.Y,
                               level.Layout.Size.cx, level.Layout.Size.cy, owner);
    const HWND wnd = level.Wnd;
    open.Levels.push_back(std::move(level));
    ShowWindow(wnd, SW_SHOWNA);
    if (open.Levels.size() == 1) {
        SetCapture(wnd);
        SetFocus(wnd);
    }
}

TLevel* LevelOf(HWND Wnd) {
    if (!Open()) return nullptr;
    for (TLevel& level : Open()->Levels)
        if (level.Wnd == Wnd) return &level;
    return nullptr;
}

void SetHot(std::size_t LevelIndex, Integer Hot) {
    TLevel& level = Open()->Levels[LevelIndex];
    if (level.Hot == Hot) return;
    level.Hot = Hot;
    InvalidateRect(level.Wnd, nullptr, false);
}

// The item is chosen: the menu closes, then its command reaches the target window.
void Choose(TMenuItem* Item) {
    const HWND target = Open()->Target;
    const Word command = Item->GetCommand();
    CloseLevels(0);
    if (target && IsWindow(target)) PostMessage(target, WM_COMMAND, MakeWParam(command, 0), 0);
}

// Opens the sub-menu of the hot item of the level, or chooses it.
void Activate(std::size_t LevelIndex, bool ByKey) {
    TLevel& level = Open()->Levels[LevelIndex];
    if (level.Hot < 0) return;
    TMenuItem* item = level.Layout.Items[static_cast<std::size_t>(level.Hot)];
    const TRect r = level.Layout.Rects[static_cast<std::size_t>(level.Hot)];
    if (!item->GetEnabled() || item->IsLine()) return;
    if (item->GetCount() > 0) {
        if (LevelIndex + 1 < Open()->Levels.size() && Open()->Levels[LevelIndex + 1].Parent == item) return;
        CloseLevels(LevelIndex + 1);
        const TRect window = GetWindowRect(level.Wnd);
        // The children's actions update first; a change of the tree on the way closes the menu.
        Open()->Menu->DispatchPopup(item->GetHandle());
        if (!Open() || Open()->Levels.size() != LevelIndex + 1) return;
        AddLevel(item, TPoint{window.Right - 2, window.Top + r.Top - 3}, ByKey);
        return;
    }
    Choose(item);
}

// The level and item under a screen point: the deepest level first. False off every level.
bool HitTest(TPoint ScreenPos, std::size_t& LevelIndex, Integer& Item) {
    const std::vector<TLevel>& levels = Open()->Levels;
    for (std::size_t i = levels.size(); i-- > 0;) {
        const TRect window = GetWindowRect(levels[i].Wnd);
        if (!PtInRect(window, ScreenPos)) continue;
        LevelIndex = i;
        Item = -1;
        const TPoint p{ScreenPos.X - window.Left, ScreenPos.Y - window.Top};
        for (std::size_t k = 0; k < levels[i].Layout.Rects.size(); ++k)
            if (PtInRect(levels[i].Layout.Rects[k], p)) Item = static_cast<Integer>(k);
        return true;
    }
    return false;
}

// A bar tracks the menus it drops down as any opener does: the mouse onto another of its items
// and a press on it go to the bar, Left and Right past the levels step along its items.
struct TBarTracking {
    // The bar item under a screen point, -1 for none.
    static Integer ItemAt(TPoint ScreenPos) {
        const TOpenMenu& open = *Open();
        if (!open.BarWnd || !IsWindow(open.BarWnd) || !open.Menu->Is<TMainMenu>()) return -1;
        return static_cast<TMainMenu*>(open.Menu)->MenuBarHitTest(open.BarWnd, ScreenToClient(open.BarWnd, ScreenPos));
    }

    // The bar takes the press (or the move to another of its items) as if the menu were closed.
    bool Mouse(TPoint ScreenPos, bool Press) {
        const Integer index = ItemAt(ScreenPos);
        if (index < 0 || (!Press && index == Open()->BarIndex)) return false;
        auto* menu = static_cast<TMainMenu*>(Open()->Menu);
        const HWND bar = Open()->BarWnd;
        const std::vector<TMenuItem*> items = menu->MenuBarItems();
        if (!Press && items[static_cast<std::size_t>(index)]->GetCount() == 0) return false;  // moving never clicks
        menu->MenuBarClick(bar, ScreenToClient(bar, ScreenPos));
        return true;
    }

    // The neighbouring item that has a sub-menu drops down.
    bool Step(Integer Direction) {
        const TOpenMenu& open = *Open();
        if (!open.BarWnd || !IsWindow(open.BarWnd) || !open.Menu->Is<TMainMenu>()) return false;
        auto* menu = static_cast<TMainMenu*>(open.Menu);
        const std::vector<TMenuItem*> items = menu->MenuBarItems();
        const auto count = static_cast<Integer>(items.size());
        for (Integer k = 1; k < count; ++k) {
            const Integer index = ((open.BarIndex + Direction * k) % count + count) % count;
            const TMenuItem* item = items[static_cast<std::size_t>(index)];
            if (item->GetCount() > 0 && item->GetEnabled()) return menu->MenuBarSelect(open.BarWnd, index, true);
        }
        return false;
    }

    static TMenuTracking Of() {
        static TBarTracking bar;
        return TMenuTracking{TMenuTrackMouseEvent::Bind<&TBarTracking::Mouse>(&bar),
                             TMenuTrackStepEvent::Bind<&TBarTracking::Step>(&bar), nullptr};
    }
};

// The mouse off every level, or Left and Right past them: the opener's to take.
bool HandOffMouse(TPoint ScreenPos, bool Press) {
    const TMenuTrackMouseEvent handler = Open()->Tracking.OnMouse;
    return handler && handler(ScreenPos, Press);
}

bool HandOffStep(Integer Step) {
    const TMenuTrackStepEvent handler = Open()->Tracking.OnStep;
    return handler && handler(Step);
}

void MouseMoved(TPoint ScreenPos) {
    std::size_t levelIndex;
    Integer item;
    if (!HitTest(ScreenPos, levelIndex, item)) {
        HandOffMouse(ScreenPos, false);
        return;
    }
    const TLevel& level = Open()->Levels[levelIndex];
    const bool selectable = item >= 0 && MenuDetail::Selectable(level.Layout.Items[static_cast<std::size_t>(item)]);
    SetHot(levelIndex, selectable ? item : -1);
    if (!selectable) return;
    TMenuItem* hot = level.Layout.Items[static_cast<std::size_t>(item)];
    if (hot->GetCount() > 0 && hot->GetEnabled())
        Activate(levelIndex, false);
    else
        CloseLevels(levelIndex + 1);
}

void ButtonUp(TPoint ScreenPos) {
    std::size_t levelIndex;
    Integer item;
    if (!HitTest(ScreenPos, levelIndex, item) || item < 0) return;
    SetHot(levelIndex, MenuDetail::Selectable(Open()->Levels[levelIndex].Layout.Items[static_cast<std::size_t>(item)])
                           ? item
                           : -1);
    Activate(levelIndex, false);
}

void ButtonDown(TPoint ScreenPos) {
    std::size_t levelIndex;
    Integer item;
    if (HitTest(ScreenPos, levelIndex, item) || HandOffMouse(ScreenPos, true)) return;
    CloseLevels(0);  // a press elsewhere closes the menu
}

void MoveHot(std::size_t LevelIndex, Integer Step) {
    const TLevel& level = Open()->Levels[LevelIndex];
    const auto count = static_cast<Integer>(level.Layout.Items.size());
    Integer hot = level.Hot;
    for (Integer tries = 0; tries < count; ++tries) {
        hot = hot < 0 ? (Step > 0 ? 0 : count - 1) : (hot + Step + count) % count;
        if (MenuDetail::Selectable(level.Layout.Items[static_cast<std::size_t>(hot)])) {
            SetHot(LevelIndex, hot);
            return;
        }
    }
}

bool HotOpensSubMenu(std::size_t LevelIndex) {
    const TLevel& level = Open()->Levels[LevelIndex];
    return level.Hot >= 0 && level.Layout.Items[static_cast<std::size_t>(level.Hot)]->GetCount() > 0;
}

void KeyDown(Word Key) {
    const std::size_t last = Open()->Levels.size() - 1;
    switch (Key) {
        case VK_DOWN: MoveHot(last, 1); break;
        case VK_UP: MoveHot(last, -1); break;
        case VK_RIGHT:
            // Right opens a sub-menu, never chooses an item.
            if (HotOpensSubMenu(last))
                Activate(last, true);
            else
                HandOffStep(1);
            break;
        case VK_LEFT:
            if (last > 0)
                CloseLevels(last);
            else
                HandOffStep(-1);
            break;
        case VK_RETURN: Activate(last, true); break;
        case VK_ESCAPE: CloseLevels(last); break;
        default: break;
    }
}

void CharTyped(char Ch) {
    const std::size_t last = Open()->Levels.size() - 1;
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(Ch)));
    const TLevel& level = Open()->Levels[last];
    for (std::size_t i = 0; i < level.Layout.Items.size(); ++i)
        if (MenuDetail::Selectable(level.Layout.Items[i]) && GetHotkey(level.Layout.Items[i]->GetCaption()) == key) {
            SetHot(last, static_cast<Integer>(i));
            Activate(last, true);
            return;
        }
}

void MenuWindowProc(HWND Wnd, TMessage& Message) {
    TLevel* level = LevelOf(Wnd);
    if (!level) {
        Message.Result = DefWindowProc(Wnd, Message);
        return;
    }
    const bool first = level == &Open()->Levels.front();
    Message.Result = 0;
    switch (Message.Msg) {
        case WM_PAINT: {
            TPaintStruct ps;
            const HDC dc = BeginPaint(Wnd, ps);
            MenuDetail::PaintPopup(Open()->Menu, dc, level->Layout, level->Hot);
            EndPaint(Wnd, ps);
            return;
        }
        case WM_ERASEBKGND: Message.Result = 1; return;
        case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
        case WM_MOUSEMOVE:
            MouseMoved(ClientToScreen(Wnd, PointFromLParam(Message.LParam)));
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            ButtonDown(ClientToScreen(Wnd, PointFromLParam(Message.LParam)));
            return;
        case WM_RBUTTONUP:
            // With TrackButton tbLeftButton only the left button chooses from a pop-up menu.
            if (Open()->Menu->Is<TPopupMenu>() &&
                static_cast<TPopupMenu*>(Open()->Menu)->GetTrackButton() == tbLeftButton)
                return;
            [[fallthrough]];
        case WM_LBUTTONUP:
            ButtonUp(ClientToScreen(Wnd, PointFromLParam(Message.LParam)));
            return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (first) KeyDown(static_cast<Word>(Message.WParam));
            return;
        case WM_CHAR:
        case WM_SYSCHAR:
            if (first) CharTyped(static_cast<char>(Message.WParam));
            return;
        case WM_CAPTURECHANGED:
            // The capture went to a window that is not ours: the menu closes.
            if (first && !LevelOf(static_cast<HWND>(Message.LParam))) CloseLevels(0);
            return;
        default: Message.Result = DefWindowProc(Wnd, Message); return;
    }
}

}  // namespace

namespace MenuDetail {

void MenuGoing(TMenu* Menu) {
    if (Open() && Open()->Menu == Menu) CloseLevels(0);
}

void OpenPopup(TMenu* Menu, TMenuItem* Parent, TPoint ScreenPos, HWND Target, HWND BarWnd, Integer BarIndex,
               bool HotFirst, const TMenuTracking& Tracking) {
    CloseLevels(0);
    Menu->DispatchPopup(Parent->GetHandle());  // the actions update before anything shows
    auto open = std::make_unique<TOpenMenu>();
    open->Menu = Menu;
    open->Target = Target;
    open->BarWnd = BarWnd;
    open->BarIndex = BarIndex;
    open->Root = Parent;
    open->Tracking = BarWnd ? TBarTracking::Of() : Tracking;
    open->PreviousFocus = GetFocus();
    Open() = std::move(open);
    try {
        AddLevel(Parent, ScreenPos, HotFirst);
    } catch (...) {
        CloseLevels(0);
        throw;
    }
    InvalidateBar(*Open());
}

Integer DroppedBarIndex(const TMenu* Menu, HWND BarWnd) {
    const std::unique_ptr<TOpenMenu>& open = Open();
    return open && open->Menu == Menu && open->BarWnd == BarWnd ? open->BarIndex : -1;
}

}  // namespace MenuDetail

bool PopupMenuItem(TMenuItem* Parent, TPoint ScreenPos, HWND Target, bool HotFirst, const TMenuTracking& Tracking) {
    TMenu* menu = Parent ? Parent->GetParentMenu() : nullptr;
    if (!menu || MenuDetail::LayoutPopup(menu, Parent).Items.empty()) return false;
    MenuDetail::OpenPopup(menu, Parent, ScreenPos, Target, 0, -1, HotFirst, Tracking);
    return true;
}

HWND MenuItemPopupWindow(const TMenuItem* Parent) {
    if (!Open() || !Parent) return 0;
    for (const TLevel& level : Open()->Levels)
        if (level.Parent == Parent) return level.Wnd;
    return 0;
}

void CloseMenuItemPopup(const TMenuItem* Parent) {
    if (MenuItemPopupWindow(Parent)) CloseLevels(0);
}

// ---------------------------------------------------------------------------------------------
// TMainMenu on a window

namespace {
// Where Wnd's client area begins in its window coordinates.
TPoint ClientOriginInWindow(HWND Wnd) {
    const TPoint client = ClientToScreen(Wnd, TPoint{0, 0});
    const TRect window = GetWindowRect(Wnd);
    return {client.X - window.Left, client.Y - window.Top};
}
}  // namespace

TRect TMainMenu::MenuBarRect(HWND Wnd) {
    // The window system keeps the bar's strip in the frame, just above the client area.
    const TPoint origin = ClientOriginInWindow(Wnd);
    return OffsetRect(GetMenuBarRect(Wnd), -origin.X, -origin.Y);
}

Integer TMainMenu::MenuBarHitTest(HWND Wnd, TPoint ClientPos) const {
    const TRect bar = MenuBarRect(Wnd);
    if (!PtInRect(bar, ClientPos)) return -1;
    const std::vector<TRect> rects = MenuBarItemRects(bar);
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(rects[i], ClientPos)) return static_cast<Integer>(i);
    return -1;
}

void TMainMenu::PaintMenuBar(HWND Wnd) const {
    const TRect bar = GetMenuBarRect(Wnd);
    if (IsRectEmpty(bar)) return;
    const HDC dc = GetWindowDC(Wnd);
    try {
        PaintMenuBar(dc, bar, MenuDetail::DroppedBarIndex(this, Wnd));
    } catch (...) {
        ReleaseDC(Wnd, dc);
        throw;
    }
    ReleaseDC(Wnd, dc);
}

bool TMainMenu::MenuBarSelect(HWND Wnd, Integer Index, bool ByKey) {
    const std::vector<TMenuItem*> items = MenuBarItems();
    if (Index < 0 || Index >= static_cast<Integer>(items.size())) return false;
    TMenuItem* item = items[static_cast<std::size_t>(Index)];
    if (!item->GetEnabled()) return true;
    const HWND target = FWindowHandle ? FWindowHandle : Wnd;
    if (item->GetCount() == 0) {
        CloseLevels(0);
        PostMessage(target, WM_COMMAND, MakeWParam(item->GetCommand(), 0), 0);
        return true;
    }
    const TRect r = MenuBarItemRects(MenuBarRect(Wnd))[static_cast<std::size_t>(Index)];
    MenuDetail::OpenPopup(this, item, ClientToScreen(Wnd, TPoint{r.Left, r.Bottom}), target, Wnd, Index, ByKey);
    return true;
}

bool TMainMenu::MenuBarClick(HWND Wnd, TPoint ClientPos) {
    const Integer index = MenuBarHitTest(Wnd, ClientPos);
    if (index >= 0 && MenuDetail::DroppedBarIndex(this, Wnd) == index) {  // a second press closes it
        CloseLevels(0);
        return true;
    }
    return MenuBarSelect(Wnd, index, false);
}

bool TMainMenu::MenuBarKey(HWND Wnd, TMessage& Message) {
    if (Message.Msg != WM_SYSCHAR) return false;
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(Message.WParam & 0xFF)));
    const std::vector<TMenuItem*> items = MenuBarItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (GetHotkey(items[i]->GetCaption()) == key) {
            Message.Result = 0;
            return MenuBarSelect(Wnd, static_cast<Integer>(i), true);
        }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
    PopupList()->Add(this);
}

TPopupMenu::~TPopupMenu() {
    MenuDetail::MenuGoing(this);
    PopupList()->Remove(this);
}

void TPopupMenu::DoPopup(TObject* Sender) {
    if (FOnPopup) FOnPopup(Sender);
}

void TPopupMenu::Popup(Integer X, Integer Y) {
    FPopupPoint = TPoint{X, Y};
    DoPopup(this);
    for (Integer i = 0; i < FItems->GetCount(); ++i) FItems->GetItems(i)->InitiateAction();
    const MenuDetail::TPopupLayout layout = MenuDetail::LayoutPopup(this, FItems);
    if (layout.Items.empty()) return;  // nothing visible to show
    const TSize size = layout.Size;
    TPoint at{X, Y};
    if (FAlignment == paRight) at.X -= size.cx;
    if (FAlignment == paCenter) at.X -= size.cx / 2;
    const HWND target = FWindowHandle ? FWindowHandle : PopupList()->GetWindow();
    MenuDetail::OpenPopup(this, FItems, at, target, 0, -1, false);
}

void TPopupMenu::CloseMenu() {
    MenuDetail::MenuGoing(this);
}

bool TPopupMenu::IsShowing() const noexcept {
    return Open() && Open()->Menu == this && !Open()->Levels.empty();
}

HWND TPopupMenu::GetPopupWindow() const noexcept {
    return IsShowing() ? Open()->Levels.back().Wnd : 0;
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
    if (Value == FPopupComponent) return;
    if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = Value;
    if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TPopupList

TPopupList* PopupList() {
    static TPopupList* const list = new TPopupList;  // lives to the end, beside the window system
    return list;
}

TPopupList::~TPopupList() {
    if (FWindow && IsWindow(FWindow)) DestroyWindow(FWindow);
}

void TPopupList::Add(TPopupMenu* Popup) {
    if (!Popup || !IsLiveObject(Popup) || !Popup->Is<TPopupMenu>())
        throw EMenuError(Fmt(rtl::SNotPopupMenu, {Popup && IsLiveObject(Popup) ? Popup->ClassName() : String("nil")}));
    if (IndexOf(Popup) < 0) TList::Add(Popup);
}

void TPopupList::Remove(TPopupMenu* Popup) {
    TList::Remove(Popup);
}

HWND TPopupList::GetWindow() {
    // The window system may have been reset since, and the number given to another window.
    if (!FWindow || !IsWindow(FWindow) || GetClassName(FWindow) != PopupListWindowClass) {
        // The class is shared by every pop-up list (the adapters can make more than the global
        // one), so it has no procedure of its own; each list binds its own window to itself.
        EnsureClass(PopupListWindowClass, TWindowProc());
        FWindow = CreateWindowEx(0, PopupListWindowClass, "", WS_POPUP, 0, 0, 0, 0, 0);
        SetWindowProc(FWindow, TWindowProc::Bind<&TPopupList::WndProc>(this));
    }
    return FWindow;
}

void TPopupList::WndProc(HWND Wnd, TMessage& Message) {
    if (Message.Msg != WM_COMMAND) {
        Message.Result = DefWindowProc(Wnd, Message);
        return;
    }
    const Word command = LoWord(static_cast<std::intptr_t>(Message.WParam));
    for (Integer i = 0; i < GetCount(); ++i) {
        // Only Add checks what joins; the list's other writers take any address.
        auto* popup = static_cast<TObject*>(GetItems(i));
        if (IsLiveObject(popup) && popup->Is<TPopupMenu>() && static_cast<TPopupMenu*>(popup)->DispatchCommand(command))
            break;
    }
    Message.Result = 0;
}
