// The Messages unit: message numbers, the window system's constants and the typed message records.
// The records keep the library's 32-bit layout (a key message is 16 bytes, a queued message 28),
// because they travel by address; each converts to and from the library's TMessage in one place.
#pragma once

#include <cstdint>
#include <concepts>
#include <cstring>
#include <type_traits>

#include "platform/system.h"
#include "platform/types.h"

// Message parameters at their full width (a sent message may carry an address); a posted message
// carries 32 bits of each, as its TMsg does.
using WPARAM = std::intptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// ---------------------------------------------------------------------------------------------
// Window messages

inline constexpr Cardinal WM_NULL = 0x0000;
// These numbers are fixed by Windows and the gaps belong to other system messages, so a value
// can't be changed or the list renumbered.
inline constexpr Cardinal WM_CREATE = 0x0001;
inline constexpr Cardinal WM_DESTROY = 0x0002;
inline constexpr Cardinal WM_MOVE = 0x0003;
inline constexpr Cardinal WM_SIZE = 0x0005;
inline constexpr Cardinal WM_ACTIVATE = 0x0006;
inline constexpr Cardinal WM_SETFOCUS = 0x0007;
inline constexpr Cardinal WM_KILLFOCUS = 0x0008;
inline constexpr Cardinal WM_ENABLE = 0x000A;
inline constexpr Cardinal WM_SETREDRAW = 0x000B;
inline constexpr Cardinal WM_SETTEXT = 0x000C;
inline constexpr Cardinal WM_GETTEXT = 0x000D;
inline constexpr Cardinal WM_GETTEXTLENGTH = 0x000E;
inline constexpr Cardinal WM_PAINT = 0x000F;
inline constexpr Cardinal WM_CLOSE = 0x0010;
inline constexpr Cardinal WM_QUIT = 0x0012;
inline constexpr Cardinal WM_ERASEBKGND = 0x0014;
inline constexpr Cardinal WM_SHOWWINDOW = 0x0018;
inline constexpr Cardinal WM_ACTIVATEAPP = 0x001C;
inline constexpr Cardinal WM_CANCELMODE = 0x001F;
inline constexpr Cardinal WM_SETCURSOR = 0x0020;
inline constexpr Cardinal WM_MOUSEACTIVATE = 0x0021;
inline constexpr Cardinal WM_CHILDACTIVATE = 0x0022;
inline constexpr Cardinal WM_GETMINMAXINFO = 0x0024;
inline constexpr Cardinal WM_DRAWITEM = 0x002B;
inline constexpr Cardinal WM_MEASUREITEM = 0x002C;
inline constexpr Cardinal WM_SETFONT = 0x0030;
inline constexpr Cardinal WM_GETFONT = 0x0031;
inline constexpr Cardinal WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr Cardinal WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr Cardinal WM_NOTIFY = 0x004E;
inline constexpr Cardinal WM_HELP = 0x0053;
inline constexpr Cardinal WM_CONTEXTMENU = 0x007B;
inline constexpr Cardinal WM_NCCREATE = 0x0081;
inline constexpr Cardinal WM_NCDESTROY = 0x0082;
inline constexpr Cardinal WM_NCCALCSIZE = 0x0083;
inline constexpr Cardinal WM_NCHITTEST = 0x0084;
inline constexpr Cardinal WM_NCPAINT = 0x0085;
inline constexpr Cardinal WM_NCACTIVATE = 0x0086;
inline constexpr Cardinal WM_GETDLGCODE = 0x0087;
inline constexpr Cardinal WM_NCMOUSEMOVE = 0x00A0;
inline constexpr Cardinal WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr Cardinal WM_NCLBUTTONUP = 0x00A2;
inline constexpr Cardinal WM_NCLBUTTONDBLCLK = 0x00A3;
// A range bound sharing its value with WM_KEYDOWN, so one switch can't have both as case labels.
inline constexpr Cardinal WM_KEYFIRST = 0x0100;
inline constexpr Cardinal WM_KEYDOWN = 0x0100;
inline constexpr Cardinal WM_KEYUP = 0x0101;
inline constexpr Cardinal WM_CHAR = 0x0102;
inline constexpr Cardinal WM_DEADCHAR = 0x0103;
inline constexpr Cardinal WM_SYSKEYDOWN = 0x0104;
inline constexpr Cardinal WM_SYSKEYUP = 0x0105;
inline constexpr Cardinal WM_SYSCHAR = 0x0106;
// Inclusive upper bound of the key range. It lies above WM_SYSCHAR, so a test from WM_KEYFIRST to
// WM_KEYLAST also takes in 0x0107 and 0x0108, which have no constant here.
inline constexpr Cardinal WM_KEYLAST = 0x0108;
inline constexpr Cardinal WM_INITDIALOG = 0x0110;
inline constexpr Cardinal WM_COMMAND = 0x0111;
inline constexpr Cardinal WM_SYSCOMMAND = 0x0112;
inline constexpr Cardinal WM_TIMER = 0x0113;
inline constexpr Cardinal WM_HSCROLL = 0x0114;
inline constexpr Cardinal WM_VSCROLL = 0x0115;
inline constexpr Cardinal WM_INITMENU = 0x0116;
inline constexpr Cardinal WM_INITMENUPOPUP = 0x0117;
inline constexpr Cardinal WM_MENUSELECT = 0x011F;
inline constexpr Cardinal WM_MENUCHAR = 0x0120;
inline constexpr Cardinal WM_ENTERIDLE = 0x0121;
inline constexpr Cardinal WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr Cardinal WM_CTLCOLOREDIT = 0x0133;
inline constexpr Cardinal WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr Cardinal WM_CTLCOLORBTN = 0x0135;
inline constexpr Cardinal WM_CTLCOLORDLG = 0x0136;
inline constexpr Cardinal WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr Cardinal WM_CTLCOLORSTATIC = 0x0138;
// The range WM_MOUSEFIRST to WM_MOUSELAST covers client-area mouse input only: the WM_NC* mouse
// messages near 0x00A0 and WM_MOUSEHOVER and WM_MOUSELEAVE at 0x02A1 and 0x02A3 fall outside and
// need their own tests.
inline constexpr Cardinal WM_MOUSEFIRST = 0x0200;
inline constexpr Cardinal WM_MOUSEMOVE = 0x0200;
inline constexpr Cardinal WM_LBUTTONDOWN = 0x0201;
inline constexpr Cardinal WM_LBUTTONUP = 0x0202;
inline constexpr Cardinal WM_LBUTTONDBLCLK = 0x0203;
inline constexpr Cardinal WM_RBUTTONDOWN = 0x0204;
inline constexpr Cardinal WM_RBUTTONUP = 0x0205;
inline constexpr Cardinal WM_RBUTTONDBLCLK = 0x0206;
inline constexpr Cardinal WM_MBUTTONDOWN = 0x0207;
inline constexpr Cardinal WM_MBUTTONUP = 0x0208;
inline constexpr Cardinal WM_MBUTTONDBLCLK = 0x0209;
inline constexpr Cardinal WM_MOUSEWHEEL = 0x020A;
inline constexpr Cardinal WM_MOUSELAST = 0x020A;
inline constexpr Cardinal WM_PARENTNOTIFY = 0x0210;
inline constexpr Cardinal WM_ENTERMENULOOP = 0x0211;
inline constexpr Cardinal WM_EXITMENULOOP = 0x0212;
inline constexpr Cardinal WM_CAPTURECHANGED = 0x0215;
inline constexpr Cardinal WM_ENTERSIZEMOVE = 0x0231;
inline constexpr Cardinal WM_EXITSIZEMOVE = 0x0232;
inline constexpr Cardinal WM_MOUSEHOVER = 0x02A1;
inline constexpr Cardinal WM_MOUSELEAVE = 0x02A3;
inline constexpr Cardinal WM_CUT = 0x0300;
inline constexpr Cardinal WM_COPY = 0x0301;
inline constexpr Cardinal WM_PASTE = 0x0302;
inline constexpr Cardinal WM_CLEAR = 0x0303;
inline constexpr Cardinal WM_UNDO = 0x0304;
inline constexpr Cardinal WM_PRINTCLIENT = 0x0318;
// Numbers from here to 0x7FFF are private to a window class, so the same number can mean different
// things to two classes. From WM_APP to 0xBFFF they belong to the application, and both CM_BASE
// and CN_BASE lie in that part.
inline constexpr Cardinal WM_USER = 0x0400;
inline constexpr Cardinal WM_APP = 0x8000;

