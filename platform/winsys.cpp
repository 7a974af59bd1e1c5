// Windows, their handles and classes, the message queue, timers, focus, activation, capture and the
// caret. Painting, device contexts and the screen are in winsys_paint.cpp, the translation of
// input in winsys_input.cpp.
#include <algorithm>
#include <chrono>
#include <exception>
#include <cstring>
#include <limits>

#include "platform/rtlconsts.h"
#include "platform/theme.h"
#include "platform/thread.h"
#include "platform/winsys_internal.h"

namespace winsys {

namespace {
// A handle packs three parts: the tag 01 in the top two bits, a ten-bit generation above the
// index, and a twenty-bit slot index. Slot 5 at generation 3 gives 0x40000000 | 0x00300000 | 5 =
// 0x40300005. The three widths must add up to 32, so a change to one constant means a change to
// the others.
constexpr Cardinal HandleTag = 0x40000000u;
constexpr Cardinal HandleTagMask = 0xC0000000u;
constexpr Cardinal IndexBits = 20;
constexpr Cardinal IndexMask = (1u << IndexBits) - 1;
constexpr Cardinal GenerationMask = 0x3FF;
// Each nested procedure call uses real stack, so CallProc raises an error at this depth and two
// windows that keep sending to each other end in an exception.
constexpr Integer MaxSendDepth = 256;
constexpr Cardinal MinTimerElapse = 10;

String Hex(Cardinal V) {
    return IntToHex(V, 8);
}

HWND MakeHandle(Cardinal Index, Cardinal Generation) {
    return HandleTag | (Generation << IndexBits) | Index;
}
}  // namespace

// Built on first use and never deleted, so the state outlives other static objects whose
// destructors might still ask for it. Building it reads the theme, so the theme must be usable by
// the first call to any window function.
TState& State() {
    static auto* state = [] {
        auto* s = new TState;
        s->Clock = std::make_unique<TVirtualClock>();
        s->ScreenSize = {Theme().ScreenWidth, Theme().ScreenHeight};
        s->Slots.emplace_back();  // slot 0 is never used: no handle has index 0
        s->SlotGeneration.push_back(0);
        return s;
    }();
    return *state;
}

// The first thread that gets here becomes the owner, and from then on a call from any other thread
// raises an error. ResetWindowSystem clears OwnerKnown, after which the next caller takes over.
void CheckThread() {
    auto& s = State();
    const auto self = std::this_thread::get_id();
    if (!s.OwnerKnown) {
        s.Owner = self;
        s.OwnerKnown = true;
    } else if (s.Owner != self) {
        throw EWindowError(Fmt(rtl::SWindowOtherThread, {"This window function"}));
    }
}

// Returns null for 0, for a value without the tag, and for a stale handle. It makes no thread
// check, because PostMessage also calls it from other threads, holding TableLock.
TWindowRecord* FindWindow(HWND Wnd) noexcept {
    auto& s = State();
    if ((Wnd & HandleTagMask) != HandleTag) return nullptr;
    const Cardinal index = Wnd & IndexMask;
    if (index == 0 || index >= s.Slots.size()) return nullptr;
    TWindowRecord* w = s.Slots[index].get();
    // The compare covers the whole handle, generation included. Once slot 5 is reused at
    // generation 4, its record holds 0x40400005, so the old 0x40300005 no longer matches and finds
    // nothing.
    return w && w->Handle == Wnd ? w : nullptr;
}

// The entry check of the public functions: it tests the thread first, then turns the handle into
// its record or raises. The reference is good only until the window is destroyed, so code that
// sends a message must ask FindWindow again before it touches the record.
TWindowRecord& Window(HWND Wnd) {
    CheckThread();
    if (TWindowRecord* w = FindWindow(Wnd)) return *w;
    auto& s = State();
    const Cardinal index = Wnd & IndexMask;
    const Cardinal generation = (Wnd >> IndexBits) & GenerationMask;
    // Tells a handle that was once given out from a number that never was, only to choose the
    // error text. With the slot at generation 3, generation 2 is reported as stale and generation
    // 7 as no window handle.
    const bool stale = (Wnd & HandleTagMask) == HandleTag && index != 0 && index < s.Slots.size() &&
                       generation != 0 && generation <= s.SlotGeneration[index];
    throw EWindowError(Fmt(stale ? rtl::SStaleWindowHandle : rtl::SNotAWindowHandle, {Hex(Wnd)}));
}

// For handles kept inside the tree and the lists, which must name living windows. It leaves out
// the thread check, since the public function that led here has made it.
TWindowRecord& Linked(HWND Wnd) {
    if (TWindowRecord* w = FindWindow(Wnd)) return *w;
    throw EWindowError(Fmt(rtl::SNotAWindowHandle, {Hex(Wnd)}));
}

// Follows Parent and not Owner, so a dialog that belongs to another window is still its own root,
// with its own surface and screen position.
TWindowRecord& Root(TWindowRecord& W) {
    TWindowRecord* w = &W;
    while (w->Parent) w = &Linked(w->Parent);
    return *w;
}

Integer CaptionHeight() {
    return Theme().CaptionHeight;
}
Integer FrameWidth() {
    return Theme().BorderWidth;
}
Integer ThickFrameWidth() {
    return 4 * Theme().BorderWidth;
}
Integer ClientEdgeWidth() {
    return 2 * Theme().EdgeWidth;
}

Integer ScrollBarWidth() {
    return Theme().ScrollBarWidth;
}

namespace {
// The borders' width of a style.
Integer BorderOf(Cardinal Style) {
    // The sizing border wins over the thin one when a style has both; the two widths are not
    // added.
    if (Style & WS_THICKFRAME) return ThickFrameWidth();
    if (Style & (WS_BORDER | WS_DLGFRAME)) return FrameWidth();
    return 0;
}

// WS_CAPTION is made of more than one bit, and the border bits are part of it, so the test
// compares the whole mask. A plain non-zero test would give a caption to a window that has only
// WS_BORDER.
Integer CaptionOf(Cardinal Style) { return (Style & WS_CAPTION) == WS_CAPTION ? CaptionHeight() : 0; }
Integer MenuBarOf(Cardinal Style, bool Menu) { return Menu && !(Style & WS_CHILD) ? Theme().MenuHeight : 0; }

// The frame without the scroll bars: the borders, the caption, the menu bar and the client edge.
TRect FrameOf(Cardinal Style, Cardinal ExStyle, bool Menu) {
    const Integer b = BorderOf(Style), e = (ExStyle & WS_EX_CLIENTEDGE) ? ClientEdgeWidth() : 0;
    // The four fields are the thickness of each side and not the corners of a rectangle. With b =
    // 4, e = 2, a caption of 20 and no menu bar this gives {6, 26, 6, 6}.
    return {b + e, b + CaptionOf(Style) + MenuBarOf(Style, Menu) + e, b + e, b + e};
}

// What lies inside a frame in a window of this size (window coordinates), never inverted.
TRect InsideOf(const TWindowRecord& W, const TRect& Frame) {
    const TRect r{Frame.Left, Frame.Top, W.Rect.Width() - Frame.Right, W.Rect.Height() - Frame.Bottom};
    // A window smaller than its frame gets an empty area instead of a negative one. With 6 on each
    // side of a window 10 wide, Right would be 4, left of Left at 6, and is raised to 6.
    return {r.Left, r.Top, std::max(r.Right, r.Left), std::max(r.Bottom, r.Top)};
}

// Inside the borders.
TRect InsideBorders(const TWindowRecord& W) {
    const Integer b = BorderOf(W.Style);
    return {b, b, W.Rect.Width() - b, W.Rect.Height() - b};
}

TRect NonNegative(TRect R) {
    R.Right = std::max(R.Right, R.Left);
    R.Bottom = std::max(R.Bottom, R.Top);
    return R;
}

// Below the caption and inside the client edge: the client area and the scroll bars.
TRect InsideFrame(const TWindowRecord& W) { return InsideOf(W, FrameOf(W.Style, W.ExStyle, W.Menu != 0)); }
}  // namespace

// The bar lies straight under the caption, between the borders, and is cut off at the bottom
// border of a low window. An empty rectangle means no bar, which also makes a hit test on it fail.
TRect MenuBarRectInWindow(const TWindowRecord& W) {
    const Integer bar = MenuBarOf(W.Style, W.Menu != 0);
    if (bar == 0) return {};
    const TRect r = InsideBorders(W);
    const Integer top = r.Top + CaptionOf(W.Style);
    return NonNegative({r.Left, top, r.Right, std::min(top + bar, r.Bottom)});
}

// The full frame, as the client area sees it: the scroll bars take their room from the right and
// the bottom only, on top of what FrameOf counts.
TRect FrameWithScrollBars(Cardinal Style, Cardinal ExStyle, bool Menu) {
    TRect f = FrameOf(Style, ExStyle, Menu);
    if (Style & WS_VSCROLL) f.Right += ScrollBarWidth();
    if (Style & WS_HSCROLL) f.Bottom += ScrollBarWidth();
    return f;
}

TRect CaptionRect(const TWindowRecord& W) {
    if ((W.Style & WS_CAPTION) != WS_CAPTION) return {};
    const TRect r = InsideBorders(W);
    return NonNegative({r.Left, r.Top, r.Right, std::min(r.Top + CaptionHeight(), r.Bottom)});
}

std::vector<TCaptionBox> CaptionBoxes(const TWindowRecord& W) {
    std::vector<TCaptionBox> boxes;
    const TRect caption = CaptionRect(W);
    if (IsRectEmpty(caption) || !(W.Style & WS_SYSMENU)) return boxes;
    Integer right = caption.Right;
    // Boxes are laid from the right edge inwards, each as wide as the caption is high. A caption
    // from 4 to 104 with height 18 gives close 86 to 104, maximize 68 to 86 and minimize 50 to 68.
    // In a narrow window the left edge stops at the caption's, so the last boxes shrink to
    // nothing.
    auto add = [&](Integer Hit) {
        const Integer left = std::max(caption.Left, right - CaptionHeight());
        boxes.push_back({Hit, {left, caption.Top, right, caption.Bottom}});
        right = left;
    };
    add(HTCLOSE);
    if (W.Style & WS_MAXIMIZEBOX) add(HTMAXBUTTON);
    if (W.Style & WS_MINIMIZEBOX) add(HTMINBUTTON);
    if ((W.ExStyle & WS_EX_CONTEXTHELP) && !(W.Style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) add(HTHELP);
    return boxes;
}

TRect ClientRectInWindow(const TWindowRecord& W) { return InsideOf(W, FrameWithScrollBars(W.Style, W.ExStyle, W.Menu != 0)); }

// A bar fills the strip between the client area and the frame. The vertical one ends at the
// client's bottom and the horizontal one at its right, so with both present the corner square
// belongs to neither and NonClientHitTest answers HTBORDER there.
TRect ScrollBarRect(const TWindowRecord& W, Integer Bar) {
    const TRect inside = InsideFrame(W);
    const TRect client = ClientRectInWindow(W);
    if (Bar == SB_VERT && (W.Style & WS_VSCROLL)) return {client.Right, inside.Top, inside.Right, client.Bottom};
    if (Bar == SB_HORZ && (W.Style & WS_HSCROLL)) return {inside.Left, client.Bottom, client.Right, inside.Bottom};
    return {};
}

TScrollParts ScrollBarParts(const TWindowRecord& W, Integer Bar) {
    return ScrollBarLayout(ScrollBarRect(W, Bar), Bar == SB_VERT, W.Scroll[Bar == SB_VERT ? 1 : 0]);
}

// A child's Rect is relative to its parent's client area, so each level adds the parent's own
// origin and the offset of its client area. For a child at (10, 5) in a root whose client area
// starts at (4, 22), the result is (14, 27). The root itself is at (0, 0), wherever it stands on
// the screen.
TPoint WindowOriginInRoot(const TWindowRecord& W) {
    if (!W.Parent) return {0, 0};
    const TWindowRecord& parent = Linked(W.Parent);
    const TPoint p = WindowOriginInRoot(parent);
    const TRect client = ClientRectInWindow(parent);
    return {p.X + client.Left + W.Rect.Left, p.Y + client.Top + W.Rect.Top};
}

TPoint ClientOriginOnScreen(const TWindowRecord& W) {
    // The cast is needed because Root takes and returns a record that can be changed; here it is
    // only read.
    const TWindowRecord& root = Root(const_cast<TWindowRecord&>(W));
    const TPoint p = WindowOriginInRoot(W);
    const TRect client = ClientRectInWindow(W);
    return {root.Rect.Left + p.X + client.Left, root.Rect.Top + p.Y + client.Top};
}

// One hidden or minimized ancestor is enough to make the answer false. IsWindowVisible looks at
// the visible bits alone, so the two differ for the children of a minimized window.
bool IsShowing(const TWindowRecord& W) {
    for (const TWindowRecord* w = &W; w; w = w->Parent ? FindWindow(w->Parent) : nullptr)
        if (!(w->Style & WS_VISIBLE) || (w->Style & WS_MINIMIZE)) return false;
    return true;
}

namespace {

bool IsEnabledChain(const TWindowRecord& W) {
    for (const TWindowRecord* w = &W; w; w = w->Parent ? FindWindow(w->Parent) : nullptr)
        if (w->Style & WS_DISABLED) return false;
    return true;
}

// Top itself counts as part of its subtree. SetParent relies on that to refuse a window as its own
// parent, while IsChild has to rule the case out by itself.
bool IsInSubtree(HWND Wnd, const TWindowRecord& Top) {
    for (TWindowRecord* w = FindWindow(Wnd); w; w = w->Parent ? FindWindow(w->Parent) : nullptr)
        if (w == &Top) return true;
    return false;
}

// The list runs from the front window to the back one. Which list it is depends on W.Parent at
// this moment, so a window must be taken out of its old list before Parent is changed.
std::vector<HWND>& SiblingList(TWindowRecord& W) {
    return W.Parent ? Linked(W.Parent).Children : State().TopLevel;
}

// Does nothing when the window is not in the list, which PlaceInZOrder uses for a window that has
// just been created.
void RemoveFrom(std::vector<HWND>& List, HWND Wnd) {
    List.erase(std::remove(List.begin(), List.end(), Wnd), List.end());
}

TWindowClassRecord* FindClass(const String& Name) {
    auto& classes = State().Classes;
    auto it = classes.find(AnsiLowerCase(Name));
    return it == classes.end() ? nullptr : it->second.get();
}

// The record lent to a window procedure: registered memory while the procedure runs.
struct TLentMessage {
    TMessage Message;
    // Declared after Message on purpose: members are built in order and destroyed in reverse, so
    // the registration ends before the memory it covers goes away.
    TRegisteredBlock Registration{&Message, sizeof Message};
};

// How deep procedures are nested, and whether the innermost one handles a sent message.
struct TSendDepthGuard {
    bool SavedSent;
    // The old flag is saved, not just cleared, because calls nest. A dispatched message sets
    // false, a send made by its handler sets true, and when that send ends the handler sees false
    // again. The destructor does the same when a procedure raises.
    explicit TSendDepthGuard(bool Sent) : SavedSent(std::exchange(State().HandlingSent, Sent)) { ++State().SendDepth; }
    ~TSendDepthGuard() {
        --State().SendDepth;
        State().HandlingSent = SavedSent;
    }
};

// The one place where window procedures are run. Proc must be a copy held by the caller, since the
// record it came from may be freed during the call. Result starts at 0, so a procedure that leaves
// it alone answers 0, and a window with an empty procedure falls through to DefWindowProc.
LRESULT CallProc(HWND Wnd, const TWindowProc& Proc, TMessage& Message, bool Sent = true) {
    auto& s = State();
    if (s.SendDepth >= MaxSendDepth)
        throw EWindowError(Fmt(rtl::SSendTooDeep, {IntToStr(MaxSendDepth), Hex(Message.Msg), Hex(Wnd)}));
    TSendDepthGuard depth(Sent);
    Message.Result = 0;
    if (Proc)
        Proc(Wnd, Message);
    else
        Message.Result = DefWindowProc(Wnd, Message);
    return Message.Result;
}

// Sends only while the window lives (a handler may have destroyed it).
LRESULT SendIfAlive(HWND Wnd, Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0) {
    return FindWindow(Wnd) ? SendMessage(Wnd, Msg, WParam, LParam) : 0;
}

// Places Wnd in its sibling list: topmost windows stay in front of the others.
void PlaceInZOrder(TWindowRecord& W, HWND InsertAfter) {
    auto& list = SiblingList(W);
    const bool special = InsertAfter == HWND_TOP || InsertAfter == HWND_BOTTOM || InsertAfter == HWND_TOPMOST ||
                         InsertAfter == HWND_NOTOPMOST;
    // The check comes before the list is touched, so a bad InsertAfter raises with the order
    // unchanged. It must be another window in the same sibling list.
    if (!special && (InsertAfter == W.Handle || std::find(list.begin(), list.end(), InsertAfter) == list.end()))
        throw EWindowError(Fmt(rtl::SBadZOrder, {Hex(InsertAfter), Hex(W.Handle)}));
    // Taken out before any iterator is made: erasing later would invalidate the band limits below.
    RemoveFrom(list, W.Handle);
    auto isTopmost = [](HWND h) { return (Linked(h).ExStyle & WS_EX_TOPMOST) != 0; };
    const bool topLevel = W.Parent == 0;
    if (topLevel && InsertAfter == HWND_TOPMOST) W.ExStyle |= WS_EX_TOPMOST;
    if (topLevel && InsertAfter == HWND_NOTOPMOST) W.ExStyle &= ~WS_EX_TOPMOST;
    // The band the window may stand in.
    auto bandBegin = list.begin();
    auto bandEnd = list.end();
    if (topLevel) {
        // The top-level list has two bands, topmost windows first and normal ones after them. The
        // first normal window marks the border, and W may be placed only on its own side of it.
        // Children have no bands.
        auto firstNormal = std::find_if(list.begin(), list.end(), [&](HWND h) { return !isTopmost(h); });
        if (W.ExStyle & WS_EX_TOPMOST)
            bandEnd = firstNormal;
        else
            bandBegin = firstNormal;
    }
    auto pos = bandBegin;
    if (InsertAfter == HWND_BOTTOM) {
        pos = bandEnd;
    } else if (!special) {
        // Goes right behind InsertAfter, then back into the band. In the list T1, T2, A, B, where
        // the first two are topmost, a normal window placed after T1 would land at position 1 and
        // is moved to 2, in front of A.
        pos = std::clamp(std::find(list.begin(), list.end(), InsertAfter) + 1, bandBegin, bandEnd);
    }
    list.insert(pos, W.Handle);
    // A window's owned windows (its dialogs) stay above it, in their order.
    if (topLevel && !W.Owned.empty() && InsertAfter != HWND_BOTTOM) {
        // The owned windows are copied first because each recursive call reorders this same list.
        // They are placed from last to first, each at the top, so D1 in front of D2 stays that
        // way: D2 goes up first, then D1 above it. Sending a window to the bottom leaves its owned
        // windows where they are.
        std::vector<HWND> owned;
        for (HWND h : list)
            if (Linked(h).Owner == W.Handle) owned.push_back(h);
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) PlaceInZOrder(Linked(*it), HWND_TOP);
    }
}

// A child is drawn on its root's surface, so what gets invalid is the child's rectangle in root
// coordinates. Callers that hide or move a child must call this while the old rectangle and
// visibility still hold.
void InvalidateWhereShown(TWindowRecord& W) {
    if (!W.Parent) return;  // a top-level window keeps its own pixels; the screen recomposes
    TWindowRecord& root = Root(W);
    const TPoint origin = WindowOriginInRoot(W);
    InvalidateRootArea(root, Bounds(origin.X, origin.Y, W.Rect.Width(), W.Rect.Height()));
}

// The owner comes first, so closing a dialog goes back to the window it belongs to. After that it
// is the frontmost top-level window that can be seen, is enabled and accepts activation. 0 means
// none is left.
HWND NextWindowToActivate(const TWindowRecord& Leaving) {
    if (TWindowRecord* owner = FindWindow(Leaving.Owner))
        if (!owner->Destroying && IsShowing(*owner) && IsEnabledChain(*owner)) return owner->Handle;
    for (HWND h : State().TopLevel) {
        TWindowRecord* w = FindWindow(h);
        if (w != &Leaving && !w->Destroying && IsShowing(*w) && IsEnabledChain(*w) &&
            !(w->ExStyle & WS_EX_NOACTIVATE))
            return h;
    }
    return 0;
}

// Moves focus, activation and capture away from a window that is hidden, disabled or destroyed.
void LeaveStates(TWindowRecord& W, bool Destroying) {
    auto& s = State();
    // Capture goes first, so its WM_CAPTURECHANGED is sent while the rest of the state still
    // stands. A window that is only hidden keeps its caret, since IsCaretShown also asks whether
    // the window is showing.
    if (s.Capture && IsInSubtree(s.Capture, W)) ReleaseCapture();
    if (s.CaretOwner && IsInSubtree(s.CaretOwner, W) && Destroying) DestroyCaret();
    const bool lostFocus = s.Focus && IsInSubtree(s.Focus, W);
    if (!W.Parent && s.Active == W.Handle) {
        const HWND next = NextWindowToActivate(W);
        if (Destroying) {
            // With Active already 0, Activate finds no old window, and the dying one is not sent
            // the deactivation messages it would otherwise get.
            s.Active = 0;  // the window gets no more messages about it
            if (lostFocus) s.Focus = 0;
            if (next) SetActiveWindow(next);
        } else {
            SetActiveWindow(next);
        }
    }
    // Asked again and not taken from lostFocus, because activating the next window may have moved
    // the focus already. On destruction the focus is dropped without a message; otherwise
    // SetFocus(0) sends WM_KILLFOCUS.
    if (s.Focus && IsInSubtree(s.Focus, W)) {
        if (Destroying)
            s.Focus = 0;
        else
            SetFocus(0);
    }
}

// A message left behind for a freed window would make DispatchMessage raise on its handle.
// Messages from other threads that are not yet in Posted are filtered by DrainCrossThread.
void PurgeMessagesOf(HWND Wnd) {
    auto& posted = State().Posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [Wnd](const TMsg& m) { return m.hwnd == Wnd; }),
                 posted.end());
}

