// The window system's own state, shared by its source files (winsys*.cpp) and no one else.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/winsys.h"
#include "platform/winsys_menubar.h"

namespace winsys {

struct TWindowClassRecord {
    TWndClass Class;
    Integer WindowCount = 0;
};

struct TWindowRecord {
    HWND Handle = 0;
    TWindowClassRecord* Class = nullptr;
    HWND Parent = 0;  // children only
    HWND Owner = 0;   // top-level only
    std::vector<HWND> Children;  // z-order, top first
    std::vector<HWND> Owned;
    TRect Rect;          // in the parent's client coordinates (children) or the screen's
    TRect RestoreRect;   // before maximizing or minimizing
    Cardinal Style = 0;
    Cardinal ExStyle = 0;
    Integer ID = 0;
    HMENU Menu = 0;  // top-level windows: a menu bar in the frame
    std::intptr_t UserData = 0;
    String Text;
    TWindowProc Proc;
    bool Destroying = false;
    // Painting: the update region in client coordinates, and what BeginPaint still has to do.
    TRegionData Update;
    bool ErasePending = false;
    bool FramePending = false;
    bool InternalPaint = false;
    Integer PaintCount = 0;  // BeginPaint calls, so DispatchMessage sees an unanswered WM_PAINT
    TSurface* Surface = nullptr;  // top-level windows only
    TScrollInfo Scroll[2];        // SB_HORZ, SB_VERT
};

struct TTimer {
    HWND Wnd = 0;
    std::uintptr_t ID = 0;
    Cardinal Elapse = 0;
    Int64 Due = 0;
    UInt64 Seq = 0;  // ties between equal due times go in the order the timers were set
};
using TTimerKey = std::pair<HWND, std::uintptr_t>;
using TTimerOrder = std::pair<Int64, UInt64>;  // due, seq

struct TState {
    std::thread::id Owner;
    std::atomic<bool> OwnerKnown{false};  // read by threads that post

    // The handle table: slot i holds the record whose handle has index i; a handle's generation
    // tells a live window from one that was destroyed in the same slot.
    std::mutex TableLock;  // guards Slots and FreeSlots against readers on other threads
    std::vector<std::unique_ptr<TWindowRecord>> Slots;
    std::vector<Cardinal> SlotGeneration;
    std::deque<Cardinal> FreeSlots;  // oldest first, so a slot's reuse is as late as can be
    std::vector<HWND> TopLevel;      // z-order, top first
    std::unordered_map<String, std::unique_ptr<TWindowClassRecord>> Classes;  // by lower-case name

    // The queue.
    std::deque<TMsg> Posted;
    std::deque<TInputEvent> Input;
    std::vector<TMsg> CrossThread;  // posted from other threads, under CrossThreadLock
    std::mutex CrossThreadLock;
    std::atomic<bool> CrossThreadPending{false};
    bool QuitPosted = false;
    Integer QuitCode = 0;
    std::set<HWND> NeedPaint;  // windows with an update region or a frame to paint
    Integer SendDepth = 0;
    bool HandlingSent = false;  // the innermost procedure handles a sent (not a dispatched) message
    Cardinal LastMessageTime = 0;
    TPoint LastMessagePos;
    TWaitHook WaitHook;

    std::unique_ptr<TClock> Clock;
    std::map<TTimerKey, TTimer> Timers;
    std::set<std::pair<TTimerOrder, TTimerKey>> TimerQueue;
    UInt64 TimerSeq = 0;
    std::uintptr_t NextThreadTimerID = 0x7FFF0000;

    // Focus, activation, capture, caret, cursor, keys.
    HWND Focus = 0;
    HWND Active = 0;
    HWND Capture = 0;
    HWND FocusTarget = 0;
    HWND TrackLeave = 0;   // hears WM_MOUSELEAVE when the mouse leaves its client area  // where a SetFocus that activates first is going
    HWND CaretOwner = 0;
    TPoint CaretPos;
    TSize CaretSize;
    Integer CaretHideCount = 1;  // a new caret is hidden until ShowCaret
    TPoint CursorPos;
    TPoint InputCursorPos;  // of the last input read
    HCURSOR Cursor = 0;
    Byte KeyState[256] = {};
    Byte AsyncKeyState[256] = {};
    Cardinal DoubleClickTime = 500;
    // A drag the window system carries out itself: moving or sizing a window by its frame, or
    // dragging a scroll box. Mouse input goes to it, not to the window, until the button is up.
    struct {
        HWND Wnd = 0;
        Integer Hit = 0;     // HTCAPTION, a border's code, HTVSCROLL or HTHSCROLL
        TPoint Start;        // screen position of the press
        TRect StartRect;     // the window's rectangle then (its parent's coordinates)
        Integer Grab = 0;    // a scroll box: where in the box it was taken
        Integer TrackPos = 0;
    } Tracking;
    // The last button press, for double clicks.
    struct {
        HWND Wnd = 0;
        TInputButton Button = TInputButton::Left;
        Int64 Time = -1;
        TPoint Pos;
        bool WasDouble = false;
    } LastClick;