// ---------------------------------------------------------------------------------------------
// The library's own messages: control messages (CM_*) and the notifications a parent reflects
// back to the control they came from (CN_* = CN_BASE + the window message).

inline constexpr Cardinal CM_BASE = 0xB000;
// The offsets run without a gap from 0 to 68, so the last number is 0xB044, well below CN_BASE. A
// new message needs an unused offset, since a duplicate compiles and only shows up when both are
// handled in one place.
inline constexpr Cardinal CM_ACTIVATE = CM_BASE + 0;
inline constexpr Cardinal CM_DEACTIVATE = CM_BASE + 1;
inline constexpr Cardinal CM_GOTFOCUS = CM_BASE + 2;
inline constexpr Cardinal CM_LOSTFOCUS = CM_BASE + 3;
inline constexpr Cardinal CM_CANCELMODE = CM_BASE + 4;
inline constexpr Cardinal CM_DIALOGKEY = CM_BASE + 5;
inline constexpr Cardinal CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr Cardinal CM_FOCUSCHANGED = CM_BASE + 7;
inline constexpr Cardinal CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr Cardinal CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr Cardinal CM_HITTEST = CM_BASE + 10;
inline constexpr Cardinal CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr Cardinal CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr Cardinal CM_COLORCHANGED = CM_BASE + 13;
inline constexpr Cardinal CM_FONTCHANGED = CM_BASE + 14;
inline constexpr Cardinal CM_CURSORCHANGED = CM_BASE + 15;
inline constexpr Cardinal CM_CTL3DCHANGED = CM_BASE + 16;
inline constexpr Cardinal CM_PARENTCTL3DCHANGED = CM_BASE + 17;
inline constexpr Cardinal CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr Cardinal CM_MOUSEENTER = CM_BASE + 19;
inline constexpr Cardinal CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr Cardinal CM_MENUCHANGED = CM_BASE + 21;
inline constexpr Cardinal CM_APPKEYDOWN = CM_BASE + 22;
inline constexpr Cardinal CM_APPSYSCOMMAND = CM_BASE + 23;
inline constexpr Cardinal CM_BUTTONPRESSED = CM_BASE + 24;
inline constexpr Cardinal CM_SHOWINGCHANGED = CM_BASE + 25;
inline constexpr Cardinal CM_ENTER = CM_BASE + 26;
inline constexpr Cardinal CM_EXIT = CM_BASE + 27;
inline constexpr Cardinal CM_DESIGNHITTEST = CM_BASE + 28;
inline constexpr Cardinal CM_ICONCHANGED = CM_BASE + 29;
inline constexpr Cardinal CM_WANTSPECIALKEY = CM_BASE + 30;
inline constexpr Cardinal CM_INVOKEHELP = CM_BASE + 31;
inline constexpr Cardinal CM_WINDOWHOOK = CM_BASE + 32;
inline constexpr Cardinal CM_RELEASE = CM_BASE + 33;
inline constexpr Cardinal CM_SHOWHINTCHANGED = CM_BASE + 34;
inline constexpr Cardinal CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
inline constexpr Cardinal CM_SYSCOLORCHANGE = CM_BASE + 36;
inline constexpr Cardinal CM_WININICHANGE = CM_BASE + 37;
// One letter away from CM_FONTCHANGED but a different message: 0xB026 here against 0xB00E there,
// and the compiler accepts either.
inline constexpr Cardinal CM_FONTCHANGE = CM_BASE + 38;
inline constexpr Cardinal CM_TIMECHANGE = CM_BASE + 39;
inline constexpr Cardinal CM_TABSTOPCHANGED = CM_BASE + 40;
inline constexpr Cardinal CM_UIACTIVATE = CM_BASE + 41;
inline constexpr Cardinal CM_UIDEACTIVATE = CM_BASE + 42;
inline constexpr Cardinal CM_DOCWINDOWACTIVATE = CM_BASE + 43;
inline constexpr Cardinal CM_CONTROLLISTCHANGE = CM_BASE + 44;
inline constexpr Cardinal CM_GETDATALINK = CM_BASE + 45;
inline constexpr Cardinal CM_CHILDKEY = CM_BASE + 46;
inline constexpr Cardinal CM_DRAG = CM_BASE + 47;
inline constexpr Cardinal CM_HINTSHOW = CM_BASE + 48;
inline constexpr Cardinal CM_DIALOGHANDLE = CM_BASE + 49;
inline constexpr Cardinal CM_ISTOOLCONTROL = CM_BASE + 50;
inline constexpr Cardinal CM_RECREATEWND = CM_BASE + 51;
inline constexpr Cardinal CM_INVALIDATE = CM_BASE + 52;
inline constexpr Cardinal CM_SYSFONTCHANGED = CM_BASE + 53;
inline constexpr Cardinal CM_CONTROLCHANGE = CM_BASE + 54;
inline constexpr Cardinal CM_CHANGED = CM_BASE + 55;
inline constexpr Cardinal CM_DOCKCLIENT = CM_BASE + 56;
inline constexpr Cardinal CM_UNDOCKCLIENT = CM_BASE + 57;
inline constexpr Cardinal CM_FLOAT = CM_BASE + 58;
inline constexpr Cardinal CM_BORDERCHANGED = CM_BASE + 59;
inline constexpr Cardinal CM_BIDIMODECHANGED = CM_BASE + 60;
inline constexpr Cardinal CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
inline constexpr Cardinal CM_ALLCHILDRENFLIPPED = CM_BASE + 62;
inline constexpr Cardinal CM_ACTIONUPDATE = CM_BASE + 63;
inline constexpr Cardinal CM_ACTIONEXECUTE = CM_BASE + 64;
inline constexpr Cardinal CM_HINTSHOWPAUSE = CM_BASE + 65;
inline constexpr Cardinal CM_DOCKNOTIFICATION = CM_BASE + 66;
inline constexpr Cardinal CM_MOUSEWHEEL = CM_BASE + 67;
inline constexpr Cardinal CM_ISSHORTCUT = CM_BASE + 68;