void KillTimersOf(HWND Wnd) {
    auto& s = State();
    // Timers is ordered by window and then ID, so one window's timers stand together from {Wnd, 0}
    // on. Each timer is also in TimerQueue under its due time and number, and both entries have to
    // go together.
    auto it = s.Timers.lower_bound({Wnd, 0});
    while (it != s.Timers.end() && it->first.first == Wnd) {
        s.TimerQueue.erase({{it->second.Due, it->second.Seq}, it->first});
        it = s.Timers.erase(it);
    }
}

// Lists each parent before its children. DestroyWindow walks the list forwards for WM_DESTROY and
// backwards where children must come before their parents.
void CollectSubtree(TWindowRecord& W, std::vector<HWND>& Out) {
    Out.push_back(W.Handle);
    for (HWND c : W.Children) CollectSubtree(Linked(c), Out);
}

// Ends the life of the record: W is a dangling reference once the slot is reset. Before that,
// every part of the state that names the handle lets go of it. The window must be out of its
// sibling list and its owner's list already, or those lists would keep a dead handle.
void FreeRecord(TWindowRecord& W) {
    auto& s = State();
    const HWND h = W.Handle;
    KillTimersOf(h);
    PurgeMessagesOf(h);
    ReleaseDCsOf(h);
    FreeSurfaceOf(W);
    s.NeedPaint.erase(h);
    if (s.ClipboardOwner == h) s.ClipboardOwner = 0;
    if (s.ClipboardOpener == h) s.ClipboardOpener = 0;
    if (s.LastClick.Wnd == h) s.LastClick.Wnd = 0;
    if (s.Tracking.Wnd == h) s.Tracking.Wnd = 0;
    if (s.TrackLeave == h) s.TrackLeave = 0;
    if (s.Focus == h) s.Focus = 0;
    if (s.Active == h) s.Active = 0;
    if (s.Capture == h) s.Capture = 0;
    if (s.CaretOwner == h) s.CaretOwner = 0;
    W.Class->WindowCount--;
    const Cardinal index = h & IndexMask;
    // Other threads look up windows in PostMessage, so the table changes only under this lock. The
    // index goes to the back of the queue while new windows take from the front, which puts off
    // the reuse of a slot.
    std::lock_guard guard(s.TableLock);
    s.Slots[index].reset();
    s.FreeSlots.push_back(index);
}

void SetVisibleBit(TWindowRecord& W, bool Visible) {
    if (Visible)
        W.Style |= WS_VISIBLE;
    else
        W.Style &= ~WS_VISIBLE;
}

// A queued message keeps each parameter as a 32-bit number, while a sent one can carry a full
// pointer. A value that does not fit raises here instead of arriving cut off.
std::uintptr_t ToStorable(Cardinal Msg, std::intptr_t V, const char* What) {
    if (!FitsInMessageParam(V)) throw ERangeError(Fmt(rtl::SPostParamTooWide, {Hex(Msg), What}));
    return static_cast<std::uintptr_t>(V);
}

TMsg MakeQueued(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    const auto w = ToStorable(Msg, WParam, "this WParam");
    const auto l = ToStorable(Msg, LParam, "this LParam");
    return {Wnd, Msg, static_cast<Cardinal>(w), static_cast<Integer>(static_cast<Cardinal>(l)), GetTickCount(),
            State().CursorPos};
}

}  // namespace
}  // namespace winsys

using namespace winsys;

TRect GetWindowFrame(Cardinal Style, Cardinal ExStyle) { return FrameWithScrollBars(Style, ExStyle, false); }
TRect GetWindowFrame(Cardinal Style, Cardinal ExStyle, bool Menu) { return FrameWithScrollBars(Style, ExStyle, Menu); }

// ---------------------------------------------------------------------------------------------
// Menu bars

