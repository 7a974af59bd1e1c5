// The window system: windows and their 32-bit handles, the message queue, timers on the clock,
// focus, activation, capture, the caret, the keyboard state, hit testing, the clipboard, device
// contexts on window surfaces and the composition of the screen. It lives on one thread, the
// first that uses it (the main thread); other threads may only post messages.
//
// Every window's messages go to its window procedure, a closure taking the handle and the message,
// so a control object can be the target (it binds its own method and hands the message on to
// Dispatch and DefaultHandler, which ends in DefWindowProc).
#pragma once

#include <vector>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/region.h"
#include "platform/types.h"

// A handle that names no live window, or a call that cannot be made now.
ZEL_DECLARE_EXCEPTION(EWindowError, EOSError);

using TWindowProc = TClosure<void(HWND Wnd, TMessage& Message)>;

// The window procedure of a plain function: WindowProcOf<&MyProc>().
template <void (*Proc)(HWND, TMessage&)>
TWindowProc WindowProcOf() noexcept {
    return TWindowProc([](void*, HWND Wnd, TMessage& Message) { Proc(Wnd, Message); }, nullptr);
}

inline constexpr TColorRef CLR_NONE = 0xFFFFFFFF;

// A window class: what windows created under its name share.
struct TWndClass {
    Cardinal style = 0;            // CS_*
    TWindowProc lpfnWndProc;       // unassigned: DefWindowProc
    HCURSOR hCursor = 0;           // set by DefWindowProc on WM_SETCURSOR over the client area
    TColorRef Background = CLR_NONE;  // what WM_ERASEBKGND fills with by default; CLR_NONE: nothing
    String lpszClassName;
};

// RegisterClass refuses an empty or already registered name (EWindowError); UnregisterClass
// refuses a class that still has windows.
void RegisterClass(const TWndClass& WndClass);
bool UnregisterClass(const String& ClassName);
bool GetClassInfo(const String& ClassName, TWndClass& WndClass);
String GetClassName(HWND Wnd);

// Handed to WM_NCCREATE and WM_CREATE by address (registered while they run).
struct TCreateStruct {
    void* lpCreateParams = nullptr;
    HMENU hMenu = 0;
    HWND hwndParent = 0;
    Integer cy = 0, cx = 0, y = 0, x = 0;
    Cardinal style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    Cardinal dwExStyle = 0;
};

// Handed to WM_WINDOWPOSCHANGING (which may change it) and WM_WINDOWPOSCHANGED by address.
struct TWindowPos {
    HWND hwnd = 0;
    HWND hwndInsertAfter = 0;
    Integer x = 0, y = 0, cx = 0, cy = 0;
    Cardinal flags = 0;
};

inline constexpr Integer CW_USEDEFAULT = static_cast<Integer>(0x80000000u);

// ---------------------------------------------------------------------------------------------
// Windows

// With WS_CHILD, Parent is the parent (required); otherwise Parent is the owner (or 0) and the
// window is top-level, with a surface of its own. MenuOrID is the child's identifier. Param
// reaches WM_NCCREATE and WM_CREATE in the create struct. 0 when WM_NCCREATE answers 0 or
// WM_CREATE answers -1; an unknown class or a bad parent raises EWindowError.
HWND CreateWindowEx(Cardinal ExStyle, const String& ClassName, const String& WindowName, Cardinal Style,
                    Integer X, Integer Y, Integer Width, Integer Height, HWND Parent, HMENU MenuOrID = 0,
                    void* Param = nullptr);
// Destroys the window, its children and the windows it owns: WM_DESTROY to each, parents before
// children, then WM_NCDESTROY, children before parents; then their handles are stale.
bool DestroyWindow(HWND Wnd);
// Whether Wnd names a live window; never raises.
bool IsWindow(HWND Wnd) noexcept;
bool IsChild(HWND Parent, HWND Wnd);
HWND GetParent(HWND Wnd);       // the parent of a child, the owner of a top-level window
HWND SetParent(HWND Wnd, HWND NewParent);  // 0: the window becomes top-level; gives the old parent
HWND GetAncestorRoot(HWND Wnd);  // the top-level window Wnd belongs to