// Adding the window message keeps the mapping reversible: CN_COMMAND is 0xBC00 + 0x0111 = 0xBD11,
// and subtracting CN_BASE gives WM_COMMAND back. The scheme has room for messages below WM_USER,
// because 0xBC00 + 0x0400 is 0xC000, where Windows starts the numbers it hands out for registered
// messages.
inline constexpr Cardinal CN_BASE = 0xBC00;
// The raw offset is the window message's own number, which has no WM_ constant above;
// CN_COMPAREITEM, CN_DELETEITEM and CN_VKEYTOITEM are built the same way.
inline constexpr Cardinal CN_CHARTOITEM = CN_BASE + 0x002F;
inline constexpr Cardinal CN_COMMAND = CN_BASE + WM_COMMAND;
inline constexpr Cardinal CN_COMPAREITEM = CN_BASE + 0x0039;
inline constexpr Cardinal CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
inline constexpr Cardinal CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG;
inline constexpr Cardinal CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
inline constexpr Cardinal CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
inline constexpr Cardinal CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
inline constexpr Cardinal CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;
inline constexpr Cardinal CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
inline constexpr Cardinal CN_DELETEITEM = CN_BASE + 0x002D;
inline constexpr Cardinal CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
inline constexpr Cardinal CN_HSCROLL = CN_BASE + WM_HSCROLL;
inline constexpr Cardinal CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
inline constexpr Cardinal CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY;
inline constexpr Cardinal CN_VKEYTOITEM = CN_BASE + 0x002E;
inline constexpr Cardinal CN_VSCROLL = CN_BASE + WM_VSCROLL;
inline constexpr Cardinal CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
inline constexpr Cardinal CN_KEYUP = CN_BASE + WM_KEYUP;
inline constexpr Cardinal CN_CHAR = CN_BASE + WM_CHAR;
inline constexpr Cardinal CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
inline constexpr Cardinal CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
inline constexpr Cardinal CN_NOTIFY = CN_BASE + WM_NOTIFY;

// ---------------------------------------------------------------------------------------------
// Window styles, extended styles, class styles

inline constexpr Cardinal WS_OVERLAPPED = 0x00000000;
// The top bit is set, so styles need an unsigned 32-bit type. WS_OVERLAPPED is 0 and can't be
// found by masking: a window is overlapped when neither WS_POPUP nor WS_CHILD is set.
inline constexpr Cardinal WS_POPUP = 0x80000000;
inline constexpr Cardinal WS_CHILD = 0x40000000;
inline constexpr Cardinal WS_MINIMIZE = 0x20000000;
inline constexpr Cardinal WS_VISIBLE = 0x10000000;
inline constexpr Cardinal WS_DISABLED = 0x08000000;
inline constexpr Cardinal WS_CLIPSIBLINGS = 0x04000000;
inline constexpr Cardinal WS_CLIPCHILDREN = 0x02000000;
inline constexpr Cardinal WS_MAXIMIZE = 0x01000000;
inline constexpr Cardinal WS_BORDER = 0x00800000;
inline constexpr Cardinal WS_DLGFRAME = 0x00400000;
// Two bits, 0x00C00000 together. Testing for a caption means comparing the masked value with
// WS_CAPTION itself, because a window with only WS_BORDER also gives a non-zero result.
inline constexpr Cardinal WS_CAPTION = WS_BORDER | WS_DLGFRAME;
inline constexpr Cardinal WS_VSCROLL = 0x00200000;
inline constexpr Cardinal WS_HSCROLL = 0x00100000;
inline constexpr Cardinal WS_SYSMENU = 0x00080000;
inline constexpr Cardinal WS_THICKFRAME = 0x00040000;
// WS_GROUP and WS_TABSTOP reuse the bits of WS_MINIMIZEBOX and WS_MAXIMIZEBOX. The window's kind
// decides the meaning: controls in a dialog read them as grouping and tab order, captioned windows
// as title-bar buttons.
inline constexpr Cardinal WS_GROUP = 0x00020000;
inline constexpr Cardinal WS_TABSTOP = 0x00010000;
inline constexpr Cardinal WS_MINIMIZEBOX = 0x00020000;
inline constexpr Cardinal WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000. Its two lowest bits are the ones shared with WS_GROUP and WS_TABSTOP.
inline constexpr Cardinal WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Extended styles are kept in a word of their own and their bits overlap the ordinary ones:
// WS_EX_CONTROLPARENT has the value of WS_TABSTOP. Both sets are Cardinal, so the compiler doesn't
// notice when they are mixed.
inline constexpr Cardinal WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr Cardinal WS_EX_TOPMOST = 0x00000008;
inline constexpr Cardinal WS_EX_TRANSPARENT = 0x00000020;
inline constexpr Cardinal WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr Cardinal WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr Cardinal WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr Cardinal WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr Cardinal WS_EX_APPWINDOW = 0x00040000;
inline constexpr Cardinal WS_EX_NOACTIVATE = 0x08000000;