bool SetMenu(HWND Wnd, HMENU Menu) {
    TWindowRecord& w = Window(Wnd);
    if (w.Style & WS_CHILD) return false;
    if (Menu == w.Menu) return true;
    // Only the coming or going of the bar changes the client area, and then SetWindowPos
    // recomputes the frame and tells the window. Exchanging one menu for another needs no more
    // than a new drawing of the frame.
    const bool Changes = (Menu != 0) != (w.Menu != 0);
    w.Menu = Menu;
    if (Changes) SetWindowPos(Wnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    else DrawMenuBar(Wnd);
    return true;
}

HMENU GetMenu(HWND Wnd) { return Window(Wnd).Menu; }

TRect GetMenuBarRect(HWND Wnd) { return MenuBarRectInWindow(Window(Wnd)); }

// Draws nothing at once: it marks the frame as pending, and the drawing follows with the window's
// next paint. A window without a menu is left alone.
void DrawMenuBar(HWND Wnd) {
    TWindowRecord& w = Window(Wnd);
    if (!w.Menu) return;
    w.FramePending = true;
    MarkNeedPaint(w);
}

// ---------------------------------------------------------------------------------------------
// Scroll bar geometry, for the windows' own bars and for scroll bar controls alike

TScrollParts ScrollBarLayout(const TRect& Bar, bool Vertical, const TScrollInfo& Info) {
    const TRect& r = Bar;
    const Integer length = std::max(Vertical ? r.Height() : r.Width(), 0);
    // An arrow is a square as thick as the bar, but at most half its length, so the two arrows
    // cannot overlap in a short bar.
    const Integer arrow = std::min(Vertical ? r.Width() : r.Height(), length / 2);
    TScrollParts p;
    auto span = [&](Integer From, Integer To) {
        return Vertical ? TRect{r.Left, r.Top + From, r.Right, r.Top + To} : TRect{r.Left + From, r.Top, r.Left + To, r.Bottom};
    };
    p.LineUp = span(0, arrow);
    p.LineDown = span(length - arrow, length);
    p.Track = span(arrow, length - arrow);
    const Integer track = std::max(length - 2 * arrow, 0);
    // Counted in 64 bits because nMax - nMin + 1 can exceed 32 bits when the range is very wide.
    // Both ends belong to the range, so 0 to 99 has 100 units.
    const Int64 range = Int64(Info.nMax) - Info.nMin + 1;
    if (range <= 0 || track == 0 || (Info.nPage && Info.nPage >= range)) return p;  // nothing to scroll: no box
    // The box takes the page's share of the track. A bar 100 long and 16 thick has arrows of 16
    // and a track of 68; with range 0 to 99 and a page of 25 the box is 68 * 25 / 100 = 17.
    // Without a page it is as long as an arrow.
    Integer box = Info.nPage ? static_cast<Integer>(Int64(track) * Info.nPage / range) : std::max(arrow, 1);
    // The theme's smallest size is itself limited to the track, since clamp needs its lower bound
    // to be no greater than the upper one.
    box = std::clamp(box, std::min(Theme().ScrollThumbMin, track), track);
    // The last position is the one that brings the end of the range to the end of the page. In the
    // example above there are 100 - 25 = 75 steps over 68 - 17 = 51 free pixels: position 75 gives
    // offset 51, so the box runs from 67 to 84 and touches the lower arrow.
    const Int64 spanOfPositions = range - std::max<Int64>(Info.nPage, 1);
    const Integer offset =
        spanOfPositions > 0 ? static_cast<Integer>(Int64(track - box) * (Info.nPos - Info.nMin) / spanOfPositions) : 0;
    p.Box = span(arrow + offset, arrow + offset + box);
    return p;
}

// The reverse of ScrollBarLayout: the position for a box that starts at BoxStart, in the same
// coordinates as Bar. When the box has no room to move, the present position is returned.
Integer ScrollPosAt(const TRect& Bar, bool Vertical, const TScrollInfo& Info, Integer BoxStart) {
    const TScrollParts parts = ScrollBarLayout(Bar, Vertical, Info);
    const Integer track = Vertical ? parts.Track.Height() : parts.Track.Width();
    const Integer box = Vertical ? parts.Box.Height() : parts.Box.Width();
    const Int64 span = Int64(Info.nMax) - Info.nMin + 1 - std::max<Int64>(Info.nPage, 1);
    if (track <= box || span <= 0) return Info.nPos;
    const Integer offset = std::clamp(BoxStart - (Vertical ? parts.Track.Top : parts.Track.Left), 0, track - box);
    // Half the divisor is added to round to the nearest position. With the track starting at 16,
    // 51 free pixels and 75 steps, a start of 36 is offset 20, and (20 * 75 + 25) / 51 gives 29.
    // The clamp above keeps a drag beyond either end at the first or last position.
    return static_cast<Integer>(Info.nMin + (Int64(offset) * span + (track - box) / 2) / (track - box));
}

// ---------------------------------------------------------------------------------------------
// Classes

void RegisterClass(const TWndClass& WndClass) {
    CheckThread();
    // An empty name is refused with the same error as a duplicate. Names are compared without
    // regard to case, since they are stored and looked up in lower case.
    if (WndClass.lpszClassName.empty() || FindClass(WndClass.lpszClassName))
        throw EWindowError(Fmt(rtl::SWindowClassExists, {WndClass.lpszClassName}));
    auto record = std::make_unique<TWindowClassRecord>();
    record->Class = WndClass;
    State().Classes.emplace(AnsiLowerCase(WndClass.lpszClassName), std::move(record));
}

bool UnregisterClass(const String& ClassName) {
    CheckThread();
    TWindowClassRecord* c = FindClass(ClassName);
    if (!c) return false;
    // Each window record holds a plain pointer to its class record, so a class in use must stay.
    // CreateWindowEx raises the count and FreeRecord lowers it.
    if (c->WindowCount > 0)
        throw EWindowError(Fmt(rtl::SWindowClassInUse, {ClassName, IntToStr(c->WindowCount)}));
    State().Classes.erase(AnsiLowerCase(ClassName));
    return true;
}

bool GetClassInfo(const String& ClassName, TWndClass& WndClass) {
    CheckThread();
    TWindowClassRecord* c = FindClass(ClassName);
    // For an unknown class the result is false and WndClass keeps what it held.
    if (c) WndClass = c->Class;
    return c != nullptr;
}

String GetClassName(HWND Wnd) {
    return Window(Wnd).Class->Class.lpszClassName;
}

// ---------------------------------------------------------------------------------------------
// Creating and destroying

HWND CreateWindowEx(Cardinal ExStyle, const String& ClassName, const String& WindowName, Cardinal Style, Integer X,
                    Integer Y, Integer Width, Integer Height, HWND Parent, HMENU MenuOrID, void* Param) {
    // The window is put in the table and the tree first, and only then do its messages go out:
    // WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE and the showing. Any of these handlers may destroy
    // it, so each step asks again whether the handle is alive, and the caller gets 0 if it is not.
    CheckThread();
    auto& s = State();
    TWindowClassRecord* cls = FindClass(ClassName);
    if (!cls) throw EWindowError(Fmt(rtl::SNoWindowClass, {ClassName}));
    const bool child = (Style & WS_CHILD) != 0;
    if (child && !Parent) throw EWindowError(String(rtl::SChildNeedsParent));
    if (Parent) Window(Parent);  // refuses a stale or foreign parent

    // The default in X decides Y as well, whatever Y holds, and the default in Width decides
    // Height in the same way.
    if (X == CW_USEDEFAULT) X = Y = child ? 0 : 32;
    if (Width == CW_USEDEFAULT) {
        Width = child ? 100 : 640;
        Height = child ? 100 : 480;
    }

    auto record = std::make_unique<TWindowRecord>();
    // The reference stays valid when the record moves into its slot, because only the pointer
    // moves. For the same reason growing Slots does not disturb the records.
    TWindowRecord& w = *record;
    {
        std::lock_guard guard(s.TableLock);
        Cardinal index;
        if (!s.FreeSlots.empty()) {
            index = s.FreeSlots.front();
            s.FreeSlots.pop_front();
        } else {
            index = static_cast<Cardinal>(s.Slots.size());
            if (index > IndexMask) throw EOutOfResources(Fmt(rtl::STooManyWindows, {IntToStr(IndexMask)}));
            s.Slots.emplace_back();
            s.SlotGeneration.push_back(0);
        }
        Cardinal& generation = s.SlotGeneration[index];
        // Each use of a slot gets the next generation, which is what makes old handles
        // recognizable. After 1023 it starts again at 1, so no handle carries generation 0.
        generation = generation >= GenerationMask ? 1 : generation + 1;
        w.Handle = MakeHandle(index, generation);
        s.Slots[index] = std::move(record);
    }
    const HWND h = w.Handle;
    w.Class = cls;
    cls->WindowCount++;
    // The window stays hidden until ShowWindow at the end, so the creation handlers run before it
    // can be seen. The requested style, visible bit included, still reaches them in the create
    // structure.
    w.Style = Style & ~WS_VISIBLE;
    w.ExStyle = ExStyle;
    w.Text = WindowName;
    w.Proc = cls->Class.lpfnWndProc;
    w.Rect = Bounds(X, Y, std::max(Width, 0), std::max(Height, 0));
    if (child) {
        w.Parent = Parent;
        w.ID = static_cast<Integer>(MenuOrID);
        Linked(Parent).Children.insert(Linked(Parent).Children.begin(), h);
    } else {
        if (Parent) {
            // For a window without WS_CHILD the Parent argument means its owner: the window joins
            // the top-level list with its own surface, and is destroyed together with its owner.
            w.Owner = Parent;
            Linked(Parent).Owned.push_back(h);
        }
        PlaceInZOrder(w, HWND_TOP);
        CreateSurfaceFor(w);
    }
    InvalidateWhole(w, true);

    TCreateStruct cs{Param, MenuOrID, Parent, w.Rect.Height(), w.Rect.Width(), Y, X, Style,
                     w.Text.c_str(), cls->Class.lpszClassName.c_str(), ExStyle};
    TRegisteredBlock lent(&cs, sizeof cs);
    const auto address = reinterpret_cast<LPARAM>(&cs);
    try {
        // A 0 from WM_NCCREATE or a -1 from WM_CREATE refuses the window: it is destroyed and the
        // caller gets 0. An exception destroys it as well and is then passed on, so no half-made
        // window stays in the tree.
        if (SendMessage(h, WM_NCCREATE, 0, address) == 0 || !FindWindow(h) ||
            SendMessage(h, WM_CREATE, 0, address) == -1) {
            if (FindWindow(h)) DestroyWindow(h);
            return 0;
        }
    } catch (...) {
        if (FindWindow(h)) DestroyWindow(h);
        throw;
    }
    if (!FindWindow(h)) return 0;
    const TRect client = ClientRectInWindow(w);
    SendMessage(h, WM_SIZE, SIZE_RESTORED, MakeLParam(client.Width(), client.Height()));
    if (FindWindow(h)) SendMessage(h, WM_MOVE, 0, MakeLParam(w.Rect.Left + client.Left, w.Rect.Top + client.Top));
    if (FindWindow(h) && (Style & WS_VISIBLE)) ShowWindow(h, child ? SW_SHOWNA : SW_SHOW);
    return FindWindow(h) ? h : 0;
}

bool DestroyWindow(HWND Wnd) {
    TWindowRecord& w = Window(Wnd);
    // A handler of WM_DESTROY may call DestroyWindow on its own window or on one of its children.
    // Both are marked by then, so the nested call returns at once and nothing is freed twice.
    if (w.Destroying) return true;
    // Works on a copy, because each destroyed window removes itself from this owner's list.
    for (HWND owned : std::vector<HWND>(w.Owned))
        if (FindWindow(owned)) DestroyWindow(owned);
    // Handlers of the owned windows may have destroyed this one too. The handle is asked first
    // because w may no longer refer to a living record.
    if (!FindWindow(Wnd) || w.Destroying) return true;

    std::vector<HWND> subtree;
    CollectSubtree(w, subtree);
    if (IsShowing(w)) InvalidateWhereShown(w);
    // The whole subtree is marked before the first message, so NextWindowToActivate does not pick
    // a window on its way out.
    for (HWND h : subtree) Linked(h).Destroying = true;
    // A handler that raises does not stop the destruction: the windows go all the same, and the
    // first error is raised again at the end.
    std::exception_ptr error;
    auto attempt = [&](auto&& Step) {
        try {
            Step();
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    };
    attempt([&] { LeaveStates(w, true); });
    SetVisibleBit(w, false);
    // WM_DESTROY goes from the parent down and WM_NCDESTROY from the children up. All records
    // still exist meanwhile, so handlers can ask about any window of the tree.
    for (HWND h : subtree) attempt([&] { SendIfAlive(h, WM_DESTROY); });
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) attempt([&] { SendIfAlive(*it, WM_NCDESTROY); });

    // Handlers may have made children meanwhile: free what the tree holds now.
    subtree.clear();
    CollectSubtree(w, subtree);
    RemoveFrom(SiblingList(w), Wnd);
    if (TWindowRecord* owner = FindWindow(w.Owner)) RemoveFrom(owner->Owned, Wnd);
    // Children are freed before their parents. CollectSubtree needs every listed child to have a
    // record, so the list is complete before the first one goes.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        TWindowRecord& d = Linked(*it);
        // A window that a descendant owns is freed with it.
        for (HWND owned : std::vector<HWND>(d.Owned))
            if (FindWindow(owned)) attempt([&] { DestroyWindow(owned); });
        FreeRecord(d);
    }
    if (error) std::rethrow_exception(error);
    return true;
}