    // Painting and the screen.
    TSize ScreenSize;  // the theme's at the start
    TSurface* Screen = nullptr;
    std::unordered_map<HDC, HWND> DCs;  // device contexts handed out, and their windows
    // What the screen's watcher (TakeScreenChanges) has not heard of yet: the parts of the screen
    // drawn on through device contexts since, and the places of the windows, the caret and the
    // drag image when it last asked, to compare with.
    struct TDrawArea {
        HWND Root = 0;
        TRect Area;        // the bounds of the DC's clip, in the root's coordinates
        std::string Seen;  // its pixels when the watcher last asked while the DC was out
    };
    struct TShownWindow {
        HWND Wnd = 0;
        TRect Rect;
        friend bool operator==(const TShownWindow&, const TShownWindow&) = default;
    };
    struct {
        std::unordered_map<HDC, TDrawArea> Drawing;  // window DCs handed out
        TRegionData Changed;                         // screen coordinates
        std::vector<TShownWindow> Shown;             // bottom to top
        TRect Caret, DragImage;
        TSize Size;
    } Watch;
    // The drag image drawn over every window, with its hot spot at DragImagePos.
    TSurface* DragImage = nullptr;
    TPoint DragImageHotSpot, DragImagePos;

    // The clipboard.
    bool ClipboardOpen = false;
    HWND ClipboardOwner = 0;
    HWND ClipboardOpener = 0;
    std::map<Cardinal, HGLOBAL> Clipboard;
    std::vector<String> ClipboardFormatNames;  // index + $C000
};

TState& State();
// The record of a live window on the owning thread; EWindowError for anything else.
TWindowRecord& Window(HWND Wnd);
TWindowRecord* FindWindow(HWND Wnd) noexcept;  // nullptr for anything but a live window
// A window the tree links to (a parent, a child, a sibling): alive as long as the link is.
TWindowRecord& Linked(HWND Wnd);
void CheckThread();

// Geometry shared by the painting and the input.
TRect ClientRectInWindow(const TWindowRecord& W);     // the client area in window coordinates
TRect FrameWithScrollBars(Cardinal Style, Cardinal ExStyle, bool Menu);  // GetWindowFrame
TRect MenuBarRectInWindow(const TWindowRecord& W);  // empty without a bar
TRect CaptionRect(const TWindowRecord& W);            // window coordinates; empty without a caption
// The boxes at the caption's right end, right to left: close, maximise, minimise (or help), each
// a caption-high square, with its hit code.
struct TCaptionBox {
    Integer Hit = 0;
    TRect Rect;
};
std::vector<TCaptionBox> CaptionBoxes(const TWindowRecord& W);
TPoint WindowOriginInRoot(const TWindowRecord& W);    // the window's corner in its root's coordinates
TPoint ClientOriginOnScreen(const TWindowRecord& W);
TWindowRecord& Root(TWindowRecord& W);
bool IsShowing(const TWindowRecord& W);  // visible with all its ancestors, not minimized

// Painting (winsys_paint.cpp).
void MarkNeedPaint(TWindowRecord& W);
// Invalidates what lies at Area (root coordinates) in every window of the root's tree.
void InvalidateRootArea(TWindowRecord& Root, const TRect& Area);
void InvalidateWhole(TWindowRecord& W, bool Frame);
void CreateSurfaceFor(TWindowRecord& W);
void FreeSurfaceOf(TWindowRecord& W);
void ResizeSurfaceOf(TWindowRecord& W);
void ReleaseDCsOf(HWND Wnd);
void FreeScreen();
// Screen changes (winsys_screen.cpp): a window DC handed out and given back, the drag image over
// the composed screen, and forgetting both.
void WatchDC(HDC DC, const TWindowRecord& Root, const TRect& Area);  // Area: root coordinates
void UnwatchDC(HDC DC);
void ComposeDragImage(TSurface* Screen);
void ResetScreenWatch();
// The caret's rectangle in screen coordinates, empty when it does not show.
TRect CaretScreenRect();
void EmptyClipboardStore();
// Default painting of the frame and the background.
void PaintFrame(TWindowRecord& W);
void EraseBackground(TWindowRecord& W, HDC DC);

// Starts the window system's own drag for a press at a non-client part (DefWindowProc).
void StartTracking(TWindowRecord& W, Integer Hit, TPoint ScreenPos);
// Activation with the way it came (WA_ACTIVE, WA_CLICKACTIVE).
HWND Activate(HWND Wnd, Word How);

// Input (winsys_input.cpp): turns the oldest raw event into a message; false when the event gave none.
bool TranslateInput(const TInputEvent& Event, TMsg& Msg);

// The non-client metrics of the plain look, from the theme.
Integer CaptionHeight();
Integer FrameWidth();      // WS_BORDER or WS_DLGFRAME
Integer ThickFrameWidth();
Integer ClientEdgeWidth();
Integer ScrollBarWidth();
// The scroll bar's rectangle in window coordinates (empty when the window has none), and the
// parts of it (ScrollBarLayout of that rectangle and the window's scroll information).
TRect ScrollBarRect(const TWindowRecord& W, Integer Bar);
TScrollParts ScrollBarParts(const TWindowRecord& W, Integer Bar);

}  // namespace winsys