// Class styles are a third separate set, given when a window class is registered and shared by its
// windows; they can't be combined with WS_* values.
inline constexpr Cardinal CS_VREDRAW = 0x0001;
inline constexpr Cardinal CS_HREDRAW = 0x0002;
inline constexpr Cardinal CS_DBLCLKS = 0x0008;
inline constexpr Cardinal CS_OWNDC = 0x0020;
inline constexpr Cardinal CS_SAVEBITS = 0x0800;

// ShowWindow
inline constexpr Integer SW_HIDE = 0;
// These are alternatives, not flags, so they can't be combined. SW_SHOWNORMAL and SW_NORMAL are
// the same number, as are SW_SHOWMAXIMIZED and SW_MAXIMIZE, and only one of each pair can appear
// in a switch.
inline constexpr Integer SW_SHOWNORMAL = 1;
inline constexpr Integer SW_NORMAL = 1;
inline constexpr Integer SW_SHOWMINIMIZED = 2;
inline constexpr Integer SW_SHOWMAXIMIZED = 3;
inline constexpr Integer SW_MAXIMIZE = 3;
inline constexpr Integer SW_SHOWNOACTIVATE = 4;
inline constexpr Integer SW_SHOW = 5;
inline constexpr Integer SW_MINIMIZE = 6;
inline constexpr Integer SW_SHOWMINNOACTIVE = 7;
inline constexpr Integer SW_SHOWNA = 8;
inline constexpr Integer SW_RESTORE = 9;

// SetWindowPos
inline constexpr Cardinal SWP_NOSIZE = 0x0001;
// The NO flags switch parts of the call off, so passing 0 moves, resizes, reorders and activates
// the window. To make a changed frame style take effect and nothing else, combine SWP_NOSIZE,
// SWP_NOMOVE, SWP_NOZORDER and SWP_FRAMECHANGED, which is 0x0027, and add SWP_NOACTIVATE to leave
// the activation alone.
inline constexpr Cardinal SWP_NOMOVE = 0x0002;
inline constexpr Cardinal SWP_NOZORDER = 0x0004;
inline constexpr Cardinal SWP_NOREDRAW = 0x0008;
inline constexpr Cardinal SWP_NOACTIVATE = 0x0010;
inline constexpr Cardinal SWP_FRAMECHANGED = 0x0020;
inline constexpr Cardinal SWP_SHOWWINDOW = 0x0040;
inline constexpr Cardinal SWP_HIDEWINDOW = 0x0080;
inline constexpr Cardinal SWP_NOCOPYBITS = 0x0100;
inline constexpr Cardinal SWP_NOOWNERZORDER = 0x0200;
// These four are positions given in place of the window to insert after, not windows. HWND_TOP
// equals the null handle, so a forgotten handle asks for the top of the Z order.
inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = 0xFFFFFFFF;    // -1
inline constexpr HWND HWND_NOTOPMOST = 0xFFFFFFFE;  // -2

// Get/SetWindowLong
inline constexpr Integer GWL_WNDPROC = -4;
// Negative indexes name the window's built-in fields; indexes from 0 up address the extra bytes a
// class reserves for its windows.
inline constexpr Integer GWL_HINSTANCE = -6;
inline constexpr Integer GWL_HWNDPARENT = -8;
inline constexpr Integer GWL_ID = -12;
inline constexpr Integer GWL_STYLE = -16;
inline constexpr Integer GWL_EXSTYLE = -20;
inline constexpr Integer GWL_USERDATA = -21;
// The GWLP_ names have the same values as the GWL_ ones, so code that selects by index handles
// both with a single case.
inline constexpr Integer GWLP_WNDPROC = GWL_WNDPROC;
inline constexpr Integer GWLP_USERDATA = GWL_USERDATA;
inline constexpr Integer GWLP_ID = GWL_ID;

// PeekMessage
inline constexpr Cardinal PM_NOREMOVE = 0x0000;
// PM_NOREMOVE is 0 and so is the absence of this bit. Without it the message stays in the queue,
// and a loop that peeks again finds the same message.
inline constexpr Cardinal PM_REMOVE = 0x0001;
inline constexpr Cardinal PM_NOYIELD = 0x0002;

// WM_ACTIVATE, WM_MOUSEACTIVATE, WM_SIZE
inline constexpr Word WA_INACTIVE = 0;
// Both WA_ACTIVE and WA_CLICKACTIVE mean activation, so test for "not WA_INACTIVE"; comparing with
// WA_ACTIVE alone misses activation by a mouse click.
inline constexpr Word WA_ACTIVE = 1;
inline constexpr Word WA_CLICKACTIVE = 2;
// The answer settles two questions at once: whether the window is activated, and whether the mouse
// message that caused it is still delivered. The ANDEAT forms discard it.
inline constexpr Integer MA_ACTIVATE = 1;
inline constexpr Integer MA_ACTIVATEANDEAT = 2;
inline constexpr Integer MA_NOACTIVATE = 3;
inline constexpr Integer MA_NOACTIVATEANDEAT = 4;
// Also sent for an ordinary resize, whenever the window is neither minimized nor maximized, so it
// doesn't mean that the window was just restored.
inline constexpr Integer SIZE_RESTORED = 0;
inline constexpr Integer SIZE_MINIMIZED = 1;
inline constexpr Integer SIZE_MAXIMIZED = 2;