bool IsWindow(HWND Wnd) noexcept {
    auto& s = State();
    // Another thread gets false instead of an exception, since this function may not throw and the
    // table belongs to the owner.
    if (s.OwnerKnown && s.Owner != std::this_thread::get_id()) return false;
    return FindWindow(Wnd) != nullptr;
}

bool IsChild(HWND Parent, HWND Wnd) {
    TWindowRecord& p = Window(Parent);
    TWindowRecord& w = Window(Wnd);
    return &w != &p && IsInSubtree(Wnd, p);
}

HWND GetParent(HWND Wnd) {
    TWindowRecord& w = Window(Wnd);
    return w.Parent ? w.Parent : w.Owner;
}

HWND SetParent(HWND Wnd, HWND NewParent) {
    TWindowRecord& w = Window(Wnd);
    if (NewParent) {
        Window(NewParent);  // refuses a stale or foreign parent
        // A window cannot go under itself or one of its descendants. Such a loop would make every
        // walk along Parent, as in Root or IsShowing, run without end.
        if (IsInSubtree(NewParent, w)) throw EWindowError(Fmt(rtl::SParentCycle, {Hex(Wnd), Hex(NewParent)}));
    }
    const HWND old = w.Parent;
    if (old == NewParent) return old;
    const bool showing = IsShowing(w);
    if (showing) InvalidateWhereShown(w);
    std::vector<HWND> subtree;
    CollectSubtree(w, subtree);
    // Device contexts are released before the surface changes: below, the window either gives up
    // its own surface to draw on its new root's, or gets one of its own.
    for (HWND h : subtree) ReleaseDCsOf(h);
    // Must come before Parent changes, since SiblingList picks the list by Parent.
    RemoveFrom(SiblingList(w), Wnd);
    if (NewParent) {
        FreeSurfaceOf(w);
        if (TWindowRecord* owner = FindWindow(w.Owner)) RemoveFrom(owner->Owned, Wnd);
        // A window has either a parent or an owner, so one that becomes a child leaves its owner's
        // list.
        w.Owner = 0;
        w.Parent = NewParent;
        w.Style = (w.Style | WS_CHILD) & ~WS_POPUP;
        // At the top of its new siblings (push and rotate: the optimiser's null warning on insert
        // at the front of a vector is a false alarm).
        auto& siblings = Linked(NewParent).Children;
        siblings.push_back(Wnd);
        std::rotate(siblings.begin(), siblings.end() - 1, siblings.end());
    } else {
        w.Parent = 0;
        w.Style &= ~WS_CHILD;
        PlaceInZOrder(w, HWND_TOP);
        CreateSurfaceFor(w);
    }
    for (HWND h : subtree) InvalidateWhole(Linked(h), true);
    return old;
}

HWND GetAncestorRoot(HWND Wnd) {
    return Root(Window(Wnd)).Handle;
}

HWND GetWindow(HWND Wnd, Cardinal Cmd) {
    TWindowRecord& w = Window(Wnd);
    if (Cmd == GW_OWNER) return w.Owner;
    if (Cmd == GW_CHILD) return w.Children.empty() ? 0 : w.Children.front();
    const auto& list = SiblingList(w);
    // The list holds at least Wnd itself, so front and back exist. The next window is the one
    // behind, the previous one the one in front.
    if (Cmd == GW_HWNDFIRST) return list.front();
    if (Cmd == GW_HWNDLAST) return list.back();
    auto it = std::find(list.begin(), list.end(), Wnd);
    if (Cmd == GW_HWNDNEXT) return it + 1 == list.end() ? 0 : *(it + 1);
    if (Cmd == GW_HWNDPREV) return it == list.begin() ? 0 : *(it - 1);
    return 0;
}

HWND GetTopWindow(HWND Parent) {
    if (Parent) return GetWindow(Parent, GW_CHILD);
    CheckThread();
    return State().TopLevel.empty() ? 0 : State().TopLevel.front();
}

std::vector<HWND> GetChildWindows(HWND Parent) {
    return Window(Parent).Children;
}

std::vector<HWND> GetTopLevelWindows() {
    CheckThread();
    return State().TopLevel;
}

// ---------------------------------------------------------------------------------------------
// Geometry

TRect GetWindowRect(HWND Wnd) {
    TWindowRecord& w = Window(Wnd);
    TWindowRecord& root = Root(w);
    const TPoint p = WindowOriginInRoot(w);
    return Bounds(root.Rect.Left + p.X, root.Rect.Top + p.Y, w.Rect.Width(), w.Rect.Height());
}

TRect GetClientRect(HWND Wnd) {
    const TRect r = ClientRectInWindow(Window(Wnd));
    return {0, 0, r.Width(), r.Height()};
}

