// Input becoming messages: hit testing and capture, mouse activation, the cursor, double clicks,
// the keyboard state, and the US keyboard layout that turns keys into characters.
#include <algorithm>
#include <cstdlib>

#include "platform/winsys_internal.h"

namespace winsys {
namespace {

// The US layout: each key with the character it types, and with Shift.
struct TKeyChar {
    Word Key;
    char Plain;
    char Shifted;
};
// VkKeyScan takes the first match, so the order matters: '*' is found as Shift+8 before
// VK_MULTIPLY, and '.' as VK_OEM_PERIOD before VK_DECIMAL. Letters and the number pad's digits are
// computed instead of listed.
constexpr TKeyChar KeyChars[] = {
    {'0', '0', ')'}, {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'},
    {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('},
    {VK_SPACE, ' ', ' '}, {VK_RETURN, '\r', '\r'}, {VK_TAB, '\t', '\t'}, {VK_BACK, '\b', '\b'},
    {VK_ESCAPE, '\x1B', '\x1B'},
    {VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, {VK_OEM_3, '`', '~'}, {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'}, {VK_OEM_7, '\'', '"'},
    {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'}, {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
    {VK_DIVIDE, '/', '/'},
};

// Bit 0x80 says the key is held; bit 1 is the toggle of a lock key.
bool Down(const Byte (&Keys)[256], Word Key) {
    return (Keys[Key] & 0x80) != 0;
}

bool IsLockKey(Word Key) {
    return Key == VK_CAPITAL || Key == VK_NUMLOCK || Key == VK_SCROLL;
}

// A key and its generic form (the left and right Shift, Ctrl and Alt are also Shift, Ctrl, Alt).
void SetKey(Byte (&Keys)[256], Word Key, bool IsDown) {
    auto set = [&](Word k) {
        if (IsDown) {
            // The toggle flips just on the way from up to down, so a held Caps Lock that repeats
            // does not flicker. This test has to come before 0x80 is set.
            if (IsLockKey(k) && !(Keys[k] & 0x80)) Keys[k] ^= 1;
            Keys[k] |= 0x80;
        } else {
            // Clears the held bit alone, so a lock key's toggle survives its release.
            Keys[k] &= static_cast<Byte>(~0x80);
        }
    };
    set(Key);
    if (Key == VK_LSHIFT || Key == VK_RSHIFT) set(VK_SHIFT);
    if (Key == VK_LCONTROL || Key == VK_RCONTROL) set(VK_CONTROL);
    if (Key == VK_LMENU || Key == VK_RMENU) set(VK_MENU);
}

Word ButtonKey(TInputButton B) {
    switch (B) {
        case TInputButton::Right: return VK_RBUTTON;
        case TInputButton::Middle: return VK_MBUTTON;
        default: return VK_LBUTTON;
    }
}

// The down message of a button in the client area and outside it; up is +1, double click +2.
Cardinal ClientDownMessage(TInputButton B) {
    switch (B) {
        case TInputButton::Right: return WM_RBUTTONDOWN;
        case TInputButton::Middle: return WM_MBUTTONDOWN;
        default: return WM_LBUTTONDOWN;
    }
}
Cardinal NonClientDownMessage(TInputButton B) {
    // Counts on the enum's values following the order of the message groups, which lie three
    // apart: value 1 gives WM_NCRBUTTONDOWN, 0xA1 + 3 = 0xA4.
    return WM_NCLBUTTONDOWN + 3 * static_cast<Cardinal>(B);
}

Cardinal MouseKeys(const Byte (&Keys)[256]) {
    Cardinal k = 0;
    if (Down(Keys, VK_LBUTTON)) k |= MK_LBUTTON;
    if (Down(Keys, VK_RBUTTON)) k |= MK_RBUTTON;
    if (Down(Keys, VK_MBUTTON)) k |= MK_MBUTTON;
    if (Down(Keys, VK_SHIFT)) k |= MK_SHIFT;
    if (Down(Keys, VK_CONTROL)) k |= MK_CONTROL;
    return k;
}

// A child is disabled when an ancestor is, even if its own style lacks WS_DISABLED, so the walk
// goes up to the top-level window.
bool IsEnabledTree(const TWindowRecord& W) {
    for (const TWindowRecord* w = &W; w; w = w->Parent ? FindWindow(w->Parent) : nullptr)
        if (w->Style & WS_DISABLED) return false;
    return true;
}

TMsg MakeMsg(HWND Wnd, Cardinal Message, WPARAM WParam, LPARAM LParam, const TInputEvent& E, TPoint Pt) {
    return {Wnd, Message, static_cast<Cardinal>(WParam), static_cast<Integer>(LParam), static_cast<Cardinal>(E.Time), Pt};
}

bool TranslateKey(const TInputEvent& E, TMsg& Msg) {
    auto& s = State();
    const Word key = E.Key;
    // Has to be read before SetKey, or a first press would look like a repeat.
    const bool wasDown = Down(s.KeyState, key);
    // KeyState follows the events as they are read, while QueueInput updates AsyncKeyState as they
    // arrive. It is updated even when no window is there to take the key.
    if (E.Kind == TInputKind::KeyDown || E.Kind == TInputKind::KeyUp) SetKey(s.KeyState, key, E.Kind == TInputKind::KeyDown);
    const HWND target = s.Focus ? s.Focus : s.Active;
    if (!FindWindow(target)) return false;
    const TPoint pt = s.InputCursorPos;
    if (E.Kind == TInputKind::Char) {
        // The character arrives ready made, so it skips the key state and the system key logic
        // below.
        Msg = MakeMsg(target, WM_CHAR, static_cast<Byte>(key), 1, E, pt);
        return true;
    }
    // When VK_MENU itself is released, SetKey has already cleared its bit; the test of the key
    // keeps that release a system key.
    const bool alt = Down(s.KeyState, VK_MENU) || key == VK_MENU;
    // Alt makes system keys, unless Ctrl is down too (Ctrl+Alt types characters on some layouts).
    const bool system = alt && !Down(s.KeyState, VK_CONTROL);
    // The low bits hold a repeat count of 1, bit 29 says Alt is down, bit 30 that the key was down
    // before, bit 31 that it is going up. Without KF_TEXTAPART, a first Alt+F4 press gives
    // 0x20000001 and a plain release 0xC0000001.
    Integer data = 1 | (alt ? 1 << 29 : 0) | (E.TextApart ? KF_TEXTAPART : 0);
    if (E.Kind == TInputKind::KeyDown) {
        if (wasDown) data |= 1 << 30;
        Msg = MakeMsg(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, key, data, E, pt);
    } else {
        data |= (1 << 30) | static_cast<Integer>(1u << 31);
        Msg = MakeMsg(target, system ? WM_SYSKEYUP : WM_KEYUP, key, data, E, pt);
    }
    return true;
}

bool TranslateWheel(const TInputEvent& E, TMsg& Msg) {
    auto& s = State();
    HWND target = s.Focus;
    // The wheel belongs to the focused window; the one under the pointer gets it when there is no
    // live focus.
    if (!FindWindow(target)) target = WindowFromPoint(E.Pos);
    if (!target) return false;
    Msg = MakeMsg(target, WM_MOUSEWHEEL, MakeWParam(static_cast<Integer>(MouseKeys(s.KeyState)), E.Delta),
                  MakeLParam(E.Pos.X, E.Pos.Y), E, E.Pos);
    return true;
}

// Carries the window system's own drag on; every mouse event goes to it while it lasts.
void ContinueTracking(const TInputEvent& E) {
    auto& s = State();
    auto& t = s.Tracking;
    const HWND h = t.Wnd;
    TWindowRecord& w = Linked(h);
    const bool scrolling = t.Hit == HTVSCROLL || t.Hit == HTHSCROLL;
    // A press of another button ends the drag just as a release does. The ending event's position
    // still counts.
    const bool done = E.Kind == TInputKind::ButtonUp || E.Kind == TInputKind::ButtonDown;
    if (scrolling) {
        const Integer bar = t.Hit == HTVSCROLL ? SB_VERT : SB_HORZ;
        const Cardinal msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
        const TRect wr = GetWindowRect(h);
        // Grab keeps the box from jumping to the pointer. With the window's top at 100 and the box
        // 40 below it, a press at 150 gives a Grab of 10; moving to 170 gives 170 - 100 - 10 = 60,
        // so the box moves by 20.
        const Integer along = (bar == SB_VERT ? E.Pos.Y - wr.Top : E.Pos.X - wr.Left) - t.Grab;
        t.TrackPos = ScrollPosAt(ScrollBarRect(w, bar), bar == SB_VERT, w.Scroll[bar], along);
        if (done) {
            const Integer pos = t.TrackPos;
            // The drag ends before the messages go out, so a handler that runs its own message
            // loop gets mouse input the normal way.
            t.Wnd = 0;
            SendMessage(h, msg, MakeWParam(SB_THUMBPOSITION, pos), 0);
            // The first message's handler may have destroyed the window.
            if (FindWindow(h)) SendMessage(h, msg, MakeWParam(SB_ENDSCROLL, 0), 0);
        } else {
            SendMessage(h, msg, MakeWParam(SB_THUMBTRACK, t.TrackPos), 0);
        }
        return;
    }
    // Measured from the press, not from the last event, so an edge held at the minimum size meets
    // the pointer again when it comes back.
    const Integer dx = E.Pos.X - t.Start.X, dy = E.Pos.Y - t.Start.Y;
    TRect r = t.StartRect;
    if (t.Hit == HTCAPTION) {
        r = OffsetRect(r, dx, dy);
    } else {
        const Integer minW = 4 * CaptionHeight(), minH = CaptionHeight() + 2 * ThickFrameWidth();
        // Each limit holds the opposite edge still. With a caption height of 20 the minimum width
        // is 80, so a window whose right edge is at 300 stops its left edge at 220.
        if (t.Hit == HTLEFT || t.Hit == HTTOPLEFT || t.Hit == HTBOTTOMLEFT) r.Left = std::min(r.Left + dx, r.Right - minW);
        if (t.Hit == HTRIGHT || t.Hit == HTTOPRIGHT || t.Hit == HTBOTTOMRIGHT) r.Right = std::max(r.Right + dx, r.Left + minW);
        if (t.Hit == HTTOP || t.Hit == HTTOPLEFT || t.Hit == HTTOPRIGHT) r.Top = std::min(r.Top + dy, r.Bottom - minH);
        if (t.Hit == HTBOTTOM || t.Hit == HTBOTTOMLEFT || t.Hit == HTBOTTOMRIGHT) r.Bottom = std::max(r.Bottom + dy, r.Top + minH);
    }
    if (!(r == w.Rect)) SetWindowPos(h, 0, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (done) {
        t.Wnd = 0;
        if (FindWindow(h)) SendMessage(h, WM_EXITSIZEMOVE);
    }
}

// Works in a fixed order: button state, a running drag, the target, activation, the cursor, then
// the click. SendMessage can run code that destroys the target, so it is looked up again after
// each stage that sends. A false result means the event was used up without a message.
bool TranslateMouse(const TInputEvent& E, TMsg& Msg) {
    auto& s = State();
    s.InputCursorPos = E.Pos;
    // Done before the drag takes the event, so a release that ends a drag still clears the button
    // in KeyState.
    if (E.Kind == TInputKind::ButtonDown || E.Kind == TInputKind::ButtonUp)
        SetKey(s.KeyState, ButtonKey(E.Button), E.Kind == TInputKind::ButtonDown);
    if (FindWindow(s.Tracking.Wnd)) {
        ContinueTracking(E);
        return false;
    }

    HWND target;
    Integer hit = HTCLIENT;
    const bool captured = FindWindow(s.Capture) != nullptr;
    if (captured) {
        // The hit code stays HTCLIENT, so the capturing window gets client messages even for
        // points outside it, with coordinates that may be negative.
        target = s.Capture;
    } else {
        target = HitTestWindow(E.Pos, hit);
    }
    // The window that asked to hear of the mouse leaving its client area hears it once.
    if (s.TrackLeave && (target != s.TrackLeave || hit != HTCLIENT)) {
        if (FindWindow(s.TrackLeave)) s.Posted.push_back({s.TrackLeave, WM_MOUSELEAVE, 0, 0, static_cast<Cardinal>(E.Time), E.Pos});
        s.TrackLeave = 0;
    }
    if (!captured) {
        if (!target || hit == HTNOWHERE || hit == HTERROR) {
            s.Cursor = 0;  // over the desktop
            return false;
        }
        // A disabled window (the owner of a modal one) takes no mouse input.
        if (!IsEnabledTree(Linked(target))) return false;
    }

    Cardinal message = WM_MOUSEMOVE;
    const bool client = hit == HTCLIENT;
    if (E.Kind != TInputKind::MouseMove)
        message = client ? ClientDownMessage(E.Button) : NonClientDownMessage(E.Button);
    else if (!client)
        message = WM_NCMOUSEMOVE;

    if (E.Kind == TInputKind::ButtonDown && !captured) {
        TWindowRecord& root = Root(Linked(target));
        // Asked just when the click would change the active window.
        if (s.Active != root.Handle && !(root.ExStyle & WS_EX_NOACTIVATE)) {
            const LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, static_cast<WPARAM>(root.Handle),
                                               MakeLParam(hit, static_cast<Integer>(message)));
            // The answer settles two things, whether to activate and whether to swallow the press.
            // MA_ACTIVATEANDEAT does both, and a swallowed press is not recorded in LastClick.
            if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) Activate(root.Handle, WA_CLICKACTIVE);
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return false;
            if (!FindWindow(target)) return false;
        }
    }
    if (!captured && E.Kind != TInputKind::ButtonUp) {
        s.LastMessagePos = E.Pos;  // the message being read is this input's: the cursor is asked about here
        SendMessage(target, WM_SETCURSOR, static_cast<WPARAM>(target), MakeLParam(hit, static_cast<Integer>(message)));
        if (!FindWindow(target)) return false;
    }

    if (E.Kind == TInputKind::ButtonDown) {
        auto& last = s.LastClick;
        // Outside the client area double clicks need no CS_DBLCLKS from the class.
        const bool classTakesDouble = !client || (Linked(target).Class->Class.style & CS_DBLCLKS);
        // With the default DoubleClickTime of 500, a press at 1000 pairs with one at 1500 but not
        // at 1501. The distance is halved because it spans both sides of the first press.
        const bool near = E.Time - last.Time <= static_cast<Int64>(s.DoubleClickTime) &&
                          std::abs(E.Pos.X - last.Pos.X) <= DoubleClickDistance / 2 &&
                          std::abs(E.Pos.Y - last.Pos.Y) <= DoubleClickDistance / 2;
        // WasDouble stops a third quick press from being a double again: it goes out as a plain
        // down and starts a new pair for the fourth. E.Double stands in for the time and distance
        // test, but the window and button must still match.
        const bool isDouble =
            classTakesDouble && !last.WasDouble && last.Wnd == target && last.Button == E.Button && (E.Double || near);
        if (isDouble) {
            message += 2;
            last.WasDouble = true;
        } else {
            last = {target, E.Button, E.Time, E.Pos, false};
        }
    } else if (E.Kind == TInputKind::ButtonUp) {
        // Relies on the message groups running down, up, double click.
        message += 1;
    }

    if (client) {
        const TPoint p = ScreenToClient(target, E.Pos);
        Msg = MakeMsg(target, message, MouseKeys(s.KeyState), MakeLParam(p.X, p.Y), E, E.Pos);
    } else {
        // Non-client messages carry the hit code where client ones carry the button flags, and
        // screen instead of client coordinates.
        Msg = MakeMsg(target, message, static_cast<WPARAM>(hit), MakeLParam(E.Pos.X, E.Pos.Y), E, E.Pos);
    }
    return true;
}

}  // namespace

void StartTracking(TWindowRecord& W, Integer Hit, TPoint ScreenPos) {
    auto& t = State().Tracking;
    // Clears what an earlier drag left, such as Grab, which a move or resize does not set.
    t = {};
    t.Wnd = W.Handle;
    t.Hit = Hit;
    t.Start = ScreenPos;
    t.StartRect = W.Rect;
    if (Hit == HTVSCROLL || Hit == HTHSCROLL) {
        const Integer bar = Hit == HTVSCROLL ? SB_VERT : SB_HORZ;
        const TRect wr = GetWindowRect(W.Handle);
        const TRect box = ScrollBarParts(W, bar).Box;
        // The box is in window coordinates, so the window's corner is taken off the press first.
        // ContinueTracking subtracts the result from each later position.
        t.Grab = bar == SB_VERT ? ScreenPos.Y - wr.Top - box.Top : ScreenPos.X - wr.Left - box.Left;
        t.TrackPos = W.Scroll[bar].nPos;
    } else {
        // Paired with the WM_EXITSIZEMOVE that ContinueTracking sends at the end; scroll drags
        // send neither.
        SendMessage(W.Handle, WM_ENTERSIZEMOVE);
    }
}

bool TranslateInput(const TInputEvent& Event, TMsg& Msg) {
    switch (Event.Kind) {
        case TInputKind::KeyDown:
        case TInputKind::KeyUp:
        case TInputKind::Char:
            return TranslateKey(Event, Msg);
        case TInputKind::Wheel:
            // TranslateMouse records the position itself, but TranslateWheel does not.
            State().InputCursorPos = Event.Pos;
            return TranslateWheel(Event, Msg);
        default:
            return TranslateMouse(Event, Msg);
    }
}

}  // namespace winsys

using namespace winsys;

void QueueInput(const TInputEvent& Event) {
    CheckThread();
    auto& s = State();
    TInputEvent e = Event;
    // Replaces the caller's time. Stamping on arrival keeps double clicks true to when the presses
    // were queued, however late they are read.
    e.Time = s.Clock->Now();
    switch (e.Kind) {
        case TInputKind::KeyDown:
        case TInputKind::KeyUp:
            SetKey(s.AsyncKeyState, e.Key, e.Kind == TInputKind::KeyDown);
            break;
        case TInputKind::Char:
            break;
        case TInputKind::ButtonDown:
        case TInputKind::ButtonUp:
            SetKey(s.AsyncKeyState, ButtonKey(e.Button), e.Kind == TInputKind::ButtonDown);
            s.CursorPos = e.Pos;
            break;
        default:
            s.CursorPos = e.Pos;
            break;
    }
    s.Input.push_back(e);
}

bool TrackMouseEvent(TTrackMouseEvent& Event) {
    CheckThread();
    auto& s = State();
    // A query wins over the other flags and overwrites the caller's structure with the current
    // request.
    if (Event.dwFlags & TME_QUERY) {
        Event.dwFlags = s.TrackLeave ? TME_LEAVE : 0;
        Event.hwndTrack = s.TrackLeave;
        return true;
    }
    Linked(Event.hwndTrack);  // refuses a stale or foreign handle
    if (Event.dwFlags & TME_CANCEL) {
        // A window can cancel its own request, not another's.
        if (s.TrackLeave == Event.hwndTrack) s.TrackLeave = 0;
    } else if (Event.dwFlags & TME_LEAVE) {
        // There is one slot, so a new request replaces that of another window.
        s.TrackLeave = Event.hwndTrack;
    }
    return true;
}

// The low byte is the key and 0x100 means Shift: 'a' gives 0x41, 'A' gives 0x141 and '!' gives
// 0x131. A character the layout cannot type gives -1.
SmallInt VkKeyScan(char Ch) noexcept {
    if (Ch >= 'a' && Ch <= 'z') return static_cast<SmallInt>(Ch - 'a' + 'A');
    if (Ch >= 'A' && Ch <= 'Z') return static_cast<SmallInt>(0x100 | Ch);
    for (const TKeyChar& k : KeyChars) {
        if (k.Plain == Ch) return static_cast<SmallInt>(k.Key);
        if (k.Shifted == Ch) return static_cast<SmallInt>(0x100 | k.Key);
    }
    return -1;
}

Integer ToAscii(Word VirtKey, const Byte (&KeyState)[256], char& Ch) noexcept {
    const bool shift = Down(KeyState, VK_SHIFT);
    const bool ctrl = Down(KeyState, VK_CONTROL);
    if (VirtKey >= 'A' && VirtKey <= 'Z') {
        if (ctrl) {
            // Ctrl+A gives 1 and Ctrl+Z gives 26, whatever Shift and Caps Lock say.
            Ch = static_cast<char>(VirtKey - 'A' + 1);
            return 1;
        }
        // Shift and Caps Lock cancel each other out. Caps Lock counts by its toggle bit, not by
        // being held.
        const bool upper = shift != ((KeyState[VK_CAPITAL] & 1) != 0);
        Ch = static_cast<char>(upper ? VirtKey : VirtKey - 'A' + 'a');
        return 1;
    }
    if (VirtKey >= VK_NUMPAD0 && VirtKey <= VK_NUMPAD9) {
        Ch = static_cast<char>('0' + (VirtKey - VK_NUMPAD0));
        return 1;
    }
    // Letters and number pad digits have already returned, so other keys type nothing with Ctrl.
    // Ch is left unchanged whenever the result is 0.
    if (ctrl) return 0;
    for (const TKeyChar& k : KeyChars)
        if (k.Key == VirtKey) {
            Ch = shift ? k.Shifted : k.Plain;
            return 1;
        }
    return 0;
}

void RefreshCursor() {
    CheckThread();
    auto& s = State();
    if (FindWindow(s.Capture) || FindWindow(s.Tracking.Wnd)) return;  // whoever holds the mouse sets the cursor
    Integer hit = HTCLIENT;
    // Uses the newest queued position, not InputCursorPos, which lags behind until the input is
    // read.
    const HWND target = HitTestWindow(s.CursorPos, hit);
    if (!target || hit == HTNOWHERE || hit == HTERROR) {
        s.Cursor = 0;
        return;
    }
    // While the window is asked, GetMessagePos tells where the cursor is.
    const TPoint messagePos = std::exchange(s.LastMessagePos, s.CursorPos);
    // The saved position has to come back on both ways out, or a throwing handler would leave
    // GetMessagePos with a position that belongs to no message.
    try {
        SendMessage(target, WM_SETCURSOR, static_cast<WPARAM>(target), MakeLParam(hit, static_cast<Integer>(WM_MOUSEMOVE)));
    } catch (...) {
        s.LastMessagePos = messagePos;
        throw;
    }
    s.LastMessagePos = messagePos;
}