// RedrawWindow
inline constexpr Cardinal RDW_INVALIDATE = 0x0001;
// RDW_INVALIDATE and RDW_VALIDATE are opposites, and RDW_ERASE has an effect only along with
// RDW_INVALIDATE. Without RDW_UPDATENOW the painting waits for the normal WM_PAINT; invalidating,
// erasing and painting at once is 0x0001 | 0x0004 | 0x0100 = 0x0105.
inline constexpr Cardinal RDW_INTERNALPAINT = 0x0002;
inline constexpr Cardinal RDW_ERASE = 0x0004;
inline constexpr Cardinal RDW_VALIDATE = 0x0008;
inline constexpr Cardinal RDW_NOERASE = 0x0020;
inline constexpr Cardinal RDW_NOCHILDREN = 0x0040;
inline constexpr Cardinal RDW_ALLCHILDREN = 0x0080;
inline constexpr Cardinal RDW_UPDATENOW = 0x0100;
inline constexpr Cardinal RDW_ERASENOW = 0x0200;
inline constexpr Cardinal RDW_FRAME = 0x0400;

// Scroll bars and the codes of WM_HSCROLL and WM_VSCROLL
inline constexpr Integer SB_HORZ = 0;
inline constexpr Integer SB_VERT = 1;
inline constexpr Integer SB_CTL = 2;
inline constexpr Integer SB_BOTH = 3;
// From here on the values are scroll codes, not bar selectors, though the numbers overlap:
// SB_PAGEUP and SB_CTL are both 2. Each vertical code shares its value with the horizontal one, so
// one handler can serve both directions.
inline constexpr Word SB_LINEUP = 0;
inline constexpr Word SB_LINELEFT = 0;
inline constexpr Word SB_LINEDOWN = 1;
inline constexpr Word SB_LINERIGHT = 1;
inline constexpr Word SB_PAGEUP = 2;
inline constexpr Word SB_PAGELEFT = 2;
inline constexpr Word SB_PAGEDOWN = 3;
inline constexpr Word SB_PAGERIGHT = 3;
// For this code and SB_THUMBTRACK the message's high word of WParam carries the thumb position. It
// is only 16 bits wide, so positions above 65535 have to be read from the scroll bar itself.
inline constexpr Word SB_THUMBPOSITION = 4;
inline constexpr Word SB_THUMBTRACK = 5;
inline constexpr Word SB_TOP = 6;
inline constexpr Word SB_LEFT = 6;
inline constexpr Word SB_BOTTOM = 7;
inline constexpr Word SB_RIGHT = 7;
// Ends a scroll action and asks for no movement, so a handler mustn't let it fall into a default
// branch that scrolls.
inline constexpr Word SB_ENDSCROLL = 8;

// WM_NCHITTEST answers
inline constexpr Integer HTERROR = -2;
// The two negative answers need a signed type: held in a Word, -1 reads as 65535 and no longer
// equals HTTRANSPARENT.
inline constexpr Integer HTTRANSPARENT = -1;
inline constexpr Integer HTNOWHERE = 0;
inline constexpr Integer HTCLIENT = 1;
inline constexpr Integer HTCAPTION = 2;
inline constexpr Integer HTSYSMENU = 3;
inline constexpr Integer HTMENU = 5;
inline constexpr Integer HTHSCROLL = 6;
inline constexpr Integer HTVSCROLL = 7;
inline constexpr Integer HTMINBUTTON = 8;
inline constexpr Integer HTMAXBUTTON = 9;
inline constexpr Integer HTLEFT = 10;
inline constexpr Integer HTRIGHT = 11;
inline constexpr Integer HTTOP = 12;
inline constexpr Integer HTTOPLEFT = 13;
inline constexpr Integer HTTOPRIGHT = 14;
inline constexpr Integer HTBOTTOM = 15;
inline constexpr Integer HTBOTTOMLEFT = 16;
inline constexpr Integer HTBOTTOMRIGHT = 17;
inline constexpr Integer HTBORDER = 18;
inline constexpr Integer HTCLOSE = 20;

// Mouse-message key state (the WParam of mouse messages)
inline constexpr Cardinal MK_LBUTTON = 0x0001;
// The bits combine with the pressed buttons, so test with a mask: a left drag with Shift held
// gives 0x0005, which equals neither constant. Alt has no bit here.
inline constexpr Cardinal MK_RBUTTON = 0x0002;
inline constexpr Cardinal MK_SHIFT = 0x0004;
inline constexpr Cardinal MK_CONTROL = 0x0008;
inline constexpr Cardinal MK_MBUTTON = 0x0010;
// One notch of an ordinary wheel. Finer wheels send smaller steps, so integer division by 120
// gives 0 for each of them unless the remainder is carried over to the next message.
inline constexpr Integer WHEEL_DELTA = 120;

// WM_GETDLGCODE
inline constexpr Integer DLGC_WANTARROWS = 0x0001;
// The bits add up to one answer: arrows plus characters is 0x0001 | 0x0080 = 0x0081. In a dialog,
// keys not claimed here may be used for navigation and never reach the control.
inline constexpr Integer DLGC_WANTTAB = 0x0002;
inline constexpr Integer DLGC_WANTALLKEYS = 0x0004;
inline constexpr Integer DLGC_HASSETSEL = 0x0008;
inline constexpr Integer DLGC_WANTCHARS = 0x0080;

// ---------------------------------------------------------------------------------------------
// Virtual keys