inline constexpr Cardinal GW_HWNDFIRST = 0;
inline constexpr Cardinal GW_HWNDLAST = 1;
inline constexpr Cardinal GW_HWNDNEXT = 2;  // the next lower in z-order
inline constexpr Cardinal GW_HWNDPREV = 3;
inline constexpr Cardinal GW_OWNER = 4;
inline constexpr Cardinal GW_CHILD = 5;     // the topmost child
HWND GetWindow(HWND Wnd, Cardinal Cmd);
HWND GetTopWindow(HWND Parent);  // 0: the topmost top-level window
std::vector<HWND> GetChildWindows(HWND Parent);  // direct children, top of z-order first
std::vector<HWND> GetTopLevelWindows();           // top of z-order first

// Rectangles: the window rectangle in screen coordinates, the client rectangle from (0, 0).
TRect GetWindowRect(HWND Wnd);
TRect GetClientRect(HWND Wnd);
// The frame of a window of this style and extended style, as the window system lays it out: how
// far the client area lies inside each side of the window rectangle (borders, caption, client
// edge and the scroll bars the style names). It needs no window, so a control can tell its client
// area before its window is made; a window too small for its frame has an empty client area.
TRect GetWindowFrame(Cardinal Style, Cardinal ExStyle);
bool MoveWindow(HWND Wnd, Integer X, Integer Y, Integer Width, Integer Height, bool Repaint = true);
// X, Y are in the parent's client coordinates for a child, screen coordinates otherwise.
// InsertAfter: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a sibling to go below.
bool SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer Width, Integer Height, Cardinal Flags);
bool BringWindowToTop(HWND Wnd);
bool ShowWindow(HWND Wnd, Integer CmdShow);  // gives whether the window was visible
bool IsWindowVisible(HWND Wnd);  // it and all its ancestors have WS_VISIBLE
bool IsIconic(HWND Wnd);
bool IsZoomed(HWND Wnd);
bool EnableWindow(HWND Wnd, bool Enable);  // gives whether the window was disabled
bool IsWindowEnabled(HWND Wnd);

// Text goes through WM_SETTEXT, WM_GETTEXTLENGTH and WM_GETTEXT, with registered buffers.
bool SetWindowText(HWND Wnd, const String& Text);
String GetWindowText(HWND Wnd);
Integer GetWindowTextLength(HWND Wnd);

// GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWL_USERDATA, GWL_HWNDPARENT (read only). The window procedure
// is a closure, wider than these values: GetWindowProc and SetWindowProc reach it (GWL_WNDPROC
// raises EWindowError naming them).
Integer GetWindowLong(HWND Wnd, Integer Index);
Integer SetWindowLong(HWND Wnd, Integer Index, Integer NewLong);  // gives the old value
std::intptr_t GetWindowLongPtr(HWND Wnd, Integer Index);  // GWLP_USERDATA at full width, and the above
std::intptr_t SetWindowLongPtr(HWND Wnd, Integer Index, std::intptr_t NewLong);
TWindowProc GetWindowProc(HWND Wnd);
TWindowProc SetWindowProc(HWND Wnd, TWindowProc Proc);  // gives the old procedure (subclassing)
LRESULT CallWindowProc(TWindowProc Proc, HWND Wnd, TMessage& Message);

TPoint ClientToScreen(HWND Wnd, TPoint P);
TPoint ScreenToClient(HWND Wnd, TPoint P);
// Maps points from one window's client coordinates to another's; 0 stands for the screen.
TPoint MapWindowPoint(HWND From, HWND To, TPoint P);

// The deepest visible, enabled window at a screen point, through WM_NCHITTEST (a window answering
// HTTRANSPARENT lets the windows beneath it answer); 0 over the desktop.
HWND WindowFromPoint(TPoint ScreenPos);
// The same, also giving the hit-test code of the window found.
HWND HitTestWindow(TPoint ScreenPos, Integer& HitCode);
inline constexpr Cardinal CWP_ALL = 0;
inline constexpr Cardinal CWP_SKIPINVISIBLE = 1;
inline constexpr Cardinal CWP_SKIPDISABLED = 2;
inline constexpr Cardinal CWP_SKIPTRANSPARENT = 4;
// The direct child of Parent at a point in Parent's client coordinates (topmost first), Parent
// itself when no child is there, 0 outside Parent.
HWND ChildWindowFromPoint(HWND Parent, TPoint ClientPos);
HWND ChildWindowFromPointEx(HWND Parent, TPoint ClientPos, Cardinal Flags);

// The caption's boxes and the system commands they send through WM_SYSCOMMAND (on the release
// over the box): close, maximise (restore when maximised), minimise, and the help box of
// WS_EX_CONTEXTHELP, which a window without the other two shows instead.
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SC_CONTEXTHELP = 0xF180;
inline constexpr Integer HTHELP = 21;
inline constexpr Cardinal WS_EX_CONTEXTHELP = 0x00000400;