bool MoveWindow(HWND Wnd, Integer X, Integer Y, Integer Width, Integer Height, bool Repaint) {
    return SetWindowPos(Wnd, 0, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

bool SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer Width, Integer Height, Cardinal Flags) {
    // Works in three stages: the window may alter the request in WM_WINDOWPOSCHANGING, the altered
    // request is carried out, and WM_WINDOWPOSCHANGED reports the outcome. Each message may
    // destroy the window, in which case the answer is false.
    TWindowRecord& w = Window(Wnd);
    if (InsertAfter > HWND_BOTTOM && InsertAfter != HWND_TOPMOST && InsertAfter != HWND_NOTOPMOST &&
        !(Flags & SWP_NOZORDER))
        Window(InsertAfter);
    TWindowPos pos{Wnd, InsertAfter, X, Y, std::max(Width, 0), std::max(Height, 0), Flags};
    // Parts that are not to change are filled with the present values, so the handler sees a full
    // position and the compare below finds no difference.
    if (Flags & SWP_NOMOVE) pos.x = w.Rect.Left, pos.y = w.Rect.Top;
    if (Flags & SWP_NOSIZE) pos.cx = w.Rect.Width(), pos.cy = w.Rect.Height();
    {
        TRegisteredBlock lent(&pos, sizeof pos);
        SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    }
    if (!FindWindow(Wnd)) return false;
    const bool redraw = !(pos.flags & SWP_NOREDRAW);
    // From here on the values come from pos and not from the arguments, since the handler may have
    // rewritten them. The size is limited to 0 once more for the same reason.
    const TRect newRect = Bounds(pos.x, pos.y, std::max(pos.cx, 0), std::max(pos.cy, 0));
    const bool moved = newRect.TopLeft() != w.Rect.TopLeft();
    const bool sized = newRect.Width() != w.Rect.Width() || newRect.Height() != w.Rect.Height();
    const bool wasShowing = IsShowing(w);
    const TRect oldClient = ClientRectInWindow(w);

    if (moved || sized) {
        // The old place is marked while Rect still describes it; after the assignment below that
        // area could no longer be found.
        if (wasShowing && redraw) InvalidateWhereShown(w);
        w.Rect = newRect;
        if (!w.Parent && sized) ResizeSurfaceOf(w);
        // A top-level window that only moves keeps its pixels, so nothing in it is painted again.
        // A child shares its root's surface, so a move alone already means a repaint of its whole
        // subtree.
        if (redraw && (sized || w.Parent)) {
            std::vector<HWND> subtree;
            CollectSubtree(w, subtree);
            for (HWND h : subtree) InvalidateWhole(Linked(h), true);
        }
    }
    if ((pos.flags & SWP_FRAMECHANGED) && redraw) InvalidateWhole(w, true);
    if (!(pos.flags & SWP_NOZORDER)) {
        PlaceInZOrder(w, pos.hwndInsertAfter);
        if (wasShowing && redraw) InvalidateWhereShown(w);
    }
    if (pos.flags & SWP_SHOWWINDOW) ShowWindow(Wnd, (pos.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (pos.flags & SWP_HIDEWINDOW) ShowWindow(Wnd, SW_HIDE);
    if (!FindWindow(Wnd)) return false;
    if (!(pos.flags & SWP_NOACTIVATE) && !w.Parent && IsShowing(w)) SetActiveWindow(Wnd);
    if (!FindWindow(Wnd)) return false;

    // Built afresh from the record, because showing and activating may have run handlers that
    // moved the window again. DefWindowProc reads these flags to decide on WM_MOVE and WM_SIZE.
    // When SetMenu adds a bar, the request has SWP_NOSIZE and SWP_FRAMECHANGED; the first is
    // cleared here, so WM_SIZE goes out although the outer size is the same.
    TWindowPos changed = pos;
    changed.x = w.Rect.Left, changed.y = w.Rect.Top, changed.cx = w.Rect.Width(), changed.cy = w.Rect.Height();
    if (!moved) changed.flags |= SWP_NOMOVE;
    const TRect newClient = ClientRectInWindow(w);
    const bool clientSized = newClient.Width() != oldClient.Width() || newClient.Height() != oldClient.Height();
    // A changed frame may have changed the client area before this call could see it.
    if (!sized && !clientSized && !(pos.flags & SWP_FRAMECHANGED)) changed.flags |= SWP_NOSIZE;
    else changed.flags &= ~SWP_NOSIZE;
    TRegisteredBlock lent(&changed, sizeof changed);
    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    return true;
}

bool BringWindowToTop(HWND Wnd) {
    return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool ShowWindow(HWND Wnd, Integer CmdShow) {
    TWindowRecord& w = Window(Wnd);
    // The result is whether the visible bit was set before the call, not whether the call
    // succeeded.
    const bool was = (w.Style & WS_VISIBLE) != 0;
    const bool topLevel = w.Parent == 0;
    if (CmdShow == SW_HIDE) {
        if (!was) return false;
        SendMessage(Wnd, WM_SHOWWINDOW, 0, 0);
        if (!FindWindow(Wnd)) return true;
        // The area is marked while the window still counts as showing. Then the bit goes, and only
        // after that do focus, capture and activation move away.
        if (IsShowing(w)) InvalidateWhereShown(w);
        SetVisibleBit(w, false);
        LeaveStates(w, false);
        return true;
    }
    if (!was) {
        SendMessage(Wnd, WM_SHOWWINDOW, 1, 0);
        if (!FindWindow(Wnd)) return false;
    }
    const Cardinal sizeState = w.Style & (WS_MINIMIZE | WS_MAXIMIZE);
    auto restore = [&] {
        if (!sizeState) return;
        w.Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        SetWindowPos(Wnd, 0, w.RestoreRect.Left, w.RestoreRect.Top, w.RestoreRect.Width(), w.RestoreRect.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    bool activate = topLevel;
    switch (CmdShow) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            // The rectangle is saved only from the normal state. A window that is maximized and
            // then minimized therefore still returns to its normal place, not to the maximized
            // one.
            if (!sizeState) w.RestoreRect = w.Rect;
            // Minimizing leaves Rect as it is: the style bit alone makes IsShowing false for the
            // window and its children.
            w.Style = (w.Style & ~WS_MAXIMIZE) | WS_MINIMIZE;
            activate = false;
            break;
        case SW_SHOWMAXIMIZED: {
            if (!sizeState) w.RestoreRect = w.Rect;
            w.Style = (w.Style & ~WS_MINIMIZE) | WS_MAXIMIZE;
            // A maximized child fills its parent's client area, a top-level window the whole
            // screen.
            const TSize area = w.Parent ? TSize{GetClientRect(w.Parent).Right, GetClientRect(w.Parent).Bottom}
                                        : State().ScreenSize;
            SetWindowPos(Wnd, 0, 0, 0, area.cx, area.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            restore();
            break;
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
            activate = false;
            break;
        default:
            break;
    }
    if (!FindWindow(Wnd)) return was;
    // The bit is read again and not taken from was, since SetWindowPos above may have run a
    // handler that showed the window.
    if (!(w.Style & WS_VISIBLE)) {
        SetVisibleBit(w, true);
        if (IsShowing(w)) InvalidateWhereShown(w);
    }
    if (w.Style & WS_MINIMIZE) LeaveStates(w, false);
    if (activate && FindWindow(Wnd) && IsShowing(w) && !(w.ExStyle & WS_EX_NOACTIVATE)) SetActiveWindow(Wnd);
    return was;
}

bool IsWindowVisible(HWND Wnd) {
    TWindowRecord& w = Window(Wnd);
    for (const TWindowRecord* p = &w; p; p = p->Parent ? FindWindow(p->Parent) : nullptr)
        if (!(p->Style & WS_VISIBLE)) return false;
    return true;
}

bool IsIconic(HWND Wnd) {
    return (Window(Wnd).Style & WS_MINIMIZE) != 0;
}

bool IsZoomed(HWND Wnd) {
    return (Window(Wnd).Style & WS_MAXIMIZE) != 0;
}

// Returns whether the window was disabled before, and sends nothing when the state is already the
// wanted one. Descendants keep their own bits but count as disabled through IsEnabledChain.
bool EnableWindow(HWND Wnd, bool Enable) {
    TWindowRecord& w = Window(Wnd);
    const bool wasDisabled = (w.Style & WS_DISABLED) != 0;
    if (wasDisabled == !Enable) return wasDisabled;
    if (Enable) {
        w.Style &= ~WS_DISABLED;
    } else {
        w.Style |= WS_DISABLED;
        auto& s = State();
        // Capture and focus are taken away even when a descendant holds them, since no input
        // should go to a disabled tree.
        if (s.Capture && IsInSubtree(s.Capture, w)) ReleaseCapture();
        if (s.Focus && IsInSubtree(s.Focus, w)) SetFocus(0);
    }
    if (FindWindow(Wnd)) {
        SendMessage(Wnd, WM_ENABLE, Enable ? 1 : 0);
        if (FindWindow(Wnd)) InvalidateWhole(w, true);
    }
    return wasDisabled;
}

bool IsWindowEnabled(HWND Wnd) {
    return (Window(Wnd).Style & WS_DISABLED) == 0;
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

namespace {
// Bar is also the index into the window's pair of scroll records, so any other value must be
// refused before the access.
TScrollInfo& ScrollOf(TWindowRecord& W, Integer Bar) {
    if (Bar != SB_HORZ && Bar != SB_VERT) throw EWindowError(Fmt(rtl::SBadScrollBar, {IntToStr(Bar)}));
    return W.Scroll[Bar];
}

void ClampScrollPos(TScrollInfo& Info) {
    // With a range of 0 to 99 and a page of 25 the last position is 99 - 24 = 75, the same end
    // that ScrollBarLayout draws. A page of 0 or 1 allows every position up to nMax, and a page
    // larger than the range leaves only nMin.
    const Int64 last = Int64(Info.nMax) - std::max<Int64>(Int64(Info.nPage) - 1, 0);
    Info.nPos = static_cast<Integer>(std::clamp<Int64>(Info.nPos, Info.nMin, std::max<Int64>(last, Info.nMin)));
}

void ScrollBarChanged(TWindowRecord& W, bool Redraw) {
    if (!Redraw || !(W.Style & (WS_HSCROLL | WS_VSCROLL))) return;
    W.FramePending = true;
    MarkNeedPaint(W);
}
}  // namespace

Integer SetScrollInfo(HWND Wnd, Integer Bar, const TScrollInfo& Info, bool Redraw) {
    TWindowRecord& w = Window(Wnd);
    TScrollInfo& si = ScrollOf(w, Bar);
    // Only the fields named in fMask change. A reversed range is reduced to the single value nMin.
    // The clamp follows after all fields are stored, so a new position is measured against the new
    // range and page, and the caller gets the position that resulted.
    if (Info.fMask & SIF_RANGE) si.nMin = Info.nMin, si.nMax = std::max(Info.nMax, Info.nMin);
    if (Info.fMask & SIF_PAGE) si.nPage = Info.nPage;
    if (Info.fMask & SIF_POS) si.nPos = Info.nPos;
    ClampScrollPos(si);
    ScrollBarChanged(w, Redraw);
    return si.nPos;
}

bool GetScrollInfo(HWND Wnd, Integer Bar, TScrollInfo& Info) {
    TWindowRecord& w = Window(Wnd);
    const TScrollInfo& si = ScrollOf(w, Bar);
    if (Info.fMask & SIF_RANGE) Info.nMin = si.nMin, Info.nMax = si.nMax;
    if (Info.fMask & SIF_PAGE) Info.nPage = si.nPage;
    if (Info.fMask & SIF_POS) Info.nPos = si.nPos;
    if (Info.fMask & SIF_TRACKPOS) {
        // While the user drags this very bar the tracked position is given, which may be ahead of
        // nPos. At other times the two are the same.
        const auto& t = State().Tracking;
        const bool dragged = t.Wnd == Wnd && t.Hit == (Bar == SB_VERT ? HTVSCROLL : HTHSCROLL);
        Info.nTrackPos = dragged ? t.TrackPos : si.nPos;
    }
    return true;
}

Integer SetScrollPos(HWND Wnd, Integer Bar, Integer Pos, bool Redraw) {
    const Integer old = GetScrollPos(Wnd, Bar);
    TScrollInfo si;
    si.fMask = SIF_POS;
    si.nPos = Pos;
    SetScrollInfo(Wnd, Bar, si, Redraw);
    return old;
}

Integer GetScrollPos(HWND Wnd, Integer Bar) {
    return ScrollOf(Window(Wnd), Bar).nPos;
}

bool SetScrollRange(HWND Wnd, Integer Bar, Integer Min, Integer Max, bool Redraw) {
    TScrollInfo si;
    si.fMask = SIF_RANGE;
    si.nMin = Min;
    si.nMax = Max;
    SetScrollInfo(Wnd, Bar, si, Redraw);
    return true;
}

bool ShowScrollBar(HWND Wnd, Integer Bar, bool Show) {
    TWindowRecord& w = Window(Wnd);
    const Cardinal bits = Bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : Bar == SB_VERT ? WS_VSCROLL : Bar == SB_HORZ ? WS_HSCROLL : 0;
    if (!bits) throw EWindowError(Fmt(rtl::SBadScrollBar, {IntToStr(Bar)}));
    const Cardinal style = Show ? (w.Style | bits) : (w.Style & ~bits);
    if (style == w.Style) return true;
    w.Style = style;
    // Showing or hiding a bar changes the client area under an unchanged window size, so the frame
    // is recomputed and the window hears of its new client size.
    return SetWindowPos(Wnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool ScrollWindow(HWND Wnd, Integer DX, Integer DY) {
    TWindowRecord& w = Window(Wnd);
    // No pixels are moved: the children are shifted and then everything is painted again, which is
    // why the single moves ask for no redraw. The list is copied because each move sends messages
    // that may change it.
    for (HWND c : std::vector<HWND>(w.Children))
        if (TWindowRecord* child = FindWindow(c))
            SetWindowPos(c, 0, child->Rect.Left + DX, child->Rect.Top + DY, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (!FindWindow(Wnd)) return false;
    std::vector<HWND> subtree;
    CollectSubtree(w, subtree);
    for (HWND h : subtree) InvalidateWhole(Linked(h), h != Wnd);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text and window longs

bool SetWindowText(HWND Wnd, const String& Text) {
    Window(Wnd);
    // The text goes through WM_SETTEXT so that the window's procedure can take part. The copy
    // provides the closing zero byte and memory that can be registered for the length of the call.
    std::vector<char> buffer(Text.begin(), Text.end());
    buffer.push_back('\0');
    TRegisteredBlock lent(buffer.data(), buffer.size());
    return SendMessage(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(buffer.data())) != 0;
}

Integer GetWindowTextLength(HWND Wnd) {
    Window(Wnd);
    return static_cast<Integer>(SendMessage(Wnd, WM_GETTEXTLENGTH));
}

String GetWindowText(HWND Wnd) {
    const Integer length = GetWindowTextLength(Wnd);
    // One byte more than the length, for the terminator. The procedure may be anyone's, so a count
    // greater than the length it gave first is cut down to that length.
    std::vector<char> buffer(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    TRegisteredBlock lent(buffer.data(), buffer.size());
    const LRESULT copied = SendMessage(Wnd, WM_GETTEXT, static_cast<WPARAM>(buffer.size()), reinterpret_cast<LPARAM>(buffer.data()));
    return String(buffer.data(), static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, length)));
}

std::intptr_t GetWindowLongPtr(HWND Wnd, Integer Index) {
    TWindowRecord& w = Window(Wnd);
    switch (Index) {
        case GWL_STYLE: return static_cast<Integer>(w.Style);
        case GWL_EXSTYLE: return static_cast<Integer>(w.ExStyle);
        case GWL_ID: return w.ID;
        case GWL_USERDATA: return w.UserData;
        case GWL_HWNDPARENT: return static_cast<std::intptr_t>(w.Parent ? w.Parent : w.Owner);
        // Procedures are callable objects here and have no address that would fit in a number.
        // GetWindowProc and SetWindowProc exchange them instead.
        case GWL_WNDPROC: throw EWindowError(String(rtl::SWndProcIsClosure));
        default: throw EWindowError(Fmt(rtl::SBadWindowLongIndex, {IntToStr(Index)}));
    }
}

std::intptr_t SetWindowLongPtr(HWND Wnd, Integer Index, std::intptr_t NewLong) {
    TWindowRecord& w = Window(Wnd);
    // Reading the old value first also checks the index, so GWL_WNDPROC raises before anything is
    // changed. GWL_HWNDPARENT can be read but not written: it ends in the default branch below.
    const std::intptr_t old = GetWindowLongPtr(Wnd, Index);
    switch (Index) {
        case GWL_STYLE: {
            // Visibility and the child bit change through ShowWindow and SetParent, which keep the
            // screen and the tree consistent.
            const Cardinal kept = WS_VISIBLE | WS_CHILD;
            w.Style = (w.Style & kept) | (static_cast<Cardinal>(NewLong) & ~kept);
            InvalidateWhole(w, true);
            break;
        }
        case GWL_EXSTYLE: w.ExStyle = static_cast<Cardinal>(NewLong); break;
        case GWL_ID: w.ID = static_cast<Integer>(NewLong); break;
        case GWL_USERDATA: w.UserData = NewLong; break;
        default: throw EWindowError(Fmt(rtl::SBadWindowLongIndex, {IntToStr(Index)}));
    }
    return old;
}

Integer GetWindowLong(HWND Wnd, Integer Index) {
    return static_cast<Integer>(GetWindowLongPtr(Wnd, Index));
}

Integer SetWindowLong(HWND Wnd, Integer Index, Integer NewLong) {
    return static_cast<Integer>(SetWindowLongPtr(Wnd, Index, NewLong));
}

TWindowProc GetWindowProc(HWND Wnd) {
    return Window(Wnd).Proc;
}

TWindowProc SetWindowProc(HWND Wnd, TWindowProc Proc) {
    // The old procedure is handed back so that the new one can pass messages on to it through
    // CallWindowProc.
    return std::exchange(Window(Wnd).Proc, Proc);
}

LRESULT CallWindowProc(TWindowProc Proc, HWND Wnd, TMessage& Message) {
    Window(Wnd);
    return CallProc(Wnd, Proc, Message);
}

TPoint ClientToScreen(HWND Wnd, TPoint P) {
    const TPoint o = ClientOriginOnScreen(Window(Wnd));
    return {P.X + o.X, P.Y + o.Y};
}

TPoint ScreenToClient(HWND Wnd, TPoint P) {
    const TPoint o = ClientOriginOnScreen(Window(Wnd));
    return {P.X - o.X, P.Y - o.Y};
}

TPoint MapWindowPoint(HWND From, HWND To, TPoint P) {
    // A 0 on either side stands for the screen, so the same function converts from window to
    // screen, from screen to window, or between two windows.
    const TPoint screen = From ? ClientToScreen(From, P) : P;
    return To ? ScreenToClient(To, screen) : screen;
}

// ---------------------------------------------------------------------------------------------
// Hit testing

namespace {
// The deepest window at a screen point inside W (whose window rectangle holds it), or 0 when W
// and its children answer HTTRANSPARENT there.
HWND HitInside(TWindowRecord& W, TPoint P, Integer& HitCode) {
    const HWND self = W.Handle;
    const TPoint clientOrigin = ClientOriginOnScreen(W);
    const TRect client = ClientRectInWindow(W);
    const TRect clientOnScreen = Bounds(clientOrigin.X, clientOrigin.Y, client.Width(), client.Height());
    if (PtInRect(clientOnScreen, P)) {
        // Children are asked from front to back, and only for points in the client area, where
        // they can be seen. Hidden and disabled ones are passed over, so the point falls to what
        // lies behind. The list is a copy because WM_NCHITTEST runs handlers that may change the
        // tree.
        for (HWND c : std::vector<HWND>(W.Children)) {
            TWindowRecord* child = FindWindow(c);
            if (!child || !(child->Style & WS_VISIBLE) || (child->Style & WS_DISABLED)) continue;
            const TRect r = OffsetRect(child->Rect, clientOrigin.X, clientOrigin.Y);
            if (!PtInRect(r, P)) continue;
            // A 0 means that the child let the point through, and the search goes on with the next
            // sibling behind it.
            if (HWND found = HitInside(*child, P, HitCode)) return found;
        }
    }
    if (!FindWindow(self)) return 0;
    HitCode = static_cast<Integer>(SendMessage(self, WM_NCHITTEST, 0, MakeLParam(P.X, P.Y)));
    return HitCode == HTTRANSPARENT ? 0 : self;
}
}  // namespace

HWND HitTestWindow(TPoint ScreenPos, Integer& HitCode) {
    CheckThread();
    HitCode = HTNOWHERE;
    for (HWND h : std::vector<HWND>(State().TopLevel)) {
        TWindowRecord* w = FindWindow(h);
        if (!w || !IsShowing(*w) || !PtInRect(w->Rect, ScreenPos)) continue;
        if (HWND found = HitInside(*w, ScreenPos, HitCode)) return found;
    }
    HitCode = HTNOWHERE;
    return 0;
}

HWND WindowFromPoint(TPoint ScreenPos) {
    Integer code;
    return HitTestWindow(ScreenPos, code);
}

HWND ChildWindowFromPointEx(HWND Parent, TPoint ClientPos, Cardinal Flags) {
    TWindowRecord& p = Window(Parent);
    const TRect client = GetClientRect(Parent);
    if (!PtInRect(client, ClientPos)) return 0;
    // Looks at direct children only and sends no messages, so the list can be walked without a
    // copy. A point outside the client area gives 0, and one that meets no child gives Parent
    // itself.
    for (HWND c : p.Children) {
        TWindowRecord& child = Linked(c);
        if ((Flags & CWP_SKIPINVISIBLE) && !(child.Style & WS_VISIBLE)) continue;
        if ((Flags & CWP_SKIPDISABLED) && (child.Style & WS_DISABLED)) continue;
        if ((Flags & CWP_SKIPTRANSPARENT) && (child.ExStyle & WS_EX_TRANSPARENT)) continue;
        if (PtInRect(child.Rect, ClientPos)) return c;
    }
    return Parent;
}

HWND ChildWindowFromPoint(HWND Parent, TPoint ClientPos) {
    return ChildWindowFromPointEx(Parent, ClientPos, CWP_ALL);
}

// ---------------------------------------------------------------------------------------------
// The default window procedure

namespace {

// The class's cursor over the client area; over a border that sizes the window, the sizing cursor
// of that side; elsewhere on the frame none (0, the plain arrow).
HCURSOR CursorOfHitCode(const TWindowRecord& W, Integer Hit) {
    if (Hit == HTCLIENT) return W.Class->Class.hCursor;
    // A maximized window cannot be sized by its border, so it gets no sizing cursor either.
    if (!(W.Style & WS_THICKFRAME) || (W.Style & WS_MAXIMIZE)) return 0;
    switch (Hit) {
        case HTLEFT:
        case HTRIGHT: return IDC_SIZEWE;
        case HTTOP:
        case HTBOTTOM: return IDC_SIZENS;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: return IDC_SIZENWSE;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: return IDC_SIZENESW;
        default: return 0;
    }
}

// A press on a scroll bar: the scroll code of the part it hit, sent with SB_ENDSCROLL after it.
void PressScrollBar(TWindowRecord& W, Integer HitCode, TPoint ScreenPos) {
    const Integer bar = HitCode == HTVSCROLL ? SB_VERT : SB_HORZ;
    const TRect wr = GetWindowRect(W.Handle);
    const TPoint p{ScreenPos.X - wr.Left, ScreenPos.Y - wr.Top};
    const TScrollParts parts = ScrollBarParts(W, bar);
    Word code;
    // The arrows are tested first and work even when there is no box. An empty box means that
    // there is nothing to scroll, and a press on the track then does nothing. A press on the box
    // begins a drag instead of sending a code.
    if (PtInRect(parts.LineUp, p))
        code = SB_LINEUP;
    else if (PtInRect(parts.LineDown, p))
        code = SB_LINEDOWN;
    else if (IsRectEmpty(parts.Box))
        return;
    else if (PtInRect(parts.Box, p))
        return StartTracking(W, HitCode, ScreenPos);
    else if (bar == SB_VERT ? p.Y < parts.Box.Top : p.X < parts.Box.Left)
        code = SB_PAGEUP;
    else
        code = SB_PAGEDOWN;
    // The handle is kept apart because the first message may destroy the window and W with it.
    const HWND h = W.Handle;
    const Cardinal msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(h, msg, MakeWParam(code, 0), 0);
    if (FindWindow(h)) SendMessage(h, msg, MakeWParam(SB_ENDSCROLL, 0), 0);
}

Integer NonClientHitTest(TWindowRecord& W, TPoint ScreenPos) {
    const TRect wr = GetWindowRect(W.Handle);
    if (!PtInRect(wr, ScreenPos)) return HTNOWHERE;
    const TPoint p{ScreenPos.X - wr.Left, ScreenPos.Y - wr.Top};
    const TRect client = ClientRectInWindow(W);
    if (PtInRect(client, p)) return HTCLIENT;
    // The order of the tests decides where areas meet. The client area comes first, then the
    // sizing border with its corners before its sides. In a window 200 wide with f = 4, the point
    // (2, 1) is both left and top and gives HTTOPLEFT; x from 196 to 199 counts as right.
    if (W.Style & WS_THICKFRAME) {
        const Integer w = wr.Width(), h = wr.Height(), f = ThickFrameWidth();
        const bool left = p.X < f, right = p.X >= w - f, top = p.Y < f, bottom = p.Y >= h - f;
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    if (PtInRect(ScrollBarRect(W, SB_VERT), p)) return HTVSCROLL;
    if (PtInRect(ScrollBarRect(W, SB_HORZ), p)) return HTHSCROLL;
    if (PtInRect(MenuBarRectInWindow(W), p)) return HTMENU;
    if (const TRect caption = CaptionRect(W); PtInRect(caption, p)) {
        for (const TCaptionBox& box : CaptionBoxes(W))
            if (PtInRect(box.Rect, p)) return box.Hit;
        return HTCAPTION;
    }
    return HTBORDER;
}

// Copies at most Size - 1 bytes and the terminator, never splitting a UTF-8 character.
LRESULT CopyTextOut(const String& Text, std::intptr_t Address, std::intptr_t Size) {
    if (Size <= 0) return 0;
    auto* buffer = static_cast<char*>(MemoryFromAddress(static_cast<std::uintptr_t>(Address), static_cast<std::size_t>(Size)));
    std::size_t n = std::min(Text.size(), static_cast<std::size_t>(Size - 1));
    // A byte of the form 10xxxxxx continues a character, so the cut moves back until it stands at
    // the start of one. For "aé", three bytes long, and Size 3 there is room for 2; byte 2 is a
    // continuation, so only "a" is copied and the answer is 1.
    if (n < Text.size())
        while (n > 0 && (static_cast<Byte>(Text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, Text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}
}  // namespace

LRESULT DefWindowProc(HWND Wnd, TMessage& Message) {
    // The answers of a window that has no handler of its own. Follow-up steps are sent as messages
    // again and not called directly, so the window's procedure can step in at each of them.
    TWindowRecord& w = Window(Wnd);
    switch (Message.Msg) {
        case WM_NCCREATE:
            return 1;
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w.Text.size());
        case WM_GETTEXT:
            return CopyTextOut(w.Text, Message.LParam, Message.WParam);
        case WM_SETTEXT:
            // A zero address empties the text.
            w.Text = Message.LParam ? TextFromAddress(static_cast<std::uintptr_t>(Message.LParam)) : "";
            if ((w.Style & WS_CAPTION) == WS_CAPTION) {
                w.FramePending = true;  // the caption shows the text
                MarkNeedPaint(w);
            }
            return 1;
        case WM_NCHITTEST:
            return NonClientHitTest(w, PointFromLParam(Message.LParam));
        case WM_SETCURSOR:
            // The parents may answer first; then the window under the cursor shows its class's
            // cursor over its client area and the plain one (0) over its frame.
            if (w.Parent && SendMessage(w.Parent, WM_SETCURSOR, Message.WParam, Message.LParam)) return 1;
            // WParam names the window under the cursor. When a child passes the message up, the
            // parent sees another handle than its own and answers 0, and the child then sets its
            // own cursor.
            if (static_cast<HWND>(Message.WParam) != Wnd) return 0;
            SetCursor(CursorOfHitCode(w, static_cast<SmallInt>(LoWord(Message.LParam))));
            return 1;
        case WM_MOUSEACTIVATE:
            if (w.Parent) {
                const LRESULT r = SendMessage(w.Parent, WM_MOUSEACTIVATE, Message.WParam, Message.LParam);
                if (r) return r;
            }
            return MA_ACTIVATE;
        case WM_ACTIVATE: {
            auto& s = State();
            // An activated window takes the focus itself unless it is already inside, or SetFocus
            // is on its way to a window inside. Without the look at FocusTarget the root would get
            // the focus for a moment and lose it again to the real target.
            if (LoWord(Message.WParam) != WA_INACTIVE && !(s.Focus && IsInSubtree(s.Focus, w)) &&
                !(s.FocusTarget && IsInSubtree(s.FocusTarget, w)))
                SetFocus(Wnd);
            return 0;
        }
        case WM_NCACTIVATE:
            // A window whose client area fills it completely has no frame to draw differently, so
            // it is not marked.
            if (!(ClientRectInWindow(w) == TRect{0, 0, w.Rect.Width(), w.Rect.Height()})) {
                w.FramePending = true;
                MarkNeedPaint(w);
            }
            return 1;
        case WM_CLOSE:
            DestroyWindow(Wnd);
            return 0;
        case WM_SYSCOMMAND:
            // Win32 uses the low four bits of this value for other purposes, so they are masked
            // off before the command is compared.
            switch (Message.WParam & 0xFFF0) {
                case SC_CLOSE: return SendMessage(Wnd, WM_CLOSE);
                case SC_MINIMIZE: ShowWindow(Wnd, SW_MINIMIZE); return 0;
                case SC_MAXIMIZE: ShowWindow(Wnd, SW_SHOWMAXIMIZED); return 0;
                case SC_RESTORE: ShowWindow(Wnd, SW_RESTORE); return 0;
                default: return 0;  // SC_CONTEXTHELP among them: the window's to answer
            }
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            if (Message.WParam == HTVSCROLL || Message.WParam == HTHSCROLL) {
                PressScrollBar(w, static_cast<Integer>(Message.WParam), PointFromLParam(Message.LParam));
                return 0;
            }
            if (Message.Msg == WM_NCLBUTTONDBLCLK && Message.WParam == HTCAPTION && (w.Style & WS_MAXIMIZEBOX))
                return SendMessage(Wnd, WM_SYSCOMMAND, (w.Style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE);
            if (Message.Msg == WM_NCLBUTTONDOWN) {
                const auto hit = static_cast<Integer>(Message.WParam);
                // Relies on the sizing hit codes being consecutive from HTLEFT to HTBOTTOMRIGHT. A
                // maximized window can be neither dragged nor sized.
                const bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w.Style & WS_THICKFRAME);
                if ((hit == HTCAPTION || sizing) && !(w.Style & WS_MAXIMIZE))
                    StartTracking(w, hit, PointFromLParam(Message.LParam));
            }
            return 0;
        case WM_NCLBUTTONUP:
            // The caption boxes act on release, not on the press. The close box goes through
            // WM_SYSCOMMAND and WM_CLOSE before DestroyWindow, so a window can refuse at either
            // message.
            switch (static_cast<Integer>(Message.WParam)) {
                case HTCLOSE: return SendMessage(Wnd, WM_SYSCOMMAND, SC_CLOSE, Message.LParam);
                case HTMINBUTTON: return SendMessage(Wnd, WM_SYSCOMMAND, SC_MINIMIZE, Message.LParam);
                case HTMAXBUTTON:
                    return SendMessage(Wnd, WM_SYSCOMMAND, (w.Style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, Message.LParam);
                case HTHELP: return SendMessage(Wnd, WM_SYSCOMMAND, SC_CONTEXTHELP, Message.LParam);
                default: return 0;
            }
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            // Climbs from parent to parent until a window answers by itself; at the top the
            // default is 0.
            if (w.Parent) return SendMessage(w.Parent, Message.Msg, Message.WParam, Message.LParam);
            return 0;
        case WM_ERASEBKGND:
            if (w.Class->Class.Background == CLR_NONE) return 0;
            EraseBackground(w, static_cast<HDC>(Message.WParam));
            return 1;
        case WM_PAINT: {
            TPaintStruct ps;
            BeginPaint(Wnd, ps);
            EndPaint(Wnd, ps);
            return 0;
        }
        case WM_NCPAINT:
            PaintFrame(w);
            return 0;
        case WM_WINDOWPOSCHANGED: {
            const auto& pos = *static_cast<const TWindowPos*>(
                MemoryFromAddress(static_cast<std::uintptr_t>(Message.LParam), sizeof(TWindowPos)));
            const TRect client = ClientRectInWindow(w);
            const Cardinal flags = pos.flags;
            if (!(flags & SWP_NOMOVE))
                SendMessage(Wnd, WM_MOVE, 0, MakeLParam(w.Rect.Left + client.Left, w.Rect.Top + client.Top));
            // The WM_MOVE handler may have destroyed the window, so the handle is asked before the
            // record is read again.
            if (!(flags & SWP_NOSIZE) && FindWindow(Wnd)) {
                const WPARAM kind = (w.Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w.Style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
                SendMessage(Wnd, WM_SIZE, kind, MakeLParam(client.Width(), client.Height()));
            }
            return 0;
        }
        case WM_CANCELMODE:
            if (State().Capture == Wnd) ReleaseCapture();
            return 0;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Sending, posting and reading messages

LRESULT SendMessage(HWND Wnd, TMessage& Message) {
    TWindowRecord& w = Window(Wnd);
    // Copied because a handler may replace the procedure or destroy the window while it runs. In
    // this overload the caller owns the message record and can read the result from it.
    const TWindowProc proc = w.Proc;  // the record may go while the procedure runs
    return CallProc(Wnd, proc, Message);
}

LRESULT SendMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    TWindowRecord& w = Window(Wnd);
    const TWindowProc proc = w.Proc;
    TLentMessage lent;
    lent.Message.Msg = Msg;
    lent.Message.WParam = WParam;
    lent.Message.LParam = LParam;
    return CallProc(Wnd, proc, lent.Message);
}

bool InSendMessage() noexcept {
    return State().HandlingSent;
}

bool PostMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    auto& s = State();
    // Another thread only checks the handle and leaves the message in CrossThread. It holds one
    // lock at a time, first for the table and then for the list. A dead window gives false here,
    // while on the owner's thread it raises.
    if (s.OwnerKnown && s.Owner != std::this_thread::get_id()) {
        // The time and the cursor are the main thread's: they are filled in when it reads the message.
        const TMsg m{Wnd, Msg, static_cast<Cardinal>(ToStorable(Msg, WParam, "this WParam")),
                     static_cast<Integer>(static_cast<Cardinal>(ToStorable(Msg, LParam, "this LParam"))), 0, {}};
        {
            std::lock_guard guard(s.TableLock);
            if (Wnd && !FindWindow(Wnd)) return false;
        }
        {
            std::lock_guard guard(s.CrossThreadLock);
            s.CrossThread.push_back(m);
            // The flag lets the owner see without the lock that something has arrived, and it is
            // set only after the message is in the list.
            s.CrossThreadPending = true;
        }
        if (auto wake = GetWakeMainThread()) wake(nullptr);
        return true;
    }
    if (Wnd) Window(Wnd);
    else CheckThread();
    s.Posted.push_back(MakeQueued(Wnd, Msg, WParam, LParam));
    return true;
}

bool PostThreadMessage(Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    return PostMessage(0, Msg, WParam, LParam);
}

void PostQuitMessage(Integer ExitCode) {
    CheckThread();
    // A flag and not a queued message: RetrieveNow hands out WM_QUIT only when no posted message
    // or input matches any more, so work queued before or after this call is still done.
    State().QuitPosted = true;
    State().QuitCode = ExitCode;
}

namespace {
bool InRange(Cardinal Msg, Cardinal Min, Cardinal Max) {
    // Both limits at 0 mean no filter, as in Win32; otherwise both ends are included.
    return (Min == 0 && Max == 0) || (Msg >= Min && Msg <= Max);
}

bool Matches(const TMsg& M, HWND Wnd, Cardinal Min, Cardinal Max) {
    return (Wnd == 0 || M.hwnd == Wnd) && InRange(M.message, Min, Max);
}

void DrainCrossThread() {
    auto& s = State();
    // Called for every retrieval, so the usual case of an empty list is settled without taking the
    // lock. Messages whose window has gone since they were posted are dropped below.
    if (!s.CrossThreadPending.load(std::memory_order_acquire)) return;
    std::lock_guard guard(s.CrossThreadLock);
    for (TMsg m : s.CrossThread)
        if (m.hwnd == 0 || FindWindow(m.hwnd)) {
            m.time = GetTickCount();
            m.pt = s.CursorPos;
            s.Posted.push_back(m);
        }
    s.CrossThread.clear();
    s.CrossThreadPending = false;
}

void RearmTimer(TTimer& T) {
    auto& s = State();
    // Due is part of the queue's key, so the entry must be removed under the old value before Due
    // changes, and put back under the new one.
    s.TimerQueue.erase({{T.Due, T.Seq}, {T.Wnd, T.ID}});
    const Int64 now = s.Clock->Now();
    // The virtual clock walks through every due time; the real one skips what was missed.
    T.Due = s.Clock->IsVirtual() ? T.Due + T.Elapse : std::max(T.Due + T.Elapse, now + 1);
    s.TimerQueue.insert({{T.Due, T.Seq}, {T.Wnd, T.ID}});
}

TMsg Synthesized(HWND Wnd, Cardinal Msg, WPARAM WParam = 0) {
    return {Wnd, Msg, static_cast<Cardinal>(WParam), 0, GetTickCount(), State().CursorPos};
}

// The next message available now, in a desktop's order.
bool RetrieveNow(TMsg& Out, HWND Wnd, Cardinal Min, Cardinal Max, bool Remove) {
    // Posted messages come first, then input, WM_QUIT, WM_PAINT and last the timers. Painting and
    // timers are not queued but made up on request, so they wait until the rest is done.
    auto& s = State();
    DrainCrossThread();
    auto take = [&](const TMsg& m) {
        Out = m;
        // A message that is only looked at does not change what GetMessageTime and GetMessagePos
        // report.
        if (Remove) {
            s.LastMessageTime = m.time;
            s.LastMessagePos = m.pt;
        }
        return true;
    };
    for (auto it = s.Posted.begin(); it != s.Posted.end(); ++it) {
        if (!Matches(*it, Wnd, Min, Max)) continue;
        // Copied before the erase, which ends the life of the element.
        const TMsg m = *it;
        if (Remove) s.Posted.erase(it);
        return take(m);
    }
    // Input becomes messages only now, after what was posted before it was read.
    while (!s.Input.empty()) {
        const TInputEvent event = s.Input.front();
        s.Input.pop_front();
        TMsg m;
        if (!TranslateInput(event, m)) continue;
        if (Matches(m, Wnd, Min, Max)) {
            // The input event is used up by now, so a message that stays must be kept in Posted,
            // where the next call finds it.
            if (!Remove) s.Posted.push_back(m);
            return take(m);
        }
        s.Posted.push_back(m);
        break;
    }
    if (s.QuitPosted && InRange(WM_QUIT, Min, Max)) {
        if (Remove) s.QuitPosted = false;
        return take(Synthesized(0, WM_QUIT, static_cast<WPARAM>(s.QuitCode)));
    }
    if (InRange(WM_PAINT, Min, Max)) {
        // The window stays in NeedPaint when its message is taken: the request ends when the
        // window is painted, or in DispatchMessage if the procedure painted nothing.
        for (HWND h : s.NeedPaint) {
            TWindowRecord* w = FindWindow(h);
            if (w && (Wnd == 0 || h == Wnd) && IsShowing(*w)) return take(Synthesized(h, WM_PAINT));
        }
    }
    if (InRange(WM_TIMER, Min, Max)) {
        const Int64 now = s.Clock->Now();
        for (const auto& [order, key] : s.TimerQueue) {
            // The queue is ordered by due time, so the first timer that is not due ends the
            // search. Timers due at the same time follow their sequence numbers.
            if (order.first > now) break;
            if (Wnd != 0 && key.first != Wnd) continue;
            TTimer& t = s.Timers.at(key);
            const TMsg m = Synthesized(t.Wnd, WM_TIMER, static_cast<WPARAM>(t.ID));
            // Only a removed WM_TIMER starts the next interval; a timer that was merely seen is
            // still due at the next call.
            if (Remove) RearmTimer(t);
            return take(m);
        }
    }
    return false;
}

Int64 NextTimerDue() {
    auto& q = State().TimerQueue;
    return q.empty() ? -1 : q.begin()->first.first;
}

// Lets virtual time that was told to pass go by, up to the next due timer; whether time moved.
bool AdvanceVirtualTime() {
    auto& s = State();
    if (s.Clock->Pending() <= 0) return false;
    const Int64 before = s.Clock->Now();
    // Stopping at each due time lets the timers in between fire one by one, each with the clock
    // standing at its own time. With no timer set, the pending time may pass in one step.
    const Int64 next = NextTimerDue();
    s.Clock->Reach(next < 0 ? std::numeric_limits<Int64>::max() : next);
    return s.Clock->Now() != before;
}
}  // namespace

bool PeekMessage(TMsg& Msg, HWND Wnd, Cardinal MsgFilterMin, Cardinal MsgFilterMax, Cardinal RemoveMsg) {
    if (Wnd) Window(Wnd);
    else CheckThread();
    const bool remove = (RemoveMsg & PM_REMOVE) != 0;
    for (;;) {
        // Retrieval is tried before time moves, so everything available now comes out first. Each
        // step of the virtual clock may make a timer due, hence the loop.
        if (RetrieveNow(Msg, Wnd, MsgFilterMin, MsgFilterMax, remove)) return true;
        if (!AdvanceVirtualTime()) return false;
    }
}

bool GetMessage(TMsg& Msg, HWND Wnd, Cardinal MsgFilterMin, Cardinal MsgFilterMax) {
    if (Wnd) Window(Wnd);
    else CheckThread();
    auto& s = State();
    for (;;) {
        // WM_QUIT gives false, which ends the usual message loop.
        if (RetrieveNow(Msg, Wnd, MsgFilterMin, MsgFilterMax, true)) return Msg.message != WM_QUIT;
        if (AdvanceVirtualTime()) continue;
        const Int64 next = NextTimerDue();
        // The hook gets the next due time, or -1 without timers, and answers true when the queue
        // should be looked at again. Without a hook, only a real clock with a timer set gives
        // something to sleep for; in every other case an error is raised instead of waiting for
        // ever.
        if (s.WaitHook) {
            if (s.WaitHook(next)) continue;
        } else if (!s.Clock->IsVirtual() && next >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max<Int64>(next - s.Clock->Now(), 1)));
            continue;
        }
        throw EWindowError(String(rtl::SNoInputLeft));
    }
}

bool TranslateMessage(const TMsg& Msg) {
    CheckThread();
    if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return false;
    auto& s = State();
    char ch = 0;
    if (ToAscii(static_cast<Word>(Msg.wParam), s.KeyState, ch) != 1) return false;
    // A printable character of a key whose text comes apart arrives with that text.
    const auto byte = static_cast<Byte>(ch);
    if (Msg.message == WM_KEYDOWN && (Msg.lParam & KF_TEXTAPART) && byte >= 32 && byte != 127) return false;
    const Cardinal charMsg = Msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Goes to the front of the queue, so the character follows its key press directly and is not
    // overtaken by messages already waiting.
    s.Posted.push_front({Msg.hwnd, charMsg, static_cast<Byte>(ch), Msg.lParam, Msg.time, Msg.pt});
    return true;
}

LRESULT DispatchMessage(const TMsg& Msg) {
    if (Msg.hwnd == 0) {
        CheckThread();
        return 0;
    }
    TWindowRecord& w = Window(Msg.hwnd);
    const TWindowProc proc = w.Proc;
    // PaintCount is compared before and after the call to find out whether the procedure painted
    // at all. The record must be looked up again afterwards, since the procedure may have
    // destroyed its window.
    const Integer paintsBefore = w.PaintCount;
    TLentMessage lent;
    lent.Message = ToMessage(Msg);
    const LRESULT result = CallProc(Msg.hwnd, proc, lent.Message, false);
    // A procedure that leaves WM_PAINT unanswered would get it for ever: what it did not paint
    // counts as painted.
    if (Msg.message == WM_PAINT)
        if (TWindowRecord* after = FindWindow(Msg.hwnd); after && after->PaintCount == paintsBefore) {
            after->Update.Clear();
            after->FramePending = after->ErasePending = after->InternalPaint = false;
            State().NeedPaint.erase(Msg.hwnd);
        }
    return result;
}

bool HasPendingMessages() {
    TMsg m;
    // More than a look: PeekMessage may turn input into posted messages and let pending virtual
    // time pass.
    return PeekMessage(m, 0, 0, 0, PM_NOREMOVE);
}

Integer ProcessPendingMessages() {
    Integer count = 0;
    TMsg m;
    while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // The quit was taken off by PM_REMOVE, so it is posted again for the outer loop that
            // has to end. It is not counted.
            PostQuitMessage(static_cast<Integer>(m.wParam));
            break;
        }
        TranslateMessage(m);
        DispatchMessage(m);
        ++count;
    }
    return count;
}

Cardinal GetMessageTime() noexcept {
    return State().LastMessageTime;
}

TPoint GetMessagePos() noexcept {
    return State().LastMessagePos;
}

TWaitHook GetWaitHook() noexcept {
    return State().WaitHook;
}

void SetWaitHook(TWaitHook Hook) noexcept {
    State().WaitHook = Hook;
}

// ---------------------------------------------------------------------------------------------
// The clock and timers

TClock& GetClock() noexcept {
    return *State().Clock;
}

TVirtualClock* GetVirtualClock() noexcept {
    return State().Clock->IsVirtual() ? static_cast<TVirtualClock*>(State().Clock.get()) : nullptr;
}

void SetClock(TClock* Clock) {
    CheckThread();
    auto& s = State();
    // The old clock is read before reset deletes it; the new one then belongs to the state. A
    // timer due at 5200 when the old clock shows 5000 has 200 left, so on a new clock at 100 it
    // becomes due at 5200 - 5000 + 100 = 300. The queue is rebuilt because its keys hold the due
    // times.
    const Int64 shift = -s.Clock->Now();
    s.Clock.reset(Clock ? Clock : new TVirtualClock);
    // Timers keep their distance from now on the new clock.
    std::vector<TTimer*> timers;
    for (auto& [key, t] : s.Timers) timers.push_back(&t);
    s.TimerQueue.clear();
    for (TTimer* t : timers) {
        t->Due += shift + s.Clock->Now();
        s.TimerQueue.insert({{t->Due, t->Seq}, {t->Wnd, t->ID}});
    }
}

Cardinal GetTickCount() noexcept {
    // Milliseconds cut to 32 bits, so the count starts again at 0 after about 49.7 days. Compare
    // two values by their unsigned difference, not by which is greater.
    return static_cast<Cardinal>(State().Clock->Now());
}

std::uintptr_t SetTimer(HWND Wnd, std::uintptr_t IDEvent, Cardinal Elapse) {
    if (Wnd) Window(Wnd);
    else CheckThread();
    auto& s = State();
    // A timer without a window ignores the ID it was given and gets a fresh one, so the caller
    // must keep the result for KillTimer.
    if (!Wnd) IDEvent = s.NextThreadTimerID++;
    const TTimerKey key{Wnd, IDEvent};
    // Setting a timer that exists replaces it, and its interval starts again from now. Its old
    // queue entry must go too, or RetrieveNow would find a key that no longer fits the timer.
    if (auto it = s.Timers.find(key); it != s.Timers.end()) {
        s.TimerQueue.erase({{it->second.Due, it->second.Seq}, key});
        s.Timers.erase(it);
    }
    TTimer t{Wnd, IDEvent, std::max(Elapse, MinTimerElapse), 0, ++s.TimerSeq};
    t.Due = s.Clock->Now() + t.Elapse;
    s.Timers.emplace(key, t);
    s.TimerQueue.insert({{t.Due, t.Seq}, key});
    return IDEvent;
}

bool KillTimer(HWND Wnd, std::uintptr_t IDEvent) {
    CheckThread();
    auto& s = State();
    auto it = s.Timers.find({Wnd, IDEvent});
    if (it == s.Timers.end()) return false;
    s.TimerQueue.erase({{it->second.Due, it->second.Seq}, it->first});
    s.Timers.erase(it);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Focus, activation, capture

HWND GetFocus() noexcept {
    return State().Focus;
}

HWND SetFocus(HWND Wnd) {
    auto& s = State();
    if (!Wnd) {
        CheckThread();
        const HWND old = std::exchange(s.Focus, 0);
        if (old) SendIfAlive(old, WM_KILLFOCUS, 0);
        return old;
    }
    TWindowRecord& w = Window(Wnd);
    // A window that is hidden or disabled, itself or through an ancestor, is refused with 0 and
    // the focus stays where it is.
    if (!IsShowing(w) || !IsEnabledChain(w)) return 0;
    const HWND root = Root(w).Handle;
    if (s.Active != root) {
        // Tells the activation handler where the focus is going. The former value is saved and put
        // back, also after an exception, because handlers may call SetFocus again inside this
        // call.
        const HWND target = std::exchange(s.FocusTarget, Wnd);
        try {
            SetActiveWindow(root);
        } catch (...) {
            s.FocusTarget = target;
            throw;
        }
        s.FocusTarget = target;
        if (!FindWindow(Wnd)) return 0;
    }
    // Read only now, since the activation may itself have moved the focus.
    const HWND old = s.Focus;
    if (old == Wnd) return old;
    s.Focus = Wnd;
    if (old) SendIfAlive(old, WM_KILLFOCUS, static_cast<WPARAM>(Wnd));
    // The WM_KILLFOCUS handler may have given the focus to a third window; then Wnd must not be
    // told that it has it.
    if (s.Focus == Wnd) SendIfAlive(Wnd, WM_SETFOCUS, static_cast<WPARAM>(old));
    return old;
}

HWND GetActiveWindow() noexcept {
    return State().Active;
}

namespace winsys {
HWND Activate(HWND Wnd, Word How) {
    auto& s = State();
    if (Wnd) {
        // A child stands for its root, since only top-level windows are activated. A disabled root
        // is refused with 0.
        TWindowRecord& w = Root(Window(Wnd));
        Wnd = w.Handle;
        if (!IsEnabledChain(w)) return 0;
    } else {
        CheckThread();
    }
    const HWND old = s.Active;
    if (old == Wnd) return old;
    // Set before any message goes out, so handlers that ask already see the new active window.
    s.Active = Wnd;
    if (old && FindWindow(old)) {
        SendIfAlive(old, WM_NCACTIVATE, 0, static_cast<LPARAM>(Wnd));
        SendIfAlive(old, WM_ACTIVATE, MakeWParam(WA_INACTIVE, 0), static_cast<LPARAM>(Wnd));
    }
    // The old window's handlers may have activated something else or destroyed Wnd, and then the
    // rest no longer applies. An activation of 0 ends here too, with only the old window told.
    if (s.Active != Wnd || !Wnd || !FindWindow(Wnd)) return old;
    TWindowRecord& w = Linked(Wnd);
    PlaceInZOrder(w, HWND_TOP);
    SendIfAlive(Wnd, WM_NCACTIVATE, 1, static_cast<LPARAM>(old));
    SendIfAlive(Wnd, WM_ACTIVATE, MakeWParam(How, (w.Style & WS_MINIMIZE) ? 1 : 0), static_cast<LPARAM>(old));
    return old;
}
}  // namespace winsys

HWND SetActiveWindow(HWND Wnd) {
    return Activate(Wnd, WA_ACTIVE);
}

HWND GetForegroundWindow() noexcept {
    return State().Active;
}

bool SetForegroundWindow(HWND Wnd) {
    SetActiveWindow(Wnd);
    // The activation may be refused or undone by a handler, so the result is read from the state.
    return State().Active == Root(Window(Wnd)).Handle;
}

HWND GetCapture() noexcept {
    return State().Capture;
}

HWND SetCapture(HWND Wnd) {
    Window(Wnd);
    auto& s = State();
    // The new holder is in place before the old one hears of it, so its handler can ask
    // GetCapture. Capturing again for the same window sends nothing.
    const HWND old = std::exchange(s.Capture, Wnd);
    if (old && old != Wnd) SendIfAlive(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(Wnd));
    return old;
}

bool ReleaseCapture() {
    CheckThread();
    auto& s = State();
    const HWND old = std::exchange(s.Capture, 0);
    if (old) SendIfAlive(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The caret and the cursor

bool CreateCaret(HWND Wnd, HBITMAP, Integer Width, Integer Height) {
    Window(Wnd);
    auto& s = State();
    s.CaretOwner = Wnd;
    s.CaretSize = {Width > 0 ? Width : 1, Height > 0 ? Height : 16};
    s.CaretPos = {};
    // A new caret starts hidden and needs one ShowCaret. Creating it replaces any caret of another
    // window, and sizes of 0 or less become 1 wide and 16 high.
    s.CaretHideCount = 1;
    return true;
}

bool DestroyCaret() {
    CheckThread();
    auto& s = State();
    if (!s.CaretOwner) return false;
    s.CaretOwner = 0;
    s.CaretHideCount = 1;
    return true;
}

bool SetCaretPos(Integer X, Integer Y) {
    CheckThread();
    auto& s = State();
    if (!s.CaretOwner) return false;
    s.CaretPos = {X, Y};
    return true;
}

bool GetCaretPos(TPoint& P) {
    CheckThread();
    P = State().CaretPos;
    return State().CaretOwner != 0;
}

bool ShowCaret(HWND Wnd) {
    CheckThread();
    auto& s = State();
    if (!s.CaretOwner || (Wnd && Wnd != s.CaretOwner)) return false;
    // Hiding is counted: after creation the count is 1, a HideCaret makes it 2, and two calls of
    // ShowCaret are needed to reach 0. Extra calls of ShowCaret do not go below 0, so they cannot
    // be saved up.
    if (s.CaretHideCount > 0) --s.CaretHideCount;
    return true;
}

bool HideCaret(HWND Wnd) {
    CheckThread();
    auto& s = State();
    if (!s.CaretOwner || (Wnd && Wnd != s.CaretOwner)) return false;
    ++s.CaretHideCount;
    return true;
}

HWND GetCaretWindow() noexcept {
    return State().CaretOwner;
}

bool IsCaretShown() noexcept {
    auto& s = State();
    TWindowRecord* w = FindWindow(s.CaretOwner);
    // A caret in a hidden window is not shown although its count is 0, and it comes back with the
    // window without another ShowCaret.
    return w && s.CaretHideCount == 0 && IsShowing(*w);
}

bool GetCursorPos(TPoint& P) {
    P = State().CursorPos;
    return true;
}

TPoint GetCursorPosition() noexcept {
    return State().CursorPos;
}

bool SetCursorPos(Integer X, Integer Y) {
    CheckThread();
    State().CursorPos = {X, Y};
    return true;
}

HCURSOR SetCursor(HCURSOR Cursor) {
    return std::exchange(State().Cursor, Cursor);
}

HCURSOR GetCursor() noexcept {
    return State().Cursor;
}

// ---------------------------------------------------------------------------------------------
// The keyboard

namespace {
SmallInt KeyStateOf(const Byte (&Keys)[256], Integer VirtKey) {
    if (VirtKey < 0 || VirtKey > 255) return 0;
    const Byte b = Keys[VirtKey];
    // The stored bit 0x80 means pressed and moves to the sign bit, so callers can test for a
    // negative result; bit 0 is the toggle state. A stored 0x81 becomes 0x8001, which is -32767.
    return static_cast<SmallInt>(((b & 0x80) ? 0x8000 : 0) | (b & 1));
}
}  // namespace

SmallInt GetKeyState(Integer VirtKey) {
    return KeyStateOf(State().KeyState, VirtKey);
}

SmallInt GetAsyncKeyState(Integer VirtKey) {
    return KeyStateOf(State().AsyncKeyState, VirtKey);
}

bool GetKeyboardState(Byte (&KeyState)[256]) {
    std::memcpy(KeyState, State().KeyState, 256);
    return true;
}

bool SetKeyboardState(const Byte (&KeyState)[256]) {
    CheckThread();
    std::memcpy(State().KeyState, KeyState, 256);
    return true;
}

Cardinal GetDoubleClickTime() noexcept {
    return State().DoubleClickTime;
}

bool SetDoubleClickTime(Cardinal Ms) {
    if (Ms == 0 || Ms > 5000) throw EWindowError(Fmt(rtl::SBadDoubleClickTime, {IntToStr(Ms)}));
    State().DoubleClickTime = Ms;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Starting afresh

void ResetWindowSystem() {
    auto& s = State();
    CheckThread();
    // No messages: the procedures' objects may be gone already.
    for (std::size_t i = 1; i < s.Slots.size(); ++i)
        if (TWindowRecord* w = s.Slots[i].get()) {
            // Device contexts and surfaces are released while the records still exist, since both
            // calls need them.
            ReleaseDCsOf(w->Handle);
            FreeSurfaceOf(*w);
        }
    EmptyClipboardStore();
    FreeScreen();
    ResetScreenWatch();
    {
        std::lock_guard guard(s.TableLock);
        for (std::size_t i = 1; i < s.Slots.size(); ++i)
            if (s.Slots[i]) {
                // Only filled slots are added, as the empty ones are in FreeSlots already.
                // SlotGeneration is kept, so a handle from before the reset does not match a
                // window made after it.
                s.Slots[i].reset();
                s.FreeSlots.push_back(static_cast<Cardinal>(i));
            }
    }
    s.TopLevel.clear();
    // The classes go after the windows, whose records point to them.
    s.Classes.clear();
    s.Posted.clear();
    s.Input.clear();
    {
        std::lock_guard guard(s.CrossThreadLock);
        s.CrossThread.clear();
        s.CrossThreadPending = false;
    }
    s.QuitPosted = false;
    s.NeedPaint.clear();
    s.WaitHook = nullptr;
    s.Clock = std::make_unique<TVirtualClock>();
    s.Timers.clear();
    s.TimerQueue.clear();
    s.Focus = s.Active = s.Capture = s.CaretOwner = s.FocusTarget = s.TrackLeave = 0;
    s.CaretHideCount = 1;
    s.CursorPos = s.InputCursorPos = {};
    s.Cursor = 0;
    std::memset(s.KeyState, 0, sizeof s.KeyState);
    std::memset(s.AsyncKeyState, 0, sizeof s.AsyncKeyState);
    s.DoubleClickTime = 500;
    s.LastClick = {};
    s.Tracking = {};
    s.ScreenSize = {Theme().ScreenWidth, Theme().ScreenHeight};
    s.ClipboardOpen = false;
    s.ClipboardOwner = s.ClipboardOpener = 0;
    s.ClipboardFormatNames.clear();
    s.LastMessageTime = 0;
    s.LastMessagePos = {};
    s.OwnerKnown = false;  // the next thread to use the window system owns it
}