inline constexpr Word VK_LBUTTON = 0x01;
inline constexpr Word VK_RBUTTON = 0x02;
inline constexpr Word VK_CANCEL = 0x03;
inline constexpr Word VK_MBUTTON = 0x04;
inline constexpr Word VK_BACK = 0x08;
inline constexpr Word VK_TAB = 0x09;
inline constexpr Word VK_CLEAR = 0x0C;
inline constexpr Word VK_RETURN = 0x0D;
inline constexpr Word VK_SHIFT = 0x10;
inline constexpr Word VK_CONTROL = 0x11;
// The Alt key, in spite of its name; the key that opens a context menu is VK_APPS.
inline constexpr Word VK_MENU = 0x12;
inline constexpr Word VK_PAUSE = 0x13;
inline constexpr Word VK_CAPITAL = 0x14;
inline constexpr Word VK_ESCAPE = 0x1B;
inline constexpr Word VK_SPACE = 0x20;
// Key codes aren't characters, although both arrive in the same field: 0x25 is VK_LEFT in
// WM_KEYDOWN but '%' in WM_CHAR, and 0x2E is VK_DELETE or '.'. The message number has to decide
// how the code is read.
inline constexpr Word VK_PRIOR = 0x21;
inline constexpr Word VK_NEXT = 0x22;
inline constexpr Word VK_END = 0x23;
inline constexpr Word VK_HOME = 0x24;
inline constexpr Word VK_LEFT = 0x25;
inline constexpr Word VK_UP = 0x26;
inline constexpr Word VK_RIGHT = 0x27;
inline constexpr Word VK_DOWN = 0x28;
inline constexpr Word VK_INSERT = 0x2D;
inline constexpr Word VK_DELETE = 0x2E;
// The digit and letter keys lie between VK_DELETE and this one and have no constants: their codes
// are the ASCII values of '0' to '9' and 'A' to 'Z', upper case whatever the Shift state.
inline constexpr Word VK_LWIN = 0x5B;
inline constexpr Word VK_RWIN = 0x5C;
inline constexpr Word VK_APPS = 0x5D;
// The ten digits are consecutive, so the digit is the code minus VK_NUMPAD0: 0x67 gives 7.
inline constexpr Word VK_NUMPAD0 = 0x60;
inline constexpr Word VK_NUMPAD9 = 0x69;
inline constexpr Word VK_MULTIPLY = 0x6A;
inline constexpr Word VK_ADD = 0x6B;
inline constexpr Word VK_SEPARATOR = 0x6C;
inline constexpr Word VK_SUBTRACT = 0x6D;
inline constexpr Word VK_DECIMAL = 0x6E;
inline constexpr Word VK_DIVIDE = 0x6F;
// The function keys are consecutive up to VK_F12, so the key's number is the code minus VK_F1 plus
// 1: 0x74 gives F5.
inline constexpr Word VK_F1 = 0x70;
inline constexpr Word VK_F12 = 0x7B;
inline constexpr Word VK_NUMLOCK = 0x90;
inline constexpr Word VK_SCROLL = 0x91;
// The sided codes serve key-state queries. Key messages carry the neutral VK_SHIFT, VK_CONTROL and
// VK_MENU, so comparing a message's code with these doesn't match.
inline constexpr Word VK_LSHIFT = 0xA0;
inline constexpr Word VK_RSHIFT = 0xA1;
inline constexpr Word VK_LCONTROL = 0xA2;
inline constexpr Word VK_RCONTROL = 0xA3;
inline constexpr Word VK_LMENU = 0xA4;
inline constexpr Word VK_RMENU = 0xA5;
// The characters noted here and for VK_OEM_2 to VK_OEM_7 are those of the US layout and differ on
// other keyboards; the plus, comma, minus and period codes keep their character on any layout.
inline constexpr Word VK_OEM_1 = 0xBA;       // ;:
inline constexpr Word VK_OEM_PLUS = 0xBB;    // =+
inline constexpr Word VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr Word VK_OEM_MINUS = 0xBD;   // -_
inline constexpr Word VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr Word VK_OEM_2 = 0xBF;       // /?
inline constexpr Word VK_OEM_3 = 0xC0;       // `~
inline constexpr Word VK_OEM_4 = 0xDB;       // [{
inline constexpr Word VK_OEM_5 = 0xDC;       // \|
inline constexpr Word VK_OEM_6 = 0xDD;       // ]}
inline constexpr Word VK_OEM_7 = 0xDE;       // '"

// ---------------------------------------------------------------------------------------------
// Typed message records: 16 bytes, the message number, 32 bits of WParam, 32 bits of LParam and
// 32 bits of the result, named as each message uses them. MessageAs<TWMKey>(Message) gives the
// typed view of a TMessage and ToMessage(Record) the TMessage of a record; WParam comes back
// zero-extended and LParam sign-extended, as the 32-bit parameters were.

struct TWMNoParams {
    // Msg comes first in each record because the conversions below copy by position: message,
    // WParam, LParam, result. Reordering fields of equal size still compiles but silently swaps
    // their contents.
    Cardinal Msg;
    Integer Unused[2];
    Integer Result;
};
using TWMClose = TWMNoParams;
using TWMCancelMode = TWMNoParams;
using TWMDestroy = TWMNoParams;

// WParam is split into two words, low half first as on a little-endian machine: a WParam of 0x41
// gives CharCode 0x41 and Unused 0.
struct TWMKey {
    Cardinal Msg;
    // A virtual key in the key-down and key-up messages, a character in the character messages,
    // which use this same record.
    Word CharCode;
    Word Unused;
    // Bit 31 is the sign bit, so a negative value means the key was released. 0x001E0001 is a
    // first press with scan code 0x1E and repeat count 1; its release is 0xC01E0001.
    Integer KeyData;  // repeat count in bits 0-15, scan code 16-23, bit 29 Alt, bit 30 previous state, 31 up
    Integer Result;
};
using TWMChar = TWMKey;
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMSysKeyDown = TWMKey;
using TWMSysChar = TWMKey;

// LParam holds both coordinates, X in the low half. They are signed because a window that has
// captured the mouse also gets positions left of or above its client area: 0x0014FFFB is X = -5, Y
// = 20.
struct TWMMouse {
    Cardinal Msg;
    Integer Keys;  // MK_*
    SmallInt XPos;
    SmallInt YPos;
    Integer Result;
};
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;
using TWMMouseMove = TWMMouse;