// What every message falls back on: the text messages, hit testing, the cursor, erasing with the
// class background, the frame and caption, WM_CLOSE destroying the window, activation giving
// focus, and wheel and context messages going to the parent.
LRESULT DefWindowProc(HWND Wnd, TMessage& Message);

// ---------------------------------------------------------------------------------------------
// Messages and the queue

// Sends the message to the window procedure at once and gives its result. Sends may nest (a
// procedure may send while it handles a message) up to a depth that stops runaway recursion with
// EWindowError. The record the procedure gets is registered memory while it runs.
LRESULT SendMessage(HWND Wnd, Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// The same with the caller's own record, whose Result is filled in; the caller registers it if it
// hands its address out.
LRESULT SendMessage(HWND Wnd, TMessage& Message);
// Whether the message being handled now was sent (not posted and dispatched).
bool InSendMessage() noexcept;
// Puts the message at the end of the queue; both parameters must fit in 32 bits, as in a TMsg
// (an address cannot be posted: ERangeError). Any thread may post; Wnd 0 posts to the thread.
bool PostMessage(HWND Wnd, Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);
bool PostThreadMessage(Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// A message number of its own for a name (the same name, without regard to case, gives the same
// number, from $C000); the names are shared with the clipboard's registered formats.
Cardinal RegisterWindowMessage(const String& Name);
void PostQuitMessage(Integer ExitCode);

// The next message in the order of a desktop: posted messages, then input (turned into messages
// as it is reached, so hit testing and capture see what came before), then WM_QUIT, then WM_PAINT
// for a window with an update region, then WM_TIMER for a due timer. On the virtual clock, time
// told to pass is walked through from one due timer to the next. Filter: a window (0 any) and a
// message range (0, 0: all). PeekMessage gives false when nothing is there.
bool PeekMessage(TMsg& Msg, HWND Wnd, Cardinal MsgFilterMin, Cardinal MsgFilterMax, Cardinal RemoveMsg);
// Like PeekMessage with PM_REMOVE, but when nothing is there it asks the wait hook for more;
// false for WM_QUIT. With no hook, or a hook that has nothing left, EWindowError: it never hangs.
// With the real clock and no hook it sleeps until the next timer is due.
bool GetMessage(TMsg& Msg, HWND Wnd = 0, Cardinal MsgFilterMin = 0, Cardinal MsgFilterMax = 0);
// Posts WM_CHAR (WM_SYSCHAR with Alt) for a key down that gives a character, to be read next.
// A WM_KEYDOWN whose key data has KF_TEXTAPART gives only characters that are no text (Enter,
// Tab, Backspace, Escape, Ctrl+letter): its printable character comes apart as WM_CHAR input.
bool TranslateMessage(const TMsg& Msg);
inline constexpr Integer KF_TEXTAPART = 1 << 25;  // a bit of the key data the hardware leaves unused
LRESULT DispatchMessage(const TMsg& Msg);
// Whether anything is waiting (posted messages, input, paint, due timers).
bool HasPendingMessages();
// Reads, translates and dispatches until nothing is waiting (virtual time told to pass goes by);
// stops at WM_QUIT, which stays posted. Gives the number of messages dispatched.
Integer ProcessPendingMessages();
Cardinal GetMessageTime() noexcept;   // the time of the last message read
TPoint GetMessagePos() noexcept;      // the cursor position when it was posted

// The application's input source: asked by GetMessage when nothing is queued or due. It supplies
// input (through the input API), posts messages or lets virtual time pass, and answers true; false
// when it has nothing more to give. NextTimerDue is the clock time of the next timer, -1 for none.
using TWaitHook = TClosure<bool(Int64 NextTimerDue)>;
TWaitHook GetWaitHook() noexcept;
void SetWaitHook(TWaitHook Hook) noexcept;

// ---------------------------------------------------------------------------------------------
// The clock and timers

// The window system's clock; a virtual clock at the start. SetClock takes over the clock (freed
// when replaced or at ResetWindowSystem).
TClock& GetClock() noexcept;
TVirtualClock* GetVirtualClock() noexcept;  // nullptr on the real clock
void SetClock(TClock* Clock);
Cardinal GetTickCount() noexcept;  // the clock's milliseconds, wrapping at 32 bits

// WM_TIMER every Elapse milliseconds (at least 10) to Wnd with the identifier; Wnd 0 makes a
// thread timer with an identifier of its own. Setting an existing timer again restarts it.
// A due timer gives one WM_TIMER when the queue is empty; on the virtual clock each due time
// gives its own, in due order.
std::uintptr_t SetTimer(HWND Wnd, std::uintptr_t IDEvent, Cardinal Elapse);
bool KillTimer(HWND Wnd, std::uintptr_t IDEvent);

// ---------------------------------------------------------------------------------------------
// Focus, activation, capture, the caret, the cursor and the keyboard

HWND GetFocus() noexcept;
// WM_KILLFOCUS to the old window, WM_SETFOCUS to the new one, activating its top-level window
// first. A hidden or disabled window is refused (0, nothing changes); 0 removes the focus.
HWND SetFocus(HWND Wnd);
HWND GetActiveWindow() noexcept;
HWND SetActiveWindow(HWND Wnd);  // WM_NCACTIVATE and WM_ACTIVATE to both windows; brings Wnd up
HWND GetForegroundWindow() noexcept;
bool SetForegroundWindow(HWND Wnd);
HWND GetCapture() noexcept;
HWND SetCapture(HWND Wnd);  // WM_CAPTURECHANGED to the window that had it
bool ReleaseCapture();

// One caret, owned by a window; drawn on the screen (not into the window) while shown.
bool CreateCaret(HWND Wnd, HBITMAP Bitmap, Integer Width, Integer Height);
bool DestroyCaret();
bool SetCaretPos(Integer X, Integer Y);
bool GetCaretPos(TPoint& P);
bool ShowCaret(HWND Wnd);
bool HideCaret(HWND Wnd);
HWND GetCaretWindow() noexcept;
bool IsCaretShown() noexcept;  // created, owned by a visible window, shown at least as often as hidden

bool GetCursorPos(TPoint& P);
TPoint GetCursorPosition() noexcept;
// Moves the cursor without producing input; the input API moves it with messages.
bool SetCursorPos(Integer X, Integer Y);
// The cursor shown: a number that whoever answers WM_SETCURSOR sets (the controls give their
// cursors' numbers, platform/controls.h); 0 when no window set one. The standard cursors are
// $00E00000 with the library's cursor number in the low 16 bits, so both name them alike; the
// frame's parts show the sizing ones.
inline constexpr HCURSOR IDC_ARROW = 0x00E0FFFE;     // crArrow
inline constexpr HCURSOR IDC_IBEAM = 0x00E0FFFC;     // crIBeam
inline constexpr HCURSOR IDC_SIZENESW = 0x00E0FFFA;  // crSizeNESW
inline constexpr HCURSOR IDC_SIZENS = 0x00E0FFF9;    // crSizeNS
inline constexpr HCURSOR IDC_SIZENWSE = 0x00E0FFF8;  // crSizeNWSE
inline constexpr HCURSOR IDC_SIZEWE = 0x00E0FFF7;    // crSizeWE
HCURSOR SetCursor(HCURSOR Cursor);
HCURSOR GetCursor() noexcept;
// Asks the window under the cursor (or the one with the capture) again which cursor it shows, as a
// desktop does when what decides the cursor changed: WM_SETCURSOR with the hit code.
void RefreshCursor();

// The key state of the last input read (GetKeyState) and of the last input given
// (GetAsyncKeyState): negative while down, bit 0 the toggle of the lock keys.
SmallInt GetKeyState(Integer VirtKey);
SmallInt GetAsyncKeyState(Integer VirtKey);
bool GetKeyboardState(Byte (&KeyState)[256]);
bool SetKeyboardState(const Byte (&KeyState)[256]);

// The keyboard layout (US): the key and shift state that type a character (low byte the key,
// high byte 1 for Shift; -1 when no key types it), and the character a key types in a key state
// (1 when it gives one, else 0).
SmallInt VkKeyScan(char Ch) noexcept;
Integer ToAscii(Word VirtKey, const Byte (&KeyState)[256], char& Ch) noexcept;

// WM_MOUSELEAVE, once, when the mouse leaves the window's client area (TME_LEAVE); TME_CANCEL
// stops it; TME_QUERY fills in what is tracked.
inline constexpr Cardinal TME_LEAVE = 0x00000002;
inline constexpr Cardinal TME_QUERY = 0x40000000;
inline constexpr Cardinal TME_CANCEL = 0x80000000;
struct TTrackMouseEvent {
    Cardinal cbSize = sizeof(TTrackMouseEvent);
    Cardinal dwFlags = 0;
    HWND hwndTrack = 0;
    Cardinal dwHoverTime = 0;
};
bool TrackMouseEvent(TTrackMouseEvent& Event);

Cardinal GetDoubleClickTime() noexcept;
bool SetDoubleClickTime(Cardinal Ms);

// The metrics are the theme's (GetSystemMetrics, platform/theme.h); a double click is two presses
// within GetDoubleClickTime and DoubleClickDistance pixels of each other.
inline constexpr Integer DoubleClickDistance = 4;

// ---------------------------------------------------------------------------------------------
// Scroll bars: a window with WS_HSCROLL or WS_VSCROLL has them in its frame. A press on an arrow
// sends WM_xSCROLL with SB_LINEUP or SB_LINEDOWN, on the track beside the box SB_PAGEUP or
// SB_PAGEDOWN, each followed by SB_ENDSCROLL; the window moves the position itself (SetScrollInfo).

inline constexpr Cardinal SIF_RANGE = 0x0001;
inline constexpr Cardinal SIF_PAGE = 0x0002;
inline constexpr Cardinal SIF_POS = 0x0004;
inline constexpr Cardinal SIF_DISABLENOSCROLL = 0x0008;
inline constexpr Cardinal SIF_TRACKPOS = 0x0010;
inline constexpr Cardinal SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
struct TScrollInfo {
    Cardinal cbSize = sizeof(TScrollInfo);
    Cardinal fMask = 0;
    Integer nMin = 0;
    Integer nMax = 0;
    Cardinal nPage = 0;
    Integer nPos = 0;
    Integer nTrackPos = 0;
};
// The position is kept within nMin .. nMax - nPage + 1. Gives the position; Bar SB_HORZ or SB_VERT.
Integer SetScrollInfo(HWND Wnd, Integer Bar, const TScrollInfo& Info, bool Redraw = true);
bool GetScrollInfo(HWND Wnd, Integer Bar, TScrollInfo& Info);
Integer SetScrollPos(HWND Wnd, Integer Bar, Integer Pos, bool Redraw = true);  // gives the old position
Integer GetScrollPos(HWND Wnd, Integer Bar);
bool SetScrollRange(HWND Wnd, Integer Bar, Integer Min, Integer Max, bool Redraw = true);
// Shows or hides the bar (SB_BOTH: both); the client area changes and WM_SIZE tells the window.
bool ShowScrollBar(HWND Wnd, Integer Bar, bool Show);
// The parts of a scroll bar lying in Bar (any rectangle: a window's own bar, or a scroll bar
// control that is all bar): the two arrow squares, the track between them and the box (empty when
// there is nothing to scroll), in Bar's coordinates.
struct TScrollParts {
    TRect LineUp, LineDown, Track, Box;
};
TScrollParts ScrollBarLayout(const TRect& Bar, bool Vertical, const TScrollInfo& Info);
// Paints the bar into DC (Bar in the DC's coordinates) in the plain look: the track, the arrows
// and the box; disabled, the arrows are grey and there is no box.
void PaintScrollBar(HDC DC, const TRect& Bar, bool Vertical, const TScrollInfo& Info, bool Enabled = true);
// The position a box whose leading edge lies at BoxStart (in Bar's coordinates, like the parts)
// stands for, kept within the range; the position itself when there is nothing to scroll.
Integer ScrollPosAt(const TRect& Bar, bool Vertical, const TScrollInfo& Info, Integer BoxStart);
// Moves the client area's content by DX, DY: the children move (WM_MOVE tells them) and the
// client area is repainted (the pixels are drawn again, not copied).
bool ScrollWindow(HWND Wnd, Integer DX, Integer DY);

// ---------------------------------------------------------------------------------------------
// Painting

// Adds to the update region (client coordinates; nullptr: the whole client area). Erase makes
// BeginPaint send WM_ERASEBKGND first.
bool InvalidateRect(HWND Wnd, const TRect* Rect, bool Erase);
bool InvalidateRgn(HWND Wnd, const TRegionData& Region, bool Erase);
bool ValidateRect(HWND Wnd, const TRect* Rect);
bool GetUpdateRect(HWND Wnd, TRect& Rect, bool Erase);
TRegionData GetUpdateRegion(HWND Wnd);
// Sends WM_PAINT now when the window has something to paint.
bool UpdateWindow(HWND Wnd);
bool RedrawWindow(HWND Wnd, const TRect* Update, Cardinal Flags);
// Paints every window that has something to paint, in z-order, parents before children.
void UpdateAllWindows();

struct TPaintStruct {
    HDC hdc = 0;
    bool fErase = false;  // the background still needs erasing (WM_ERASEBKGND answered 0)
    TRect rcPaint;        // the bounds of the update region, client coordinates
};
// WM_NCPAINT and WM_ERASEBKGND when due, then a DC clipped to the update region; the region is
// validated. EndPaint releases the DC.
HDC BeginPaint(HWND Wnd, TPaintStruct& Paint);
bool EndPaint(HWND Wnd, const TPaintStruct& Paint);

// Device contexts on the window's top-level surface, clipped to the window's visible part (inside
// its ancestors' client areas, outside its visible children and the siblings above it). GetDC has
// its origin at the client area, GetWindowDC at the window's corner. Wnd 0 gives a DC on the screen.
HDC GetDC(HWND Wnd);
HDC GetWindowDC(HWND Wnd);
Integer ReleaseDC(HWND Wnd, HDC DC);
HWND WindowFromDC(HDC DC) noexcept;

// The screen: the top-level windows composed in z-order over the desktop colour.
class TSurface;
void SetScreenSize(Integer Width, Integer Height);
TSize GetScreenSize() noexcept;
// The top-level window's own surface (its whole window rectangle).
TSurface* GetWindowSurface(HWND Wnd);
// Composes the screen from the window surfaces and the caret; the surface stays the window
// system's.
const TSurface* ComposeScreen();
std::string ScreenToPNG();
// That part of the screen (clipped to it) as PNG; EWindowError when it lies outside the screen.
std::string ScreenToPNG(const TRect& Part);
void SaveScreenToPNG(const String& FileName);
// The parts of the screen (screen coordinates) that may show otherwise than when this was last
// called (the first call: the whole screen): what was drawn through device contexts, windows that
// moved, came, went or changed their z-order, the caret and the drag image. Empty: nothing did.
std::vector<TRect> TakeScreenChanges();
// A picture drawn over every window while something is dragged, with its alpha, its hot spot at
// the position MoveScreenDragImage gives; nullptr takes it away. The window system keeps a copy.
void SetScreenDragImage(const TSurface* Image, TPoint HotSpot);
void MoveScreenDragImage(TPoint ScreenPos);
bool HasScreenDragImage() noexcept;

// ---------------------------------------------------------------------------------------------
// The clipboard: an in-process store of formats, each holding a global memory handle that the
// clipboard owns once it is set.

bool OpenClipboard(HWND NewOwner);
bool CloseClipboard();
bool EmptyClipboard();
HGLOBAL SetClipboardData(Cardinal Format, HGLOBAL Mem);
HGLOBAL GetClipboardData(Cardinal Format);
bool IsClipboardFormatAvailable(Cardinal Format) noexcept;
Integer CountClipboardFormats() noexcept;
Cardinal EnumClipboardFormats(Cardinal Format);  // 0 starts; 0 ends
Cardinal RegisterClipboardFormat(const String& Name);  // the same name gives the same number, from $C000
String GetClipboardFormatName(Cardinal Format);
HWND GetClipboardOwner() noexcept;

// ---------------------------------------------------------------------------------------------
// Raw input, as the input API (platform/input.h) gives it; it becomes messages when the queue
// reaches it.

enum class TInputKind : Byte { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Char };
enum class TInputButton : Byte { Left, Right, Middle };
struct TInputEvent {
    TInputKind Kind = TInputKind::MouseMove;
    TInputButton Button = TInputButton::Left;
    TPoint Pos;           // screen coordinates
    Integer Delta = 0;    // the wheel's turn (WHEEL_DELTA a notch)
    Word Key = 0;         // a virtual key, or the character of Char
    bool TextApart = false;  // a key down whose printable character comes apart, as Char input
    bool Double = false;     // a press that is the second of a double click, whatever the time
    Int64 Time = 0;       // the clock's time when it was given; QueueInput sets it
};
// Queues the event and updates the asynchronous state (the cursor, GetAsyncKeyState).
void QueueInput(const TInputEvent& Event);

// Drops every window, class, message, timer and the clipboard, and restores the virtual clock at 0:
// the state of a fresh start, for tests and hosts that run several scripts.
void ResetWindowSystem();