// Keys is only 16 bits here, unlike in TWMMouse, because the turn shares WParam with it:
// 0xFF880004 gives Keys 4 (MK_SHIFT) and WheelDelta -120, a turn towards the user.
struct TWMMouseWheel {
    Cardinal Msg;
    SmallInt Keys;
    SmallInt WheelDelta;
    // Unlike in TWMMouse, the position has to be converted before it is compared with anything in
    // client coordinates.
    SmallInt XPos;  // screen coordinates
    SmallInt YPos;
    Integer Result;
};

struct TWMNCHitTest {
    Cardinal Msg;
    Integer Unused;
    SmallInt XPos;  // screen coordinates
    SmallInt YPos;
    // Signed, so that HTTRANSPARENT (-1) comes through ToMessage as -1 and not as 4294967295.
    Integer Result;  // HT*
};

struct TWMSize {
    Cardinal Msg;
    Integer SizeType;  // SIZE_*
    // The size of the client area, without the frame. It is unsigned, so the range is 0 to 65535
    // where positions end at 32767.
    Word Width;
    Word Height;
    Integer Result;
};

struct TWMMove {
    Cardinal Msg;
    Integer Unused;
    SmallInt XPos;  // client origin in the parent's client coordinates
    SmallInt YPos;
    Integer Result;
};

struct TWMSetFocus {
    Cardinal Msg;
    // 0 when no window is on the other side of the change, so check it before use.
    HWND FocusedWnd;  // the window losing (WM_SETFOCUS) or getting (WM_KILLFOCUS) the focus
    Integer Unused;
    Integer Result;
};
using TWMKillFocus = TWMSetFocus;

struct TWMActivate {
    Cardinal Msg;
    Word Active;     // WA_*
    Word Minimized;  // a Boolean word
    HWND ActiveWindow;  // the window losing or getting the activation
    Integer Result;
};

struct TWMMouseActivate {
    Cardinal Msg;
    HWND TopLevel;
    // Unsigned, unlike HitTest in TWMSetCursor, so the negative hit-test codes appear here as
    // 65534 and 65535.
    Word HitTestCode;
    Word MouseMsg;
    Integer Result;  // MA_*
};

struct TWMSetCursor {
    Cardinal Msg;
    // The window under the cursor, which can be a child of the one handling the message, since the
    // default handling offers it to the parent first.
    HWND CursorWnd;
    // Signed, so that it compares directly with HTERROR and HTTRANSPARENT.
    SmallInt HitTest;
    Word MouseMsg;
    Integer Result;  // non-zero: the cursor was set
};

struct TWMTimer {
    Cardinal Msg;
    Cardinal TimerID;
    Integer TimerProc;  // always 0 here: timers deliver WM_TIMER
    Integer Result;
};

struct TWMCommand {
    Cardinal Msg;
    // Low word of WParam, so command and control identifiers are limited to 16 bits.
    Word ItemID;
    Word NotifyCode;
    // 0 when the command comes from a menu or an accelerator; NotifyCode is then 0 or 1 and not a
    // control's notification.
    HWND Ctl;
    Integer Result;
};

struct TWMShowWindow {
    Cardinal Msg;
    Integer Show;    // a Boolean
    Integer Status;  // 0 when ShowWindow was called
    Integer Result;
};

struct TWMEnable {
    Cardinal Msg;
    Integer Enabled;  // a Boolean
    Integer Unused;
    Integer Result;
};

struct TWMPaint {
    Cardinal Msg;
    // A device context other than 0 is the one to draw on, and the handler then doesn't call
    // BeginPaint.
    HDC DC;  // 0: the handler calls BeginPaint
    Integer Unused;
    Integer Result;
};

struct TWMEraseBkgnd {
    Cardinal Msg;
    HDC DC;
    Integer Unused;
    // With 0 the background still counts as not erased, and the next BeginPaint tells the painter
    // so.
    Integer Result;  // non-zero: erased
};

struct TWMCaptureChanged {
    Cardinal Msg;
    Integer Unused;
    // 0 when the capture is released without another window taking it. It sits in the LParam
    // position, so Unused before it can't be dropped.
    HWND CaptureWnd;  // the window getting the capture
    Integer Result;
};

struct TWMGetTextLength {
    Cardinal Msg;
    Integer Unused[2];
    // Receives the length in characters, without the terminating null.
    Integer Result;
};

// Checks sizes only, not the order of fields. It stops the build if a handle type grows beyond 32
// bits or padding appears, either of which would shift the later fields away from their
// parameters.
static_assert(sizeof(TWMNoParams) == 16 && sizeof(TWMKey) == 16 && sizeof(TWMMouse) == 16 &&
                  sizeof(TWMMouseWheel) == 16 && sizeof(TWMNCHitTest) == 16 && sizeof(TWMSize) == 16 &&
                  sizeof(TWMMove) == 16 && sizeof(TWMSetFocus) == 16 && sizeof(TWMActivate) == 16 &&
                  sizeof(TWMMouseActivate) == 16 && sizeof(TWMSetCursor) == 16 && sizeof(TWMTimer) == 16 &&
                  sizeof(TWMCommand) == 16 && sizeof(TWMShowWindow) == 16 && sizeof(TWMEnable) == 16 &&
                  sizeof(TWMPaint) == 16 && sizeof(TWMEraseBkgnd) == 16 && sizeof(TWMCaptureChanged) == 16 &&
                  sizeof(TWMGetTextLength) == 16,
              "typed message records are the library's 16-byte records");

// Trivial copying is required because the records are filled and read as raw bytes. TMsg doesn't
// qualify, being 28 bytes and having no Msg, so ToMessage on a queued message picks the separate
// overload below.
template <class R>
concept MessageRecord = sizeof(R) == 16 && std::is_trivially_copyable_v<R> && requires(R r) {
    { r.Msg } -> std::convertible_to<Cardinal>;
};

// Gives a copy: a Result set in the record reaches the caller only when it is stored back into the
// TMessage. The upper halves of the parameters are dropped, so an address above 4 GB can't be read
// from the record, and writing the whole ToMessage result over the original would lose it there
// too.
template <MessageRecord R>
R MessageAs(const TMessage& Message) noexcept {
    // The order is the field order of the records. The casts keep the low 32 bits, so -1 becomes
    // 0xFFFFFFFF, the same bits a signed field then reads as -1.
    const Cardinal words[4] = {Message.Msg, static_cast<Cardinal>(Message.WParam),
                               static_cast<Cardinal>(Message.LParam), static_cast<Cardinal>(Message.Result)};
    R record;
    // Copying the bytes avoids reading the array through an unrelated type, which the language
    // leaves undefined. The concept's size check makes it fill the whole record.
    std::memcpy(&record, words, sizeof record);
    return record;
}

template <MessageRecord R>
TMessage ToMessage(const R& Record) noexcept {
    Cardinal words[4];
    std::memcpy(words, &Record, sizeof words);
    TMessage m;
    m.Msg = words[0];
    // A Cardinal widens with zeros: 0x80000000 becomes 2147483648, not a negative number.
    m.WParam = static_cast<WPARAM>(words[1]);
    // The step through Integer brings the sign back: 0xFFFFFFFF becomes -1, where a direct cast
    // would give 4294967295 with 64-bit parameters. Negative packed coordinates and results
    // compare correctly only this way.
    m.LParam = static_cast<LPARAM>(static_cast<Integer>(words[2]));
    m.Result = static_cast<LRESULT>(static_cast<Integer>(words[3]));
    return m;
}

// Packing of two 16-bit values into a 32-bit parameter, as mouse positions travel.
inline constexpr LPARAM MakeLParam(Integer Low, Integer High) noexcept {
    // Low is masked because a negative value would otherwise fill the upper half with ones and
    // destroy High: for (-5, 20) the result is 0x00140000 | 0xFFFB = 0x0014FFFB. Shifting as
    // Cardinal drops High's excess bits. Neither value is checked, so one outside 16 bits wraps:
    // 70000 is packed as 4464.
    return static_cast<LPARAM>(static_cast<Integer>((static_cast<Cardinal>(High) << 16) | (static_cast<Cardinal>(Low) & 0xFFFF)));
}
// Packs like MakeLParam but leaves out the Integer step, matching how ToMessage widens WParam: (4,
// -120) gives 0xFF880004, which is the positive 4287102980 when the parameter has 64 bits.
inline constexpr WPARAM MakeWParam(Integer Low, Integer High) noexcept {
    return static_cast<WPARAM>((static_cast<Cardinal>(High) << 16) | (static_cast<Cardinal>(Low) & 0xFFFF));
}
// The result is unsigned, so a packed -5 comes out as 65531; cast it to SmallInt where the half is
// a coordinate or a wheel step.
inline constexpr Word LoWord(std::intptr_t V) noexcept { return static_cast<Word>(V & 0xFFFF); }
// The mask after the shift keeps bits 16 to 31 only, so sign- and zero-extended forms of the same
// 32 bits give the same word.
inline constexpr Word HiWord(std::intptr_t V) noexcept { return static_cast<Word>((V >> 16) & 0xFFFF); }
// The signed coordinates of a packed point.
inline constexpr TPoint PointFromLParam(LPARAM L) noexcept {
    // Going through SmallInt restores the signs and undoes MakeLParam: 0x0014FFFB gives (-5, 20).
    // Only -32768 to 32767 survives the trip; 40000 comes back as -25536.
    return {static_cast<SmallInt>(LoWord(L)), static_cast<SmallInt>(HiWord(L))};
}

// ---------------------------------------------------------------------------------------------
// A queued message: what GetMessage and PeekMessage give and DispatchMessage takes, 28 bytes of
// 32-bit fields.

struct TMsg {
    // 0 for a message posted to a thread and not to a window; such a message has no window
    // procedure to be dispatched to.
    HWND hwnd = 0;
    Cardinal message = 0;
    // Unsigned while lParam is signed, so plain widening gives each the same extension that the
    // typed records get.
    Cardinal wParam = 0;
    Integer lParam = 0;
    // Wraps to 0 after about 49.7 days. Unsigned subtraction of two times still gives the right
    // interval across the wrap, while comparing them with < doesn't.
    Cardinal time = 0;  // the clock's milliseconds when the message was posted
    TPoint pt;          // the cursor position, in screen coordinates, when it was posted
};
// Five 4-byte fields and an 8-byte point. A pointer-sized handle or parameter would break the sum.
static_assert(sizeof(TMsg) == 28, "a queued message is the library's 28-byte record");

// The message part of a queued message as a TMessage (result 0), and back.
inline TMessage ToMessage(const TMsg& Msg) noexcept {
    // The window, time and cursor position aren't carried over, so a caller that needs them keeps
    // the TMsg. Result isn't assigned here; its 0 depends on TMessage initializing itself.
    TMessage m;
    m.Msg = Msg.message;
    m.WParam = static_cast<WPARAM>(Msg.wParam);
    m.LParam = static_cast<LPARAM>(Msg.lParam);
    return m;
}
inline TMsg MsgFromMessage(HWND Wnd, const TMessage& Message, Cardinal Time, TPoint Pt) noexcept {
    // The values follow the field order of TMsg. The casts are needed because brace initialization
    // refuses a narrowing conversion.
    return {Wnd, Message.Msg, static_cast<Cardinal>(Message.WParam), static_cast<Integer>(Message.LParam), Time, Pt};
}

// Whether a parameter fits the 32 bits a queued message keeps (as a signed or an unsigned value).
inline constexpr bool FitsInMessageParam(std::intptr_t V) noexcept {
    // Accepts -2147483648 to 4294967295, the signed and unsigned ranges together. Fitting means no
    // bits are lost, not that the number returns unchanged: a WParam of -1 comes back from the
    // queue as 4294967295, and an LParam of 4294967295 as -1.
    return V >= static_cast<std::intptr_t>(INT32_MIN) && V <= static_cast<std::intptr_t>(UINT32_MAX);
}
